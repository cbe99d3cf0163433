/*
 * Cuts a QCalendarWidget down to one month: the constructor fixes the date range, adds a title,
 * hides week rows that belong wholly to other months and sets the height from the rows left. Day
 * cells are then painted by paintCell() from three dates, Qt's selected one, m_remembered as the
 * day really chosen and m_hovered, plus the marks set by markDay(). The event filter on the inner
 * view keeps m_hovered current, and a click is stored and passed on with the calendar's index.
 */
#include "ZEBCalendar.h"

#include "ZEBCanlendarDelegate.h"
#include "ZEBTranslator.h"
#include "ZEBWidgetHooks.h"

#include <QHeaderView>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QTableView>
#include <QTextCharFormat>
#include <QVBoxLayout>

namespace {

// Stands for no day, both as hovered date and as selection.
const QDate kNoDate(1970, 1, 1);
const int kRowHeight = 40;

void drawDay(QPainter* painter, const QRect& rect, const QDate& date, const QColor& colour)
{
    QFont font = painter->font();
    font.setPixelSize(14);
    painter->setFont(font);
    painter->setPen(colour);
    painter->drawText(rect, Qt::AlignCenter, QString::number(date.day()));
}

void drawTodayDot(QPainter* painter, const QRect& rect)
{
    const QColor blue(0x09, 0x60, 0xbd);
    painter->setPen(blue);
    painter->setBrush(blue);
    const QPoint c = rect.center();
    // In a rect 40 high starting at 0 the centre is at 19, so the dot spans 31 to 36, under the
    // number.
    painter->drawEllipse(c.x() - 3, c.y() + 12, 5, 5);
}

} // namespace

ZEBCalendar::ZEBCalendar(const QDate& monthStart, int index, const QDate& selectedDate, QWidget* parent)
    : QCalendarWidget(parent)
    , m_monthStart(monthStart)
    , m_index(index)
    , m_remembered(selectedDate)
    , m_hovered(kNoDate)
{
    setMinimumDate(monthStart);
    if (index == 0) {
        setMaximumDate(QDate::currentDate());
        setSelectedDate(selectedDate);
    } else {
        // Needs monthStart to be the first of the month: 1 February 2024 gives 1 March, less one
        // day 29 February.
        setMaximumDate(monthStart.addMonths(1).addDays(-1));
        // Qt clamps this to the minimum date, so the month holds its first day as selected.
        // paintCell() therefore also compares with m_remembered before it draws a day as chosen.
        setSelectedDate(kNoDate);
    }

    setNavigationBarVisible(false);
    setGridVisible(false);
    setFirstDayOfWeek(Qt::Monday);
    setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    setHorizontalHeaderFormat(QCalendarWidget::ShortDayNames);
    // The header delegate matches the weekday names of this locale; with another one it would
    // label the days wrongly.
    setLocale(QLocale(QLocale::Vietnamese, QLocale::Vietnam));
    setAutoFillBackground(true);
    setFocusPolicy(Qt::NoFocus);

    QTextCharFormat header;
    header.setBackground(QColor(0x1a, 0x1b, 0x1d));
    header.setForeground(QColor(QStringLiteral("#CCffffff")));
    header.setFontWeight(QFont::Normal);
    QFont headerFont = header.font();
    headerFont.setPixelSize(14);
    header.setFont(headerFont);
    for (int day = Qt::Monday; day <= Qt::Sunday; ++day)
        setWeekdayTextFormat(static_cast<Qt::DayOfWeek>(day), header);

    addMonthTitle();

    // Found by the object name Qt gives its inner view; where there is none, the pointer stays
    // null and the code using it is skipped.
    m_view = findChild<QTableView*>(QStringLiteral("qt_calendar_calendarview"));
    hideForeignRows();
    if (m_view) {
        // Row 0 holds the weekday names. The other rows keep Qt's own delegate, which is what
        // calls paintCell().
        m_view->setItemDelegateForRow(0, new ZEBCanlendarDelegate(this));
        m_view->viewport()->installEventFilter(this);
        // Without tracking, moves arrive only while a button is held, and hovering would go
        // unseen.
        m_view->setMouseTracking(true);
        for (QHeaderView* h : {m_view->horizontalHeader(), m_view->verticalHeader()}) {
            h->setSectionResizeMode(QHeaderView::Stretch);
            h->setDefaultSectionSize(1);
            h->setMaximumSectionSize(1);
        }
    }
    // Has to follow hideForeignRows(): with one week row hidden m_rowCount is 6 and the height 7 *
    // 40 = 280.
    setFixedHeight((m_rowCount + 1) * kRowHeight);

    const int days = monthStart.daysInMonth();
    for (int i = 0; i < days; ++i) {
        // Entry i belongs to day i + 1, as markDay() and isMarked() expect.
        m_marked << false;
        m_flags << false;
    }
    connect(this, &QCalendarWidget::clicked, this, &ZEBCalendar::clickedCalendar);
}

void ZEBCalendar::addMonthTitle()
{
    auto* box = qobject_cast<QVBoxLayout*>(layout());
    m_title = new QLabel(this);
    m_title->setAutoFillBackground(true);
    m_title->setAttribute(Qt::WA_StyledBackground);
    m_title->setText(ZEBTranslator::instance()
                         ->translate(ZEBTranslator::Common, QStringLiteral("ttl_month"))
                         .arg(m_monthStart.month()));
    QFont font = m_title->font();
    font.setPixelSize(18);
    font.setWeight(75);
    m_title->setFont(font);
    QPalette pal = m_title->palette();
    pal.setColor(QPalette::WindowText, QColor(QStringLiteral("#CCffffff")));
    m_title->setPalette(pal);
    m_title->setFixedHeight(30);
    if (box) {
        box->insertWidget(0, m_title);
        box->insertSpacing(1, 10);
        box->setContentsMargins(24, 24, 24, 0);
    }
}

// Qt lays out six weeks in rows 1 to 6. After a 31-day month, a month starting on Monday has 25 to
// 31 in row 1, which is hidden; one starting on Wednesday has 30, 31, 1 to 5, and since 30 is not
// below 5 the row stays.
void ZEBCalendar::hideForeignRows()
{
    if (!m_view || !m_view->model())
        return;
    const QAbstractItemModel* model = m_view->model();
    auto dayAt = [model](int row, int column) { return model->index(row, column).data(Qt::DisplayRole).toInt(); };
    // A first week row read in order (smaller number first) is all previous month.
    if (dayAt(1, 0) < dayAt(1, 6)) {
        m_view->setRowHidden(1, true);
        --m_rowCount;
    }
    // A last week row in order is all next month.
    if (dayAt(6, 6) > dayAt(6, 0)) {
        m_view->setRowHidden(6, true);
        --m_rowCount;
    }
}

// Only the day number is used, so the date must belong to this month. A null date has day 0, gives
// index -1 and is ignored.
void ZEBCalendar::markDay(const QDate& date, bool flag)
{
    const int i = date.day() - 1;
    if (i < 0 || i >= m_marked.size())
        return;
    m_marked[i] = true;
    m_flags[i] = flag;
    update();
    if (m_view)
        m_view->viewport()->update();
}

// For a date outside this month the selection is clamped, while m_remembered keeps the real date,
// so no cell here is drawn as chosen.
void ZEBCalendar::selectDate(const QDate& date)
{
    m_remembered = date;
    setSelectedDate(date);
}

void ZEBCalendar::clickedCalendar(QDate date)
{
    m_remembered = date;
    emit indexClicked(m_index, date);
}

QDate ZEBCalendar::dateAt(int row, int column) const
{
    return dateAt(this, row, column);
}

// Counts from the first of the month at its weekday column. March 2024 starts on a Friday: with a
// header row, no week numbers and Monday first, colFirst is 4, so row 1, column 4 is 1 March and
// column 0 is 26 February. April 2024 starts on a Monday: colFirst is 0, the row is lowered by
// one, and 1 April is found in row 2.
QDate ZEBCalendar::dateAt(const QCalendarWidget* calendar, int row, int column)
{
    const int r0 = calendar->horizontalHeaderFormat() != QCalendarWidget::NoHorizontalHeader ? 1 : 0;
    const int c0 = calendar->verticalHeaderFormat() != QCalendarWidget::NoVerticalHeader ? 1 : 0;
    if (row < r0 || row > r0 + 5 || column < c0 || column > c0 + 6)
        return QDate();
    QDate first;
    for (int day = 1; day <= 31 && !first.isValid(); ++day)
        first = QDate(calendar->yearShown(), calendar->monthShown(), day);
    if (!first.isValid())
        return QDate();
    int col1 = first.dayOfWeek() - int(calendar->firstDayOfWeek());
    if (col1 < 0)
        col1 += 7;
    col1 += c0;
    const int colFirst = (col1 - first.day() % 7 + 8) % 7;
    // A month that begins in the first column shows a full week of the previous month first.
    if (colFirst - c0 < 1)
        row -= 1;
    return first.addDays(7 * (row - r0) + column - colFirst - first.day() + 1);
}

bool ZEBCalendar::isMarked(const QDate& date) const
{
    const int i = date.day() - 1;
    // The month number is enough without the year, as the six weeks shown reach only into the
    // neighbouring months.
    return date.month() == m_monthStart.month() && i >= 0 && i < m_marked.size() && m_marked.at(i);
}

bool ZEBCalendar::eventFilter(QObject* watched, QEvent* event)
{
    if (m_view && watched == m_view->viewport()) {
        switch (event->type()) {
        case QEvent::MouseMove: {
            const QModelIndex at = m_view->indexAt(static_cast<QMouseEvent*>(event)->pos());
            // Off the cells the index is -1, -1, which gives a null date that matches no cell.
            m_hovered = dateAt(at.row(), at.column());
            m_view->viewport()->update();
            return true;
        }
        case QEvent::Leave:
            m_hovered = kNoDate;
            m_view->viewport()->update();
            return true;
        // The press still goes on to the view, or the day could not be clicked.
        case QEvent::MouseButtonPress:
            ZEBWidgetHooks::closeTitlePopups();
            return false;
        default:
            break;
        }
    }
    return QCalendarWidget::eventFilter(watched, event);
}

void ZEBCalendar::paintCell(QPainter* painter, const QRect& rect, const QDate& date) const
{
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    const QDate min = minimumDate();
    const QDate max = maximumDate();
    const QDate today = QDate::currentDate();
    const bool marked = isMarked(date);
    // The first two digits are the alpha: unmarked days are fainter than marked ones, and future
    // days fainter still.
    const QColor dim(QStringLiteral("#33ffffff"));
    const QColor future(QStringLiteral("#1Affffff"));

    // The current month ends at today but shows its remaining days: on 10 May, 20 May passes and
    // is drawn as future, while 2 June stays blank.
    const bool outOfRange = date < min || (date > max && m_index != 0)
                            || (date > max && m_index == 0 && date.month() != max.month());
    // The view paints its own highlight under the cell for the date it holds selected, which for a
    // month without the chosen day is its first: every cell starts from the plain background, and the
    // chosen day is drawn below.
    painter->fillRect(rect, QColor(0x1a, 0x1b, 0x1d));
    if (outOfRange) {
        // Days outside the month stay blank.
    } else if (date == m_hovered && date != m_remembered && date <= max) {
        painter->fillRect(rect, QColor(QStringLiteral("#05ffffff")));
        drawDay(painter, rect, date, marked ? QColor(QStringLiteral("#CCffffff")) : dim);
        if (date == today)
            drawTodayDot(painter, rect);
    } else if (date == selectedDate() && date == m_remembered) {
        // A chosen day after today gets no background of its own and looks like the other future
        // days.
        if (date <= today) {
            painter->fillRect(rect, QColor(0x28, 0x2a, 0x2f));
            drawDay(painter, rect, date, marked ? QColor(QStringLiteral("#CCffffff")) : dim);
            if (date == today)
                drawTodayDot(painter, rect);
        } else {
            drawDay(painter, rect, date, future);
        }
    } else if (date <= today) {
        drawDay(painter, rect, date, marked ? QColor(QStringLiteral("#80ffffff")) : dim);
        if (date == today)
            drawTodayDot(painter, rect);
    } else {
        drawDay(painter, rect, date, future);
    }
    painter->restore();
}
