/*
 * Shows one camera's recordings: builds the calendar, the list and two stacked players, opens a
 * camera and turns a selected row into playback. A click, the next and previous buttons and a
 * finished record all reach onSelectionChanged() through the list's selection, and it picks the
 * on-camera or the cloud player. m_rows and m_records are read with the same row number, so they
 * must stay in step. The device login is shared through two statics that shareLogin() sets
 * together. When the page is hidden, leavePage() halts playback and notes in m_resumeOnShow and
 * m_loadPending what setPlaying(true) has to take up again.
 */
#include "ZEBFullRecord.h"

#include "FramelessWindow.h"
#include "FullRecordThread.h"
#include "media/VideoFrameWidget.h"
#include "ZEBComExpandLayout.h"
#include "ZEBComFullRecordCalendar.h"
#include "ZEBComFullRecordCalendarLayout.h"
#include "ZEBComFullRecordError.h"
#include "ZEBComFullRecordItem.h"
#include "ZEBComFullRecordPlayer.h"
#include "ZEBComSDKPlayer.h"
#include "ZEBConfig.h"
#include "ZEBFullRecordTimings.h"
#include "ZEBQLabel.h"
#include "ZEBSDKController.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMovie>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
const QString kListStyle = QStringLiteral(
    "QListView::item:selected:active {background: #282a2f;}QListView::item:selected{background: #282a2f;}"
    "QListView::item:hover{background: rgba(255, 255, 255, 0.02); }"
    "QListView {outline: 0;border: none;border-left: 2px solid #1a1b1d;border-right: 0px solid #1a1b1d;"
    "background: #1a1b1d;border-bottom: 1px solid rgba(255, 255, 255, 0.05);border-top: 1px solid rgba(255, 255, "
    "255, 0.05);}QScrollBar:vertical {background: #1a1b1d;width: 6px;border: 2px solid #28292c;margin: 0px 0px 0px "
    "0px;}QScrollBar::handle:vertical {background: rgba(255, 255, 255, 0.3);width:2px;border-radius: 0px;margin: "
    "3px 0px 0px 0px;}QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical {background: #28292c;}");
} // namespace

// Returns a reference to a single static, so a change is seen at once by each reader, among them
// the on-camera player, which asks again on every tick.
long& ZEBFullRecord::deviceLoginId()
{
    static long id = -1;
    return id;
}

namespace {
QString& deviceLoginSerial()
{
    static QString serial;
    return serial;
}
} // namespace

long ZEBFullRecord::deviceLoginIdFor(const QString& serial)
{
    // The serial is compared so that a login made for one camera is not handed out for another.
    return !serial.isEmpty() && serial == deviceLoginSerial() ? deviceLoginId() : -1;
}

// Has to be called after each change of m_loginId, or the statics keep the old login. It uses
// m_openedSerial because setSerial() may already have named the next camera while the login still
// belongs to the opened one.
void ZEBFullRecord::shareLogin()
{
    deviceLoginId() = m_loginId;
    deviceLoginSerial() = m_loginId >= 1 ? m_openedSerial : QString();
}

ZEBFullRecord::ZEBFullRecord(QWidget* parent)
    : ZEBScreenBase(parent)
{
    buildUi();
    initConnections();
}

ZEBFullRecord::~ZEBFullRecord()
{
    // Late replies and search results reach nothing; the screen's device login goes with it.
    ++m_generation;
    m_pageRequest.drop();
    m_calendarRequest.drop();
    m_detailsRequest.drop();
    // A row ticker still running would outlive its parent.
    for (FullRecordThread* thread : findChildren<FullRecordThread*>(QString(), Qt::FindDirectChildrenOnly)) {
        // The order matters: disconnecting first keeps the thread's signals from this
        // half-destroyed screen, stop() asks it to end, and wait() blocks until it has, since
        // deleting a running QThread aborts the program.
        thread->disconnect(this);
        thread->stop();
        thread->wait();
    }
    logoutOwn();
}

void ZEBFullRecord::buildUi()
{
    auto* root = new QHBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);

    auto* left = new QWidget(this);
    left->setAttribute(Qt::WA_StyledBackground);
    left->setStyleSheet(QStringLiteral("background:#1a1b1d;"));
    auto* leftLayout = new QVBoxLayout(left);
    leftLayout->setSpacing(0);
    leftLayout->setContentsMargins(0, 0, 0, 0);

    m_calendar = new ZEBComFullRecordCalendar;
    m_calendar->setNavigationBarVisible(false);
    m_calendar->setGridVisible(false);
    m_calendar->setFirstDayOfWeek(Qt::Monday);
    m_calendar->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    m_calendar->setLocale(QLocale(QLocale::Vietnamese, QLocale::Vietnam));
    m_calendar->setContentsMargins(0, 0, 0, 0);
    m_calendar->setFixedSize(290, 260);
    const QDate today = QDate::currentDate();
    const QDate monthStart(today.year(), today.month(), 1);
    // Twelve whole months ending with the current one: on 15 March 2024 the range runs from 1
    // April 2023 to 31 March 2024. Counting from the first of the month avoids the day being
    // clipped in shorter months.
    m_calendar->setDateRange(monthStart.addMonths(-11), monthStart.addMonths(1).addDays(-1));
    m_calendar->setSelectedDate(today);

    m_panel = new ZEBComExpandLayout(QString(), 180, left);
    auto* panelContent = new QVBoxLayout;
    panelContent->setContentsMargins(0, 0, 0, 0);
    panelContent->addWidget(new ZEBComFullRecordCalendarLayout(nullptr, m_calendar));
    m_panel->setContentLayout(panelContent);
    m_panel->setFixedWidth(332);
    leftLayout->addWidget(m_panel);

    m_list = new QListWidget(left);
    m_list->setObjectName(QStringLiteral("fullRecordList"));
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->setStyleSheet(kListStyle);
    m_list->setFixedWidth(332);
    QSizePolicy keep = m_list->sizePolicy();
    // The list is hidden while a camera loads; keeping its space stops the layout from shifting.
    keep.setRetainSizeWhenHidden(true);
    m_list->setSizePolicy(keep);
    leftLayout->addWidget(m_list);
    root->addWidget(left);
    root->addSpacing(15);

    // The players stay children of the screen: the main window's full-screen handling expects that.
    auto* area = new QGridLayout;
    area->setSpacing(0);
    area->setContentsMargins(0, 0, 0, 0);
    m_cloudPlayer = new ZEBComFullRecordPlayer(this);
    m_sdkPlayer = new ZEBComSDKPlayer(this);
    m_loading = new QLabel(this);
    auto* movie = new QMovie(QStringLiteral(":/Resources/Gif/GIF_Refesh.gif"), QByteArray(), m_loading);
    movie->setScaledSize(QSize(48, 48));
    m_loading->setMovie(movie);
    movie->start();
    m_error = new ZEBComFullRecordError(this, ZEBComFullRecordError::NoData);
    m_connectionError = new ZEBComFullRecordError(this, ZEBComFullRecordError::ConnectionError);
    // Players, spinner and error pages share one grid cell, so what is seen depends only on which
    // of them are hidden. Code that shows one must hide the others.
    area->addWidget(m_cloudPlayer, 0, 0);
    area->addWidget(m_sdkPlayer, 0, 0);
    area->addWidget(m_loading, 0, 0, Qt::AlignCenter);
    area->addWidget(m_error, 0, 0, Qt::AlignCenter);
    area->addWidget(m_connectionError, 0, 0, Qt::AlignCenter);
    root->addLayout(area, 4);
    root->addSpacing(23);

    m_sdkPlayer->hide();
    m_error->hide();
    m_connectionError->hide();
    m_loading->hide();
    m_pageGuard.setSingleShot(true);
    m_firstRowTimer.setSingleShot(true);
}

void ZEBFullRecord::initConnections()
{
    connect(m_cloudPlayer, &ZEBComFullRecordPlayer::mediaStatusChanged, this, &ZEBFullRecord::onMediaStatusChanged);
    connect(m_sdkPlayer, &ZEBComSDKPlayer::onPlayStatusChanged, this, &ZEBFullRecord::onMediaStatusChanged);
    connect(m_list, &QListWidget::itemSelectionChanged, this, &ZEBFullRecord::onSelectionChanged);
    connect(m_list->verticalScrollBar(), &QScrollBar::valueChanged, this, &ZEBFullRecord::onScrollChange);
    // Both control bars drive the same list, so next and previous work alike whichever player is
    // in front.
    for (ZEBPlayerControl* control : {m_cloudPlayer->control(), m_sdkPlayer->control()}) {
        connect(control->nextButton(), &QToolButton::clicked, this, &ZEBFullRecord::selectNext);
        connect(control->previousButton(), &QToolButton::clicked, this, &ZEBFullRecord::selectPrevious);
    }
    // Slots run in the order they were connected, so the screen handles the clicked day before the
    // calendar's own checkClicked().
    connect(m_calendar, &QCalendarWidget::clicked, this, &ZEBFullRecord::onClickedDate);
    connect(m_calendar, &QCalendarWidget::clicked, m_calendar, &ZEBComFullRecordCalendar::checkClicked);
    connect(m_connectionError, &ZEBComFullRecordError::snActionRetryClicked, this, &ZEBFullRecord::reloadDay);
    connect(&m_pageGuard, &QTimer::timeout, this, &ZEBFullRecord::failLoad);
    connect(&m_firstRowTimer, &QTimer::timeout, this, [this] {
        // The user may have picked a row before the timer fires; that choice is kept.
        if (!m_rows.isEmpty() && m_selectedRow < 0)
            selectRow(0);
    });
    if (QPointer<ZEBSDKController> controller = ZEBSDKController::instance())
        connect(controller, &ZEBSDKController::snDisconnect, this, &ZEBFullRecord::slCamDisconnect);
}

void ZEBFullRecord::hidePlayersAndPages()
{
    // Both flags are cleared because they describe the old selection; otherwise setPlaying(true)
    // could resume a record that is no longer chosen.
    m_resumeOnShow = false;
    m_loadPending = false;
    m_cloudPlayer->stop();
    m_sdkPlayer->stop();
    m_cloudPlayer->hide();
    m_sdkPlayer->hide();
    m_error->hide();
    m_connectionError->hide();
}

// Resets the whole screen, then starts loading with requestDetails(). A call made while m_busy is
// set is dropped, not queued, so the caller has to ask again.
void ZEBFullRecord::openCamera()
{
    if (m_busy)
        return;
    // Raising the generation comes first, so that results still on their way for the previous
    // camera count as outdated.
    ++m_generation;
    // The row thread is stopped before the rows and records it works alongside are cleared.
    stopRowThread();
    m_busy = true;
    m_openedSerial = m_serial;
    ZEBComSDKPlayer::playHandles().clear();
    m_offset = 0;
    m_currentPage = 1;
    m_pageTotal = 0;
    m_selectedRow = -1;
    m_pageIdle = false;
    m_dayIdle = false;
    m_calendarArrived = false;
    m_rows.clear();
    // Emptied before the list widget is: if clearing the list raises a selection change,
    // onSelectionChanged() finds no records and returns.
    m_records.clear();
    m_buildStart = 0;
    m_pageRequest.drop();
    m_calendarRequest.drop();
    logoutOwn();

    m_list->clear();
    m_list->scrollToTop();
    hidePlayersAndPages();
    m_calendar->setSelectedDate(QDate::currentDate());
    m_panel->collapseAndShowToday();
    m_panel->hide();
    m_list->hide();
    m_loading->show();
    m_selectedDay = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
    requestDetails();
}

void ZEBFullRecord::onSelectionChanged()
{
    if (m_records.isEmpty())
        return;
    const int row = m_list->currentRow();
    // A loading row has no record behind it, and rows and records can differ in number while a
    // page is being added, so both bounds are checked.
    if (row < 0 || row >= m_rows.size() || row >= m_records.size() || m_rows.at(row)->isLoadingRow())
        return;
    // row() returns null for -1, so the first selection after opening has no highlight to remove.
    if (ZEBComFullRecordItem* previous = row != m_selectedRow ? this->row(m_selectedRow) : nullptr)
        previous->hideHighlight();
    m_selectedRow = row;
    const int n = m_rows.size();
    const bool prev = row != 0;
    // Next is off only on the last row. With three rows, row 0 gives next alone, row 1 both and
    // row 2 previous alone; a single row gives neither.
    const bool next = row != 0 ? row != n - 1 : n != 1;
    ZEBComFullRecordItem* item = m_rows.at(row);
    item->showHighlight();
    item->makeCurrent();
    const ZEBResRecord& record = m_records.at(row);
    if (ZEBConfig* config = ZEBConfig::instance())
        config->stopRecordingCountdown(ZEBConfig::StopByPageChange);
    m_error->hide();
    m_connectionError->hide();
    // A record plays from the camera only if it is marked so and its device file is known;
    // otherwise its cloud file is used. The other player is stopped and hidden first in both
    // branches, so the two never play together.
    if (record.isAnr && record.deviceFile) {
        // A full-screen picture of the other player would stay on screen on its own.
        m_cloudPlayer->exitFullScreen();
        m_cloudPlayer->stop();
        m_cloudPlayer->hide();
        m_sdkPlayer->show();
        m_sdkPlayer->setPreviousEnabled(prev);
        m_sdkPlayer->setNextEnabled(next);
        m_sdkPlayer->setRecord(m_serial, *record.deviceFile);
        // Not shown: it starts when setPlaying(true) finds the page back.
        m_sdkPlayer->startPlay(row, m_loginId);
        m_selectedPlayer = m_sdkPlayer;
        m_loadPending = false;
        // The old value is kept as well, so that choosing another record behind a hidden page does
        // not lose an earlier wish to resume.
        m_resumeOnShow = m_resumeOnShow || !isVisible();
    } else {
        m_sdkPlayer->exitFullScreen();
        m_sdkPlayer->stop();
        m_sdkPlayer->hide();
        m_cloudPlayer->show();
        m_cloudPlayer->setPreviousEnabled(prev);
        m_cloudPlayer->setNextEnabled(next);
        m_selectedPlayer = m_cloudPlayer;
        if (!isVisible()) {
            // Nothing is fetched behind another page.
            m_cloudPlayer->stop();
            m_loadPending = true;
            m_resumeOnShow = true;
            return;
        }
        m_loadPending = false;
        m_cloudPlayer->loadUrl(record.file);
        m_cloudPlayer->setFocus();
    }
}

void ZEBFullRecord::selectRow(int row)
{
    if (row < 0 || row >= m_list->count())
        return;
    // Playback follows from the selection signal. Choosing the row that is already selected raises
    // none, so its record is not restarted.
    m_list->setCurrentRow(row);
}

void ZEBFullRecord::selectNext()
{
    // The conditions are tested when the pause is over, not at the click, because rows and
    // selection may have changed by then. m_pageIdle holds the step back while a page is loading.
    // With this as context, the call is dropped if the screen is destroyed first.
    QTimer::singleShot(timings().selectPauseMs, this, [this] {
        if (!m_pageIdle || m_selectedRow + 1 >= m_records.size() || m_selectedRow + 1 >= m_rows.size())
            return;
        selectRow(m_selectedRow + 1);
    });
}

void ZEBFullRecord::selectPrevious()
{
    QTimer::singleShot(timings().selectPauseMs, this, [this] {
        if (m_selectedRow > 0)
            selectRow(m_selectedRow - 1);
    });
}

void ZEBFullRecord::onMediaStatusChanged(QMediaPlayer::MediaStatus status)
{
    // Other states are ignored, including the InvalidMedia sent on a lost login, so a camera that
    // drops out does not skip through the list.
    if (status != QMediaPlayer::EndOfMedia || m_selectedRow < 0)
        return;
    // Only the player of the selected record moves the list on.
    if (sender() && sender() != m_selectedPlayer.data())
        return;
    if (m_selectedRow + 1 < m_records.size() && m_selectedRow + 1 < m_rows.size()
        && !m_rows.at(m_selectedRow + 1)->isLoadingRow())
        selectRow(m_selectedRow + 1);
    else if (m_selectedPlayer == m_sdkPlayer)
        m_sdkPlayer->stop();
}

void ZEBFullRecord::onClickedItemDownload(int pos)
{
    if (pos >= 0)
        selectRow(pos);
}

void ZEBFullRecord::slCamDisconnect(long loginId, QString serial)
{
    Q_UNUSED(serial)
    if (loginId == m_loginId && m_loginId > 0) {
        // Only this screen's own login is given up. Once it is shared as -1, the on-camera
        // player's next tick no longer finds it and, unless a download holds a login for the
        // camera, shows the offline page.
        m_loginId = -1;
        shareLogin();
    }
}

void ZEBFullRecord::setPlaying(bool play)
{
    // m_selectedPlayer can still point to the player of an earlier camera after openCamera(), so
    // the selected row is checked too.
    if (!m_selectedPlayer || m_selectedRow < 0 || m_records.isEmpty())
        return;
    if (!play) {
        // Must run before the player is hidden and while its state is intact, since it reads from
        // the players whether something was playing.
        leavePage();
        m_selectedPlayer->hide();
        return;
    }
    // The home tab comes back with another of its pages in front: nothing plays behind it.
    if (!isVisible())
        return;
    m_selectedPlayer->show();
    // Back as it was left: a record the user had paused stays paused.
    if (!m_resumeOnShow)
        return;
    // Cleared before playing, so the wish to resume is used up once and a later pause by the user
    // holds.
    m_resumeOnShow = false;
    if (m_selectedPlayer == m_cloudPlayer && m_loadPending && m_selectedRow < m_records.size()) {
        m_loadPending = false;
        m_cloudPlayer->loadUrl(m_records.at(m_selectedRow).file);
        m_cloudPlayer->setFocus();
        return;
    }
    // For an on-camera record chosen while the page was hidden there is no handle yet; play() then
    // goes through startPlay().
    m_selectedPlayer->play();
}

// Can run twice for one departure, from setPlaying(false) and from hideEvent(). The resume flag is
// only ever added to here, so a second run that finds nothing playing keeps what the first one
// noted.
void ZEBFullRecord::leavePage()
{
    // A full-screen picture is a window of its own: it would stay over the page in front.
    exitFullScreen();
    // A fetch in progress is given up and marked as pending, so setPlaying(true) loads the URL
    // again instead of resuming a player that has no media.
    if (m_cloudPlayer->isFetching()) {
        m_cloudPlayer->stop();
        m_loadPending = m_selectedPlayer == m_cloudPlayer;
        m_resumeOnShow = m_resumeOnShow || m_loadPending;
    }
    if (m_cloudPlayer->mediaPlayer()->state() == QMediaPlayer::PlayingState) {
        m_resumeOnShow = m_resumeOnShow || m_selectedPlayer == m_cloudPlayer;
        m_cloudPlayer->pause();
    }
    if (m_sdkPlayer->isPlayingFile()) {
        m_resumeOnShow = m_resumeOnShow || m_selectedPlayer == m_sdkPlayer;
        m_sdkPlayer->pause();
    }
}

void ZEBFullRecord::hideEvent(QHideEvent* event)
{
    ZEBScreenBase::hideEvent(event);
    // A minimised window hides nothing of the page; a page in front of it does.
    if (!event->spontaneous())
        leavePage();
}

bool ZEBFullRecord::isFullScreen() const
{
    // Covers both the players' own full-screen mode and the full-screen state of their windows;
    // either one in either player counts.
    return m_cloudPlayer->isFullScreenMode() || m_sdkPlayer->isFullScreenMode() || m_cloudPlayer->isFullScreen()
        || m_sdkPlayer->isFullScreen();
}

void ZEBFullRecord::exitFullScreen()
{
    m_cloudPlayer->exitFullScreen();
    m_sdkPlayer->exitFullScreen();
}

// The four keys handled here are not passed on to the base class, Escape included when nothing is
// in full screen.
void ZEBFullRecord::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Escape:
        if (m_cloudPlayer->isFullScreenMode())
            m_cloudPlayer->fullScreen();
        break;
    case Qt::Key_Space:
        m_cloudPlayer->togglePlay();
        break;
    case Qt::Key_Left:
        m_cloudPlayer->rewind();
        break;
    case Qt::Key_Right:
        m_cloudPlayer->fastforward();
        break;
    default:
        ZEBScreenBase::keyPressEvent(event);
    }
}
