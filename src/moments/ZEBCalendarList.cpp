/*
 * Grows a scrolling column of month calendars backwards from the current month and keeps one
 * selected day across them. A ticker thread queues ticks, and a tick makes at most one month, so
 * the column fills in small steps; scrolling near the end starts another ticker. Month indexes
 * count back from the current month and are used as positions in m_months. Marks for a month not
 * made yet wait in m_pendingMarks until makeMonth hands them over. A change of day ends in
 * emitSelection, which reports it with its two mark flags.
 */
#include "ZEBCalendarList.h"

#include "MomentsThread.h"
#include "ZEBCalendar.h"
#include "ZEBMomentsUi.h"
#include "ZEBTranslator.h"
#include "ZEBWidgetHooks.h"

#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>

namespace {
constexpr int kWidth = 332;
// Ticks per run: with today in March 2024, the first run alone goes back to April 2023 and the
// next one to October 2022.
constexpr int kFirstMonths = 12;
constexpr int kMoreMonths = 6;
}

ZEBCalendarList::ZEBCalendarList(const QDate& selected, QWidget* parent)
    : QWidget(parent)
    , m_selectedDate(selected)
{
    const QDate today = QDate::currentDate();
    m_nextMonth = today.month();
    m_nextYear = today.year();
    m_shownYear = today.year();

    setFixedWidth(kWidth);
    setAutoFillBackground(true);
    setAttribute(Qt::WA_StyledBackground, true);
    setStyleSheet(QStringLiteral("background-color: #1a1b1d"));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    m_list = new QListWidget(this);
    m_list->setSpacing(0);
    ZEBMomentsUi::setUpColumnList(m_list, true);
    // Mouse presses on a scroll area arrive at its viewport, not at the list, so the filter has to
    // sit there.
    m_list->viewport()->installEventFilter(this);
    layout->addWidget(m_list);

    auto* bottom = new QVBoxLayout;
    bottom->setContentsMargins(0, 0, 0, 0);
    bottom->setSpacing(0);
    auto* line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Plain);
    line->setFixedHeight(1);
    line->setStyleSheet(QStringLiteral("background-color: #1a1b1d;color: #0Dffffff;"));
    bottom->addWidget(line);
    auto* bar = new QWidget(this);
    bar->setFixedSize(kWidth, 47);
    auto* barLayout = new QHBoxLayout(bar);
    barLayout->setContentsMargins(0, 0, 25, 0);
    m_todayButton = new QPushButton(
        ZEBTranslator::instance()->translate(ZEBTranslator::Moments, QStringLiteral("btn_go-to-current-date")), bar);
    m_todayButton->setFixedWidth(135);
    m_todayButton->setEnabled(false);
    m_todayButton->setFlat(true);
    m_todayButton->setAutoFillBackground(true);
    m_todayButton->setAttribute(Qt::WA_StyledBackground, true);
    m_todayButton->setFocusPolicy(Qt::NoFocus);
    m_todayButton->setProperty("class", QStringLiteral("goCurrentDate"));
    m_todayButton->setContentsMargins(10, 10, 10, 10);
    barLayout->addWidget(m_todayButton, 0, Qt::AlignRight);
    bottom->addWidget(bar);
    layout->addLayout(bottom);

    m_connections << connect(m_todayButton, &QPushButton::clicked, this, [this] {
        ZEBWidgetHooks::closeTitlePopups();
        gotoCurrentDate();
    });
    m_connections << connect(m_list->verticalScrollBar(), &QScrollBar::valueChanged, this,
                             &ZEBCalendarList::scrollHandle);
    // The ticks arrive queued, so the column is still empty when the constructor returns and fills
    // once the event loop runs.
    m_batch = startTicker(kFirstMonths);
}

ZEBCalendarList::~ZEBCalendarList()
{
    // The base destructor deletes the child widgets after this class's members are gone, so a late
    // signal from a child must no longer reach a slot that reads them.
    for (const QMetaObject::Connection& c : qAsConst(m_connections))
        disconnect(c);
    // A ticker still running is a child: its destructor stops it and waits for it.
}

MomentsThread* ZEBCalendarList::startTicker(int count)
{
    auto* ticker = new MomentsThread(count, this);
    m_connections << connect(ticker, &MomentsThread::valueCreated, this, &ZEBCalendarList::onValueCreated,
                             Qt::QueuedConnection);
    // Deleting the finished ticker also nulls m_batch, which is what lets scrollHandle start the
    // next run.
    m_connections << connect(ticker, &QThread::finished, ticker, &QObject::deleteLater);
    ticker->start(QThread::InheritPriority);
    return ticker;
}

// With today in March 2024, November 2022 gives (3 - 11) + 2 * 12 = 16. Only month and year count,
// so every day of the current month gives 0.
int ZEBCalendarList::monthIndex(const QDate& date)
{
    if (!date.isValid())
        return -1;
    const QDate today = QDate::currentDate();
    const int index = (today.month() - date.month()) + (today.year() - date.year()) * 12;
    return index >= 0 ? index : -1;
}

void ZEBCalendarList::markDay(const QDate& date, bool fromService)
{
    const int index = monthIndex(date);
    if (index < 0)
        return;
    // One index can hold several waiting marks, so the multi-hash gains an entry here instead of
    // replacing the last one.
    if (index < m_months.size())
        m_months.at(index)->markDay(date, fromService);
    else
        m_pendingMarks.insert(index, qMakePair(date, fromService));
}

QPair<bool, bool> ZEBCalendarList::marksOf(const QDate& date) const
{
    const int index = monthIndex(date);
    if (index < 0)
        return {false, false};
    if (index < m_months.size()) {
        // The lists start at the first of the month, so the 5th is entry 4; a list too short for
        // the day counts as unmarked.
        const int day = date.day() - 1;
        const QList<bool> marked = m_months.at(index)->markedDays();
        const QList<bool> flags = m_months.at(index)->dayFlags();
        return {day < marked.size() && marked.at(day), day < flags.size() && flags.at(day)};
    }
    QPair<bool, bool> marks{false, false};
    const QList<QPair<QDate, bool>> pending = m_pendingMarks.values(index);
    // Newest first: the first mark of the day found is the one that counts.
    for (const QPair<QDate, bool>& mark : pending) {
        if (mark.first == date)
            return {true, mark.second};
    }
    return marks;
}

void ZEBCalendarList::selectDay(const QDate& date)
{
    const int index = monthIndex(date);
    // makeMonth stops after January 1970, so an earlier day has no month to be selected in.
    if (index < 0 || date.year() < 1970)
        return;
    // Makes the missing months at once instead of waiting for ticks, because changeDate refuses an
    // index that has no month yet.
    while (m_months.size() <= index && !reachedOldest())
        makeMonth();
    changeDate(index, date);
}

// The tick number is not used: makeMonth follows its own month cursor, so ticks and selectDay can
// alternate without making a month twice.
void ZEBCalendarList::onValueCreated(int)
{
    makeMonth();
}

void ZEBCalendarList::makeMonth()
{
    if (reachedOldest())
        return;
    // March 2024 becomes "03/2024", which parses to 1 March 2024; the zero is there because MM
    // stands for two digits.
    const QString text = QStringLiteral("%1/%2")
                             .arg(m_nextMonth < 10 ? QStringLiteral("0") + QString::number(m_nextMonth)
                                                   : QString::number(m_nextMonth))
                             .arg(m_nextYear);
    const QDate first = QDate::fromString(text, QStringLiteral("MM/yyyy"));
    const int index = m_months.size();
    auto* calendar = new ZEBCalendar(first, index, m_selectedDate, nullptr);
    m_totalHeight += calendar->height();
    auto* item = new QListWidgetItem(m_list);
    item->setSizeHint(QSize(kWidth, calendar->height()));
    m_list->setItemWidget(item, calendar);
    m_months.append(calendar);
    // Marks made before the month existed, in the order they came.
    QList<QPair<QDate, bool>> pending = m_pendingMarks.values(index);
    m_pendingMarks.remove(index);
    // values() returns the newest entry first, hence the walk from the back.
    for (int i = pending.size() - 1; i >= 0; --i)
        calendar->markDay(pending.at(i).first, pending.at(i).second);

    // Once a January is added, the summed height is where the year before begins. Starting in
    // March with three months of 300 each, the first boundary is 900.
    if (m_nextMonth == 1) {
        m_yearBoundaries.append(m_totalHeight);
        --m_nextYear;
        m_nextMonth = 12;
    } else {
        --m_nextMonth;
    }
    m_connections << connect(calendar, &ZEBCalendar::indexClicked, this, &ZEBCalendarList::changeDate);
    calendar->installEventFilter(this);
}

void ZEBCalendarList::scrollHandle(int value)
{
    // m_passedBoundaries is both the number of years stepped back and the index of the next
    // boundary to cross. With a first boundary of 900, moving to 950 turns 2024 into 2023, and
    // moving back to 880 restores 2024.
    if (m_passedBoundaries < m_yearBoundaries.size() && value >= m_yearBoundaries.at(m_passedBoundaries)) {
        --m_shownYear;
        ++m_passedBoundaries;
        emit ScrollChangeYear(m_shownYear);
    } else if (m_passedBoundaries > 0 && value < m_yearBoundaries.at(m_passedBoundaries - 1)) {
        ++m_shownYear;
        --m_passedBoundaries;
        emit ScrollChangeYear(m_shownYear);
    }
    updateTodayButton();
    if (reachedOldest() || !m_batch.isNull())
        return;
    // With a maximum of 2000, a new run starts from 1500 on, before the end of the column is
    // reached.
    if (value >= 0.75 * m_list->verticalScrollBar()->maximum())
        m_batch = startTicker(kMoreMonths);
}

void ZEBCalendarList::changeDate(int index, QDate date)
{
    // Only a valid day of a month that exists and is the month of that day.
    if (!date.isValid() || index < 0 || index >= m_months.size() || monthIndex(date) != index)
        return;
    m_selectedDate = date;
    updateTodayButton();
    // m_selectedIndex still names the month that held the old selection, so it may move only after
    // that month has been given the new date.
    ZEBCalendar* previous = m_months.at(m_selectedIndex);
    previous->selectDate(date);
    previous->update();
    if (index != m_selectedIndex) {
        ZEBCalendar* next = m_months.at(index);
        next->selectDate(date);
        next->update();
        m_selectedIndex = index;
    }
    emitSelection();
}

void ZEBCalendarList::gotoCurrentDate()
{
    // Until the first tick is handled there is no current month to select in.
    if (m_months.isEmpty())
        return;
    const QDate today = QDate::currentDate();
    m_selectedDate = today;
    if (m_selectedIndex != 0) {
        m_months.at(m_selectedIndex)->selectDate(today);
        m_months.at(m_selectedIndex)->update();
    }
    m_months.first()->selectDate(today);
    m_months.first()->update();
    m_list->scrollToTop();
    m_selectedIndex = 0;
    // Scrolling to the top signals nothing if the list was already there, so the button is
    // refreshed here as well.
    updateTodayButton();
    emitSelection();
}

// The way back is offered whenever today is out of sight or not the selected day: a user who scrolled
// away with today selected must still be able to return.
void ZEBCalendarList::updateTodayButton()
{
    m_todayButton->setEnabled(m_selectedDate != QDate::currentDate() || m_list->verticalScrollBar()->value() > 0);
}

// Needs m_selectedIndex to name an existing month that holds m_selectedDate; changeDate and
// gotoCurrentDate set both before calling.
void ZEBCalendarList::emitSelection()
{
    const ZEBCalendar* month = m_months.at(m_selectedIndex);
    const int day = m_selectedDate.day() - 1;
    const QList<bool> marked = month->markedDays();
    const QList<bool> flags = month->dayFlags();
    emit selectedDate(m_selectedDate, day < marked.size() && marked.at(day), day < flags.size() && flags.at(day));
}

// Watches the list's viewport and each calendar. The press is passed on, so the click still does
// its work there.
bool ZEBCalendarList::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonPress)
        ZEBWidgetHooks::closeTitlePopups();
    return QWidget::eventFilter(watched, event);
}
