#pragma once

#include <QCalendarWidget>
#include <QDate>
#include <QList>

class QLabel;
class QTableView;

// One month as a compact day grid with its title: marks the days with content, the selected and the
// hovered day and today, and reports clicks with the calendar's position in its owner's list (0 is
// the current month, whose days after today are shown as future days).
class ZEBCalendar : public QCalendarWidget
{
    Q_OBJECT
public:
    ZEBCalendar(const QDate& monthStart, int index, const QDate& selectedDate, QWidget* parent = nullptr);

    int index() const { return m_index; }
    int rowCount() const { return m_rowCount; }
    QDate hoveredDate() const { return m_hovered; }
    QDate rememberedDate() const { return m_remembered; }
    QLabel* monthTitle() const { return m_title; }
    QTableView* view() const { return m_view; }

    // Marks only grow: a day once marked stays bright; flag is kept for the owner.
    void markDay(const QDate& date, bool flag);
    void selectDate(const QDate& date);
    QList<bool> markedDays() const { return m_marked; }
    QList<bool> dayFlags() const { return m_flags; }
    // The date in a cell of the inner view, laid out as Qt's calendar model does; null outside the grid.
    QDate dateAt(int row, int column) const;
    // The same for any calendar widget.
    static QDate dateAt(const QCalendarWidget* calendar, int row, int column);

signals:
    void indexClicked(int index, QDate date);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintCell(QPainter* painter, const QRect& rect, const QDate& date) const override;

private slots:
    void clickedCalendar(QDate date);

private:
    void addMonthTitle();
    void hideForeignRows();
    bool isMarked(const QDate& date) const;

    QDate m_monthStart;
    int m_index = 0;
    QDate m_remembered;
    QDate m_hovered;
    int m_rowCount = 7;
    QList<bool> m_marked;
    QList<bool> m_flags;
    QLabel* m_title = nullptr;
    QTableView* m_view = nullptr;
};
