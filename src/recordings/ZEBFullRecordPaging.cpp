// The loading side of the full-record screen: stream details, calendar, pages, the search of the
// camera's own records and the rows built from them.
#include "ZEBFullRecord.h"

#include "FullRecordThread.h"
#include "media/VideoFrameWidget.h"
#include "ZEBApiBodies.h"
#include "ZEBApiSession.h"
#include "ZEBApiUrls.h"
#include "ZEBComExpandLayout.h"
#include "ZEBComFullRecordCalendar.h"
#include "ZEBComFullRecordError.h"
#include "ZEBComFullRecordItem.h"
#include "ZEBComFullRecordPlayer.h"
#include "ZEBComSDKPlayer.h"
#include "ZEBCrypto.h"
#include "ZEBFullRecordTimings.h"
#include "ZEBQLabel.h"
#include "ZEBResCameraDetail.h"
#include "ZEBResponseData.h"
#include "ZEBSdkPlayback.h"

#include <QCoreApplication>
#include <QLabel>
#include <QListWidget>
#include <QScrollBar>
#include <QThreadPool>

#include <memory>

namespace {
const QString kDay = QStringLiteral("yyyy-MM-dd");
const QString kDayTime = QStringLiteral("yyyy-MM-dd hh:mm:ss");
constexpr int kCodeOk = 1200;
constexpr int kCodeOkNoDownload = 1201;

bool statusOk(int status)
{
    return status >= 200 && status <= 299;
}
} // namespace

// Ids below 1 mean no login. The shared id is cleared only if it is this very login, so a
// different one stored there stays, and it is cleared before the logout is queued so that nobody
// picks up an id about to end.
void ZEBFullRecord::logoutOwn()
{
    if (m_loginId >= 1) {
        if (deviceLoginId() == m_loginId)
            deviceLoginId() = -1;
        ZEBFullRecordAnrSearch::logoutLater(m_loginId);
    }
    m_loginId = -1;
}

void ZEBFullRecord::requestDetails()
{
    // The load's number is copied into the lambda. onClickedDate() raises m_generation, so an
    // answer to an earlier load no longer matches and is dropped; the calendar and page requests
    // use the same test.
    const quint64 generation = m_generation;
    ZEBRequest* request = m_detailsRequest.replace(
        ZEBApiSession::instance()->postJson(urlCameraStreamingInfo(), ZEBApiBodies::streamingInfo({m_serial})));
    connect(request, &ZEBRequest::sendSignal, this, [this, generation](QJsonObject obj, int status) {
        if (generation == m_generation)
            onDetails(obj, status);
    });
}

void ZEBFullRecord::onDetails(const QJsonObject& obj, int status)
{
    // The calendar and the first page go out whatever the answer; the device account may stay old.
    requestCalendar();
    requestPage();
    if (!statusOk(status))
        return;
    ZEBResponseData<ZEBResCameraDetail> envelope(obj);
    const ZEBResCameraDetail* detail = envelope.first();
    if (detail && detail->status == 1 && detail->account) {
        QString plain;
        // User and password change together, and only after the decryption worked; otherwise the
        // former pair stays in use for the next device login.
        if (ZEBCrypto::instance()->decrypt(detail->account->password, ZEBApiSession::instance()->token(), plain)) {
            m_user = detail->account->username;
            m_password = plain;
        }
    }
    envelope.deleteRecords();
}

void ZEBFullRecord::requestCalendar()
{
    const quint64 generation = m_generation;
    ZEBRequest* request = m_calendarRequest.replace(ZEBApiSession::instance()->postMap(
        urlPlaybackCalendarCheck(),
        ZEBApiBodies::playbackCalendarCheck(m_serial, QDate::currentDate(), QDate::currentDate())));
    connect(request, &ZEBRequest::sendSignal, this, [this, generation](QJsonObject obj, int status) {
        if (generation == m_generation)
            onCalendar(obj, status);
    });
}

void ZEBFullRecord::onCalendar(const QJsonObject& obj, int status)
{
    // Set even for a failed answer. The loading sign waits for both the calendar and the page,
    // whichever comes last: here it goes if the page is done, and finishLoading() hides it if the
    // calendar came first.
    m_calendarArrived = true;
    if (m_pageIdle && m_loading->isVisible())
        m_loading->hide();
    if (!statusOk(status))
        return;
    ZEBResponseData<ZEBResRecordDay> envelope(obj);
    if ((envelope.code_status == kCodeOk || envelope.code_status == kCodeOkNoDownload) && !envelope.data.isEmpty()) {
        m_days.clear();
        for (const ZEBResRecordDay* day : qAsConst(envelope.data)) {
            // Copied by value, since deleteRecords() below frees the envelope's own entries while
            // m_days lives on.
            ZEBResRecordDay copy = *day;
            // Records on the camera cannot be reached without a device login.
            if (m_loginId <= 0)
                copy.hasAnr = false;
            m_days.append(copy);
        }
        m_calendar->setCalendarStatus(m_days);
        m_calendar->update();
    }
    envelope.deleteRecords();
}

void ZEBFullRecord::requestPage()
{
    const quint64 generation = m_generation;
    const QDate day = QDate::fromString(m_selectedDay, kDay);
    ZEBRequest* request = m_pageRequest.replace(
        ZEBApiSession::instance()->postMap(urlPlaybackV2(), ZEBApiBodies::playbackV2(m_serial, day, m_currentPage)));
    connect(request, &ZEBRequest::sendSignal, this, [this, generation](QJsonObject obj, int status) {
        if (generation == m_generation)
            onPage(obj, status);
    });
    // Bounds the wait for the page. onPage(), failLoad() and endWithPage() each stop it, so it
    // cannot fire into a load that has ended.
    m_pageGuard.start(timings().pageTimeoutMs);
}

// Sorts the answer into three outcomes: a failure goes to failLoad(), an answer without records
// ends the load quietly, and records go on to startSearch(). Each path has to end with the idle
// flags set again, or neither scrolling nor a click on a day would load anything more.
void ZEBFullRecord::onPage(const QJsonObject& obj, int status)
{
    m_pageGuard.stop();
    m_pageRequest.drop();
    if (!statusOk(status)) {
        failLoad();
        return;
    }
    ZEBResponseData<ZEBResRecordPage> envelope(obj);
    // takeFirst() moves the page out of the envelope, so deleteRecords() does not free it and the
    // unique_ptr does, on every return below.
    std::unique_ptr<ZEBResRecordPage> page(envelope.data.isEmpty() ? nullptr : envelope.data.takeFirst());
    const int code = envelope.code_status;
    envelope.deleteRecords();
    // A loading row exists only while a further page is on its way, as onScrollChange() adds it.
    // It tells a later page, whose earlier rows must stay, from the first one, which may show a
    // full error page.
    const bool later = hasLoadingRow();
    if (code == 1400 || code == 1402) {
        if (later)
            endLaterPage(false);
        else
            endWithPage(m_error);
        return;
    }
    if (code != kCodeOk && code != kCodeOkNoDownload) {
        failLoad();
        return;
    }
    m_downloadAllowed = code == kCodeOk;
    if (!page) {
        if (later)
            endLaterPage(false);
        else
            endWithPage(m_error);
        return;
    }
    // The answer's own page numbers replace the local ones, and onScrollChange() compares these
    // two to see whether more pages follow.
    m_currentPage = page->currentPage;
    m_pageTotal = page->pageTotal;
    QVector<ZEBResRecord> queue;
    QVector<ZEBResRecord> cloud;
    for (const ZEBResRecord* record : page->recordPage.items())
        (record->isAnr ? queue : cloud).append(*record);
    // Marks where this page's records begin. Cloud records go in at once and the camera's files
    // are inserted among them later, but not before this position, because the rows of earlier
    // pages are already on screen.
    m_buildStart = m_records.size();
    m_records += cloud;
    if (queue.isEmpty() && cloud.isEmpty()) {
        if (later) {
            endLaterPage(false);
            return;
        }
        removeLoadingRow();
        endWithPage(m_error);
        return;
    }
    startSearch(queue);
}

void ZEBFullRecord::startSearch(const QVector<ZEBResRecord>& queue)
{
    // With nothing to ask the camera, the same ending runs directly on this thread. The default
    // result reports neither a login nor a failure, so it leaves m_loginId alone and goes straight
    // to the rows.
    if (queue.isEmpty()) {
        onSearchDone(m_generation, ZEBFullRecordAnrSearch::Result(), queue);
        return;
    }
    // The worker gets copies only; its result comes back to the GUI thread, tagged with this load.
    ZEBFullRecordAnrSearch::Input input;
    input.loginId = m_loginId;
    input.windowId = long(m_sdkPlayer->videoWidget()->videoWindowId());
    input.serial = m_serial;
    input.user = m_user;
    input.password = m_password;
    input.findWaitMs = timings().findWaitMs;
    input.repeatMs = timings().findRepeatMs;
    input.maxRounds = timings().findMaxRounds;
    for (const ZEBResRecord& record : queue) {
        input.segments.append({record.index, QDateTime::fromString(record.recordTimestamp, kDayTime),
                               QDateTime::fromString(record.endTime, kDayTime)});
    }
    const quint64 generation = m_generation;
    QPointer<ZEBFullRecord> self(this);
    QThreadPool::globalInstance()->start([input, generation, self, queue] {
        const ZEBFullRecordAnrSearch::Result result = ZEBFullRecordAnrSearch::run(input);
        // Posted to the application object and not to this widget, which may be deleted while the
        // search runs. self is tested inside the queued call, on the GUI thread where widgets are
        // deleted; if the widget is gone, a login made by the search is given back here.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [self, generation, result, queue] {
                if (self)
                    self->onSearchDone(generation, result, queue);
                else if (result.loggedIn)
                    ZEBFullRecordAnrSearch::logoutLater(result.loginId);
            },
            Qt::QueuedConnection);
    });
}

void ZEBFullRecord::onSearchDone(quint64 generation, const ZEBFullRecordAnrSearch::Result& result,
                                 const QVector<ZEBResRecord>& queue)
{
    if (generation != m_generation) {
        // A day or camera no longer shown: drop it, and give back a login nobody holds.
        if (result.loggedIn && result.loginId != m_loginId)
            ZEBFullRecordAnrSearch::logoutLater(result.loginId);
        return;
    }
    // Keeping the new login lets startSearch() pass it for the next page, so that search does not
    // log in again. After a failure the id goes back to -1 and the next search tries a new login.
    if (result.loggedIn) {
        m_loginId = result.loginId;
        shareLogin();
    } else if (result.loginFailed) {
        m_loginId = -1;
        shareLogin();
    }
    // A failed login skips only the camera's files; the cloud records already in m_records still
    // get their rows.
    if (!result.loginFailed) {
        for (int k = 0; k < queue.size() && k < result.files.size(); ++k) {
            const QVector<H264_DVR_FILE_DATA>& files = result.files.at(k);
            const ZEBResRecord& segment = queue.at(k);
            const int count = files.size();
            // The segment's place takes its files latest first: the device's last one at the
            // segment's own position, its first one at the end.
            for (int j = 0; j < count; ++j) {
                const H264_DVR_FILE_DATA& file = files.at(count - 1 - j);
                ZEBResRecord found;
                found.index = segment.index;
                found.recordTimestamp = ZEBFullRecordAnrSearch::timeOf(file.begin).toString(kDayTime);
                found.endTime = ZEBFullRecordAnrSearch::timeOf(file.end).toString(kDayTime);
                found.isAnr = true;
                found.deviceFile = std::make_shared<const H264_DVR_FILE_DATA>(file);
                // The service's numbering is a hint only: rows already built stay where they are.
                const int wanted = segment.index - 1 + m_offset + j;
                // Example with m_offset 0: segment 3 has four files, so they are wanted at
                // positions 2, 3, 4 and 5, latest first. The bounds keep a number that is too low
                // behind the earlier pages and one that is too high at the end of the list.
                m_records.insert(qBound(m_buildStart, wanted, m_records.size()), found);
            }
            // The segment's placeholder held one place in the numbering; its files take it.
            m_offset = qint16(m_offset + files.size() - 1);
        }
    }
    removeLoadingRow();
    buildRows();
}

bool ZEBFullRecord::hasLoadingRow() const
{
    return !m_rows.isEmpty() && m_rows.last()->isLoadingRow();
}

void ZEBFullRecord::removeLoadingRow()
{
    if (hasLoadingRow()) {
        // takeItem() hands the item to the caller, who must delete it. The row leaves m_rows in
        // the same step, so that list and m_rows keep matching entries.
        delete m_list->takeItem(m_list->count() - 1);
        delete m_rows.takeLast();
    }
}

void ZEBFullRecord::stopRowThread()
{
    if (FullRecordThread* thread = m_rowThread.data()) {
        m_rowThread = nullptr;
        // Disconnected before stopping, so rows the thread still reports no longer reach this
        // object. The link from finished to deleteLater has the thread itself as receiver and
        // survives, so the thread still deletes itself.
        thread->disconnect(this);
        thread->stop();
    }
}

// Creates rows only for the records from m_buildStart on. The thread just hands out positions; the
// widgets are made in addItemPos(), which the queued connection runs on the GUI thread. With no
// new record no thread would report a last row, so the load is finished directly.
void ZEBFullRecord::buildRows()
{
    const int size = m_records.size();
    if (m_buildStart >= size) {
        finishLoading();
        return;
    }
    stopRowThread();
    auto* thread = new FullRecordThread(size, m_buildStart, this);
    m_rowThread = thread;
    const quint64 generation = m_generation;
    // Rows already queued when another load starts are dropped by the load tag.
    connect(
        thread, &FullRecordThread::addItemPos, this,
        [this, generation](int pos, int count) {
            if (generation == m_generation && pos < m_records.size())
                addItemPos(pos, count);
        },
        Qt::QueuedConnection);
    connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    thread->start(QThread::InheritPriority);
}

void ZEBFullRecord::addItemPos(int pos, int size)
{
    const ZEBResRecord& record = m_records.at(pos);
    auto* row = new ZEBComFullRecordItem(this, false, m_downloadAllowed, record.isAnr);
    int line = ZEBComFullRecordItem::LineCenter;
    // The start is tested first, so a day with one single record gets LineStart and not
    // LineFinish. The finish mark waits for the last page: on page 1 of 3 the bottom row stays
    // LineCenter.
    if (pos == 0 && m_currentPage <= m_pageTotal)
        line = ZEBComFullRecordItem::LineStart;
    else if (pos == size - 1 && m_currentPage == m_pageTotal)
        line = ZEBComFullRecordItem::LineFinish;
    row->setTimeText(m_serial, record, pos);
    row->setLinePosition(line);
    auto* item = new QListWidgetItem(m_list);
    item->setSizeHint(row->sizeHint());
    m_list->setItemWidget(item, row);
    m_rows.append(row);
    connect(row, &ZEBComFullRecordItem::onClickedItem, this, &ZEBFullRecord::onClickedItemDownload);
    // The last position ends the load. Until then m_pageIdle and m_busy keep their loading state,
    // so no further page is asked for while rows are still being added.
    if (pos == size - 1) {
        stopRowThread();
        finishLoading();
    }
}

void ZEBFullRecord::finishLoading()
{
    m_pageIdle = true;
    if (m_calendarArrived && m_loading->isVisible())
        m_loading->hide();
    if (m_selectedDay == QDate::currentDate().toString(kDay) && m_records.isEmpty()) {
        for (ZEBResRecordDay& day : m_days) {
            day.hasRecord = false;
            day.hasAnr = false;
        }
        m_calendar->setCalendarStatus(QList<ZEBResRecordDay>(m_days));
        m_calendar->update();
    }
    m_panel->show();
    m_list->show();
    m_dayIdle = true;
    m_busy = false;
    // An empty list shows the error page. The first-row timer starts for page 1 only; a later page
    // must not set it off again while the user is further down the list.
    if (m_list->count() == 0)
        m_error->show();
    else if (m_currentPage == 1)
        m_firstRowTimer.start(timings().firstRowDelayMs);
}

void ZEBFullRecord::endWithPage(ZEBComFullRecordError* page)
{
    m_pageGuard.stop();
    removeLoadingRow();
    // Comes before page->show(), as it would otherwise hide the page just shown. The list stays
    // visible only for pages other than m_error, and only if it has rows.
    hidePlayersAndPages();
    m_loading->hide();
    page->show();
    m_panel->show();
    m_list->setVisible(page != m_error && m_list->count() > 0);
    m_pageIdle = true;
    m_dayIdle = true;
    m_busy = false;
}

void ZEBFullRecord::failLoad()
{
    // No answer, or a failed one. A further page gives back its loading row and is asked again at
    // the next scroll; the first one ends the load, and retry starts the day again.
    m_pageRequest.drop();
    m_pageGuard.stop();
    if (hasLoadingRow()) {
        endLaterPage(true);
        return;
    }
    endWithPage(m_connectionError);
}

void ZEBFullRecord::endLaterPage(bool failed)
{
    removeLoadingRow();
    // onScrollChange() had already counted up. After a failed page 3 the number returns to 2, so
    // the next scroll asks for page 3 again; an answer that was merely empty keeps the number.
    if (failed && m_currentPage > 1)
        --m_currentPage;
    m_pageIdle = true;
    m_dayIdle = true;
    m_busy = false;
}

void ZEBFullRecord::reloadDay()
{
    // onClickedDate() ignores a day while another is loading, so the flag is set first to let the
    // retry through.
    m_dayIdle = true;
    onClickedDate(QDate::fromString(m_selectedDay, kDay));
}

void ZEBFullRecord::onClickedDate(QDate date)
{
    ZEBComSDKPlayer::playHandles().clear();
    if (!m_dayIdle || !date.isValid())
        return;
    // From here on answers, search results and queued rows of the former load no longer match and
    // are dropped. It has to happen before requestPage(), which takes the new number for its own
    // answer.
    ++m_generation;
    stopRowThread();
    m_dayIdle = false;
    m_offset = 0;
    m_loading->show();
    hidePlayersAndPages();
    m_panel->dateLabel()->setText(date.toString(QStringLiteral("dd/MM/yyyy")));
    m_selectedDay = date.toString(kDay);
    m_currentPage = 1;
    m_pageTotal = 0;
    m_selectedRow = -1;
    // Only the pointers go here; the row widgets belong to the list and are removed by
    // m_list->clear() below.
    m_rows.clear();
    m_records.clear();
    m_buildStart = 0;
    m_list->hide();
    m_list->scrollToTop();
    m_list->clear();
    m_list->clearSelection();
    // Keeps onScrollChange() from asking for page 2 before the first page has its rows.
    m_pageIdle = false;
    requestPage();
}

void ZEBFullRecord::onScrollChange(int value)
{
    QScrollBar* bar = m_list->verticalScrollBar();
    // Loads ahead from 70% of the way down: with a maximum of 1000, from value 700. A list too
    // short to scroll has maximum 0 and passes this part, so the page numbers and m_pageIdle
    // decide.
    if (value < 0.7 * bar->maximum() || m_currentPage >= m_pageTotal || !m_pageIdle)
        return;
    // Raised before the request, because requestPage() sends m_currentPage.
    ++m_currentPage;
    m_pageIdle = false;
    auto* item = new QListWidgetItem(m_list);
    item->setFlags(Qt::NoItemFlags);
    auto* row = new ZEBComFullRecordItem(this, true, m_downloadAllowed, false);
    row->setFixedHeight(80);
    item->setSizeHint(QSize(row->sizeHint().width(), 80));
    m_list->setItemWidget(item, row);
    // The row has to be the last entry of m_rows, since hasLoadingRow() looks there to recognise a
    // further page.
    m_rows.append(row);
    requestPage();
}
