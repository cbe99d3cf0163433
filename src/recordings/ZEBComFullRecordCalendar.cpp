/*
 * Paints the day cells of a Qt calendar and filters the mouse events of its inner table view.
 * Marks from setCalendarStatus() and the hovered day from eventFilter() are the state paintCell()
 * reads, so a change appears only at the next repaint. Presses are mapped to a date first and
 * reach the view only when that day may be selected.
 */
#include "ZEBComFullRecordCalendar.h"

#include "FramelessWindow.h"
#include "ZEBCalendar.h"
#include "ZEBResRecordPage.h"

#include <QEvent>
#include <QHeaderView>
#include <QMouseEvent>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QTextCharFormat>

ZEBComFullRecordCalendar::ZEBComFullRecordCalendar()
    : QCalendarWidget(nullptr)
{
    QTextCharFormat header;
    header.setBackground(QColor(26, 27, 29));
    header.setForeground(QColor(QStringLiteral("white")));
    header.setFontWeight(QFont::Normal);
    QFont font;
    font.setPixelSize(14);
    header.setFont(font);
    setHeaderTextFormat(header);
    // Looks up Qt's inner view by its object name. It can come back null, and the code using
    // m_view checks for that.
    m_view = findChild<QTableView*>(QStringLiteral("qt_calendar_calendarview"));
    if (m_view) {
        // Without tracking, moves would arrive only while a button is held, and hovering would go
        // unnoticed.
        m_view->setMouseTracking(true);
        m_view->viewport()->installEventFilter(this);
        // The weekday names are drawn plainly.
        m_view->setItemDelegateForRow(0, new QStyledItemDelegate(m_view));
        for (QHeaderView* h : {m_view->horizontalHeader(), m_view->verticalHeader()}) {
            h->setSectionResizeMode(QHeaderView::Stretch);
            h->setDefaultSectionSize(1);
            h->setMaximumSectionSize(1);
        }
    }
}

void ZEBComFullRecordCalendar::setCalendarStatus(const QList<ZEBResRecordDay>& days)
{
    // Days left out of the new list lose their mark, since isMarked() defaults to false. If a date
    // occurs twice, the later entry wins.
    m_marks.clear();
    for (const ZEBResRecordDay& day : days)
        m_marks.insert(QDate::fromString(day.date, QStringLiteral("yyyy-MM-dd")), day.hasRecord || day.hasAnr);
}

void ZEBComFullRecordCalendar::checkClicked(QDate date)
{
    updateCell(date);
}

void ZEBComFullRecordCalendar::paintCell(QPainter* painter, const QRect& rect, const QDate& date) const
{
    // Pen, brush and font are changed below, so each return path must restore the painter before
    // the next cell is drawn.
    painter->save();
    QFont font = painter->font();
    font.setPixelSize(14);
    painter->setFont(font);
    const QColor background(QStringLiteral("#1a1b1d"));
    const QString number = QString::number(date.day());
    const QDate today = QDate::currentDate();
    // Days outside the allowed range get a plain background without a number.
    if (date < minimumDate() || date > maximumDate()) {
        painter->fillRect(rect, background);
        painter->restore();
        return;
    }
    // Days of neighbouring months are left unpainted, without even a background.
    if (date.month() != monthShown() || date.year() != yearShown()) {
        painter->restore();
        return;
    }
    const bool marked = isMarked(date);
    painter->drawText(rect, Qt::AlignCenter, number);
    // The first two hex digits are opacity: 1A is about 10% for future days, 80 about 50% for
    // marked ones and 33 about 20% for the rest.
    if (date > today)
        painter->setPen(QColor(QStringLiteral("#1Affffff")));
    else
        painter->setPen(QColor(marked ? QStringLiteral("#80ffffff") : QStringLiteral("#33ffffff")));
    painter->fillRect(rect, background);
    painter->drawText(rect, Qt::AlignCenter, number);
    if (date == selectedDate()) {
        // The fill covers the number drawn above, so it has to be drawn again.
        painter->fillRect(rect, QColor(QStringLiteral("#282a2f")));
        painter->setPen(QColor(marked ? QStringLiteral("#CCffffff") : QStringLiteral("#33ffffff")));
        painter->drawText(rect, Qt::AlignCenter, number);
    }
    // Hovering lays a faint tint over the cell, and only a marked day has its number redrawn
    // brighter. Future days do not react.
    if (date == m_hovered && date <= today) {
        painter->fillRect(rect, QColor(QStringLiteral("#05ffffff")));
        if (marked) {
            painter->setPen(QColor(QStringLiteral("#CCffffff")));
            painter->drawText(rect, Qt::AlignCenter, number);
        } else {
            painter->setPen(QColor(QStringLiteral("#33ffffff")));
        }
    }
    if (date == today) {
        const QColor blue(QStringLiteral("#0960bd"));
        painter->setPen(blue);
        painter->setBrush(blue);
        // Centres a 4-pixel dot near the bottom edge: in a 40 by 40 cell at the origin it starts
        // at x 18, y 32.
        painter->drawEllipse(rect.x() + rect.width() / 2 - 2, rect.y() + rect.height() - 8, 4, 4);
    }
    painter->restore();
}

QDate ZEBComFullRecordCalendar::dateUnder(const QPoint& pos) const
{
    if (!m_view)
        return QDate();
    const QModelIndex index = m_view->indexAt(pos);
    return index.isValid() ? ZEBCalendar::dateAt(this, index.row(), index.column()) : QDate();
}

bool ZEBComFullRecordCalendar::eventFilter(QObject* watched, QEvent* event)
{
    if (!m_view || watched != m_view->viewport())
        return QCalendarWidget::eventFilter(watched, event);
    // Returning true swallows the event, while false lets the view handle it as usual.
    switch (event->type()) {
    case QEvent::Wheel:
        return true;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: {
        FramelessWindow::closeTitlePopups();
        const QDate date = dateUnder(static_cast<QMouseEvent*>(event)->pos());
        const QDate first(yearShown(), monthShown(), 1);
        // The month's last day is one day before the first of the next: 1 April minus a day gives
        // 31 March. A press on no cell gives an invalid date and is swallowed too.
        if (!date.isValid() || date < first || date > first.addMonths(1).addDays(-1)
            || date > QDate::currentDate())
            return true;
        return false;
    }
    case QEvent::MouseMove:
        // Off the cells this becomes an invalid date, which matches no day. The repaint is needed
        // because paintCell() reads m_hovered.
        m_hovered = dateUnder(static_cast<QMouseEvent*>(event)->pos());
        m_view->viewport()->update();
        return true;
    case QEvent::Leave:
        m_hovered = QDate(1970, 1, 1);
        m_view->viewport()->update();
        return true;
    default:
        return false;
    }
}
