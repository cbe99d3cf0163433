/*
 * Puts a month title and two arrow buttons above a calendar supplied by the caller. The arrows
 * only ask the calendar to turn its page; its page-change signal then leads back to
 * onCurrentMonthChange(), which updates the title and both buttons. Page changes made elsewhere
 * therefore keep the header in step too.
 */
#include "ZEBComFullRecordCalendarLayout.h"

#include "FramelessWindow.h"
#include "ZEBComFullRecordCalendar.h"
#include "ZEBResourcePaths.h"

#include <QDate>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
QToolButton* monthButton(const QString& hoverImage, QWidget* parent)
{
    auto* button = new QToolButton(parent);
    button->setIconSize(QSize(32, 32));
    button->setFocusPolicy(Qt::NoFocus);
    // The style covers only the hover image; the normal icon comes from setButton(), which
    // switches it with the enabled state.
    button->setStyleSheet(
        QStringLiteral("QToolButton:hover{border-image: url(':/Resources/Images/Home/png/%1@3x.png');}").arg(hoverImage));
    return button;
}

QString monthText(int month)
{
    // The month number goes in without padding, so 3 gives "Tháng 3".
    return QStringLiteral("Tháng %1").arg(month);
}
} // namespace

ZEBComFullRecordCalendarLayout::ZEBComFullRecordCalendarLayout(QWidget* parent, ZEBComFullRecordCalendar* calendar)
    : QWidget(parent)
    , m_calendar(calendar)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    line->setStyleSheet(QStringLiteral("border-top: 0.5px solid rgba(255, 255, 255, 0.05);"));
    layout->addWidget(line);

    auto* header = new QHBoxLayout;
    header->setContentsMargins(8, 0, 12, 0);
    m_month = new QLabel(monthText(QDate::currentDate().month()), this);
    m_month->setStyleSheet(QStringLiteral(
        "padding-left:10px;color: rgba(255, 255, 255, 0.8);font-weight: bold;font-size: 20px;"));
    m_previous = monthButton(QStringLiteral("IMG_FullRecordCalendar_PrevHover"), this);
    m_next = monthButton(QStringLiteral("IMG_FullRecordCalendar_NextHover"), this);
    // The title starts at the current month, so the next arrow begins disabled and the previous
    // one enabled, before any page-change signal has arrived.
    setButton(m_next, false, QStringLiteral("IMG_FullRecordCalendar_NextOff"));
    setButton(m_previous, true, QStringLiteral("IMG_FullRecordCalendar_PrevOn"));
    header->addWidget(m_month, 3);
    header->addWidget(m_previous, 1);
    header->addWidget(m_next, 1);
    layout->addLayout(header);

    auto* row = new QHBoxLayout;
    row->setContentsMargins(16, 0, 16, 0);
    // Placing the calendar in this layout makes it a child of this widget, which then deletes it.
    // It must not be null, as its signals are connected below.
    row->addWidget(calendar);
    layout->addLayout(row);

    connect(m_next, &QToolButton::clicked, calendar, &QCalendarWidget::showNextMonth);
    connect(m_previous, &QToolButton::clicked, calendar, &QCalendarWidget::showPreviousMonth);
    connect(calendar, &QCalendarWidget::currentPageChanged, this, &ZEBComFullRecordCalendarLayout::onCurrentMonthChange);
}

void ZEBComFullRecordCalendarLayout::setButton(QToolButton* button, bool enabled, const QString& icon)
{
    // Signals are blocked together with disabling, so a button enabled by setEnabled() alone would
    // still emit no clicks. Both states and the icon should change through here.
    button->blockSignals(!enabled);
    button->setEnabled(enabled);
    button->setIcon(QIcon(imageHome(icon)));
}

void ZEBComFullRecordCalendarLayout::onCurrentMonthChange(int year, int month)
{
    FramelessWindow::closeTitlePopups();
    m_month->setText(monthText(month));
    const int current = QDate::currentDate().month();
    const bool atEnd = month == current || month == current + 1;
    setButton(m_next, !atEnd, atEnd ? QStringLiteral("IMG_FullRecordCalendar_NextOff")
                                    : QStringLiteral("IMG_FullRecordCalendar_NextOn"));
    const QDate oldest = m_calendar->minimumDate();
    // Comes after the next arrow was set above, because the oldest month overrides that result:
    // the next arrow is switched on and the previous one off. In other months the previous arrow
    // is switched back on, undoing an earlier visit to the oldest.
    if (year == oldest.year() && month == oldest.month()) {
        setButton(m_next, true, QStringLiteral("IMG_FullRecordCalendar_NextOn"));
        setButton(m_previous, false, QStringLiteral("IMG_FullRecordCalendar_PrevOff"));
    } else {
        setButton(m_previous, true, QStringLiteral("IMG_FullRecordCalendar_PrevOn"));
    }
}

void ZEBComFullRecordCalendarLayout::mousePressEvent(QMouseEvent* event)
{
    // Closes open title popups on a press that reaches this widget itself, then leaves the event
    // to the default handling.
    FramelessWindow::closeTitlePopups();
    QWidget::mousePressEvent(event);
}
