#pragma once

#include <QCalendarWidget>
#include <QDate>
#include <QList>
#include <QMap>

class QTableView;
class ZEBResRecordDay;

// The record calendar: marks the days the service reported recordings for, greys out future days,
// highlights the hovered day, puts a dot under today, and refuses presses outside the shown month or
// after today. The wheel never changes the month.
class ZEBComFullRecordCalendar : public QCalendarWidget
{
    Q_OBJECT
public:
    ZEBComFullRecordCalendar();

    // Replaces the marks; cells show them when next painted.
    void setCalendarStatus(const QList<ZEBResRecordDay>& days);
    bool isMarked(const QDate& date) const { return m_marks.value(date, false); }
    QDate hoveredDate() const { return m_hovered; }
    QTableView* view() const { return m_view; }

public slots:
    void checkClicked(QDate date);

protected:
    void paintCell(QPainter* painter, const QRect& rect, const QDate& date) const override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QDate dateUnder(const QPoint& pos) const;

    QDate m_hovered = QDate(1970, 1, 1);
    QMap<QDate, bool> m_marks;
    QTableView* m_view = nullptr;
};
