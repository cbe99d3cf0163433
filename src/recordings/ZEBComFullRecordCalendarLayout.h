#pragma once

#include <QWidget>

class QLabel;
class QToolButton;
class ZEBComFullRecordCalendar;

// The month header of the record calendar: "Tháng n" with previous and next buttons, which stop at
// the current month and at the oldest month of the calendar's range.
class ZEBComFullRecordCalendarLayout : public QWidget
{
    Q_OBJECT
public:
    ZEBComFullRecordCalendarLayout(QWidget* parent, ZEBComFullRecordCalendar* calendar);

    QLabel* monthLabel() const { return m_month; }
    QToolButton* nextButton() const { return m_next; }
    QToolButton* previousButton() const { return m_previous; }

public slots:
    void onCurrentMonthChange(int year, int month);

protected:
    void mousePressEvent(QMouseEvent* event) override;

private:
    static void setButton(QToolButton* button, bool enabled, const QString& icon);

    ZEBComFullRecordCalendar* m_calendar = nullptr;
    QToolButton* m_next = nullptr;
    QToolButton* m_previous = nullptr;
    QLabel* m_month = nullptr;
};
