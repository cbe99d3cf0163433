#pragma once

#include <QDate>
#include <QHash>
#include <QList>
#include <QMetaObject>
#include <QPointer>
#include <QWidget>

class MomentsThread;
class QListWidget;
class QPushButton;
class ZEBCalendar;

// The moments screen's left column: month calendars, the current month on top and older months
// below, created a few at a time as the list is scrolled, and a button back to today.
class ZEBCalendarList : public QWidget
{
    Q_OBJECT
public:
    explicit ZEBCalendarList(const QDate& selected, QWidget* parent = nullptr);
    ~ZEBCalendarList() override;

    // The month items made so far; index 0 is the current month.
    QList<ZEBCalendar*> months() const { return m_months; }
    // Index of the month item that holds date: (current month - month) + (current year - year) * 12;
    // -1 for an invalid date or a month after the current one.
    static int monthIndex(const QDate& date);
    // Marks a day on its month. A month not made yet keeps the mark until it is made.
    void markDay(const QDate& date, bool fromService);
    // The day's marks (marked at all, marked by the service), made months or not.
    QPair<bool, bool> marksOf(const QDate& date) const;
    // Selects a day as a click on it would, making its month first when the list has not reached
    // it yet. Days after today and before 1970 are ignored.
    void selectDay(const QDate& date);
    QDate currentSelection() const { return m_selectedDate; }
    int shownYear() const { return m_shownYear; }
    bool isLoadingMonths() const { return !m_batch.isNull(); }
    QListWidget* monthList() const { return m_list; }
    QPushButton* todayButton() const { return m_todayButton; }

signals:
    // The day, whether it is marked at all and whether the service marked it.
    void selectedDate(QDate date, bool hasMoments, bool fromService);
    void ScrollChangeYear(int year);

public slots:
    void changeDate(int index, QDate date);
    void gotoCurrentDate();
    void scrollHandle(int value);
    void onValueCreated(int tick);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    MomentsThread* startTicker(int count);
    bool reachedOldest() const { return m_nextYear < 1970; }
    void emitSelection();
    void updateTodayButton();
    void makeMonth();

    QListWidget* m_list = nullptr;
    QPushButton* m_todayButton = nullptr;
    QList<ZEBCalendar*> m_months;
    int m_nextMonth = 0;
    int m_nextYear = 0;
    int m_shownYear = 0;
    QList<int> m_yearBoundaries;
    int m_passedBoundaries = 0;
    int m_totalHeight = 0;
    int m_selectedIndex = 0;
    QDate m_selectedDate;
    QPointer<MomentsThread> m_batch;
    // Marks of months not made yet: month index -> (date, service mark).
    QMultiHash<int, QPair<QDate, bool>> m_pendingMarks;
    QList<QMetaObject::Connection> m_connections;
};
