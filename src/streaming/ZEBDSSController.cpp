/*
 * Plays one relay stream into a window, and takes snapshots and recordings from it through a
 * shared RelayPlayer handle. The player reports on its own threads; the static callbacks queue
 * each event to this object's thread, where the handle… methods change the state flags and emit
 * the signals. Capture and record need m_streamOk, which a stream report sets and a failure
 * clears. A recording runs from the request through the player's confirmation and a delayed stop
 * to a conversion on a pool thread. Threads that may outlive the controller share its Gate and
 * check it before they touch the object.
 */
#include "ZEBDSSController.h"

#include "ZEBCapturePicture.h"
#include "ZEBConfig.h"
#include "ZEBConfigV2.h"
#include "ZEBPrivateFile.h"
#include "ZEBRecordContext.h"
#include "ZEBRecordConverter.h"
#include "media/VideoWindowRegistry.h"
#include "relayplayer/RelayPlayer.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QPointer>
#include <QThreadPool>
#include <QTimer>

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>

// Shared by the controller and the threads it starts: they act on it only while it lives, and it
// cannot die half-way through one of their acts.
struct ZEBDSSController::Gate
{
    std::mutex lock;
    bool alive = true;
};

namespace {

std::atomic<bool> g_playerInitialised{false};
struct BusyWindows
{
    // Guards ids, which GUI code, timers and play threads reach. Each destroyed controller adds
    // its own entry, so one window can be listed twice.
    std::mutex lock;
    QList<long> ids;
};

// Never destroyed: a detached play thread may still be polling it while the process exits.
BusyWindows& busyWindows()
{
    static BusyWindows* busy = new BusyWindows;
    return *busy;
}

bool isBusy(long winId)
{
    BusyWindows& busy = busyWindows();
    std::lock_guard<std::mutex> guard(busy.lock);
    return busy.ids.contains(winId);
}

bool windowExists(long winId)
{
    return VideoWindowRegistry::instance()->contains(WId(winId));
}

} // namespace

ZEBDSSController::Timings& ZEBDSSController::timings()
{
    static Timings t;
    return t;
}

std::function<qint64()>& ZEBDSSController::clock()
{
    static std::function<qint64()> now = [] { return QDateTime::currentMSecsSinceEpoch(); };
    return now;
}

void ZEBDSSController::initPlayerLibrary()
{
    // exchange() returns the old value, so one caller alone runs init(), even if two arrive
    // together.
    if (g_playerInitialised.exchange(true))
        return;
    RelayPlayer::instance()->init();
}

bool ZEBDSSController::playerLibraryInitialised()
{
    return g_playerInitialised.load();
}

QList<long> ZEBDSSController::busyWindowIds()
{
    BusyWindows& busy = busyWindows();
    std::lock_guard<std::mutex> guard(busy.lock);
    return busy.ids;
}

qint64 ZEBDSSController::stopDelayMs(qint64 lengthMs, qint64 startLatencyMs)
{
    // A 10000 ms recording that took 700 ms to start waits 700; one of 300 ms waits only 300. A
    // negative length gives 0, as a timer needs.
    return qMax<qint64>(0, qMin(lengthMs, startLatencyMs));
}

ZEBDSSController::ZEBDSSController(long winId)
    : QObject(nullptr)
    , m_winId(winId)
    , m_player(nullptr)
    , m_gate(std::make_shared<Gate>())
{
    // The library has to be initialised before create() is called on it.
    initPlayerLibrary();
    m_player = RelayPlayer::instance();
    m_handle = m_player->create(0, &ZEBDSSController::onStreamOk, &ZEBDSSController::onFailed,
                                &ZEBDSSController::onCaptureDone, &ZEBDSSController::onRecordStarted);
}

ZEBDSSController::~ZEBDSSController()
{
    {
        // A play thread that is about to start the player finishes that first; later ones see the flag.
        std::lock_guard<std::mutex> guard(m_gate->lock);
        // The lock is let go before destroy(), so a polling play thread can take it, see the flag
        // and leave.
        m_gate->alive = false;
    }
    // Joins the player's threads: no callback reaches this object afterwards.
    m_player->destroy(m_handle);

    // Copied because the timer below fires after this object is gone.
    const long id = m_winId;
    {
        BusyWindows& busy = busyWindows();
        std::lock_guard<std::mutex> guard(busy.lock);
        busy.ids.append(id);
    }
    // The application is the context, not this object: a timer tied to the controller would be
    // dropped with it and the window would stay busy for good.
    QTimer::singleShot(timings().busyReleaseMs, QCoreApplication::instance(), [id] {
        BusyWindows& busy = busyWindows();
        std::lock_guard<std::mutex> guard(busy.lock);
        // Removes a single entry. With two players on one window destroyed at 0 and 2000 ms, the
        // entries go at 5000 and 7000 ms, and the window is busy until the second has gone.
        busy.ids.removeOne(id);
    });
}

QString ZEBDSSController::cameraLabel() const
{
    return m_serial + ZEBConfig::instance()->cameraNameTag(m_serial);
}

void ZEBDSSController::log(const QString& text) const
{
    if (QPointer<ZEBConfigV2> config = ZEBConfigV2::instance())
        config->slLogWrite(text);
}

// ---- play ----

void ZEBDSSController::slDssPlay()
{
    if (!windowExists(m_winId) || m_url.isEmpty()) {
        emit snDSSStreamFail();
        return;
    }
    // The thread gets copies; the controller may be gone before it plays.
    const long winId = m_winId;
    // The thread owns these bytes, so they stay valid throughout playUrl().
    const QByteArray url = m_url.toUtf8();
    const int handle = m_handle;
    RelayPlayer* player = m_player;
    // Shared ownership keeps the lock usable after the controller has been destroyed.
    std::shared_ptr<Gate> gate = m_gate;
    void* user = this;
    const int pollMs = timings().busyPollMs;
    std::thread([=] {
        while (isBusy(winId)) {
            {
                // Held for the check only. Sleeping with it would make the destructor wait out a
                // whole poll interval.
                std::lock_guard<std::mutex> guard(gate->lock);
                if (!gate->alive)
                    return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(pollMs));
        }
        // Held across playUrl(), so the destructor cannot destroy the handle in the middle of it.
        // The window is looked up again because it may have closed during the wait.
        std::lock_guard<std::mutex> guard(gate->lock);
        if (gate->alive && windowExists(winId))
            player->playUrl(handle, url, user, WId(winId));
    }).detach();
}

bool ZEBDSSController::slIsWinIdAlive()
{
    return windowExists(m_winId);
}

void ZEBDSSController::onStreamOk(void* user, const RelayStreamInfo* info)
{
    auto* self = static_cast<ZEBDSSController*>(user);
    // Only the number crosses to the other thread, not the player's struct. Without info it is 0,
    // which leaves the known rate alone.
    const int rate = info ? info->frameRate : 0;
    // Queued with self as the context: Qt drops the event if the controller is destroyed before it
    // runs.
    QMetaObject::invokeMethod(self, [self, rate] { self->handleStreamOk(rate); }, Qt::QueuedConnection);
}

void ZEBDSSController::onFailed(void* user)
{
    auto* self = static_cast<ZEBDSSController*>(user);
    QMetaObject::invokeMethod(self, [self] { self->handleFailed(); }, Qt::QueuedConnection);
}

void ZEBDSSController::onCaptureDone(void* user)
{
    auto* self = static_cast<ZEBDSSController*>(user);
    QMetaObject::invokeMethod(self, [self] { self->handleCaptureDone(); }, Qt::QueuedConnection);
}

void ZEBDSSController::onRecordStarted(void* user)
{
    auto* self = static_cast<ZEBDSSController*>(user);
    // Read on the player's thread, so a busy event loop does not inflate the measured start
    // latency.
    const qint64 now = clock()();
    QMetaObject::invokeMethod(self, [self, now] { self->handleRecordStarted(now); }, Qt::QueuedConnection);
}

void ZEBDSSController::handleStreamOk(int frameRate)
{
    if (frameRate > 0)
        m_frameRate = frameRate;
    emit snDSSStreamOk();
    // The relay link is a secret: the log names the camera only.
    log(QStringLiteral("[%1] -- cam[%2] liveStream OK").arg(QLatin1String(kTag), cameraLabel()));
    // From here on capture and record are accepted, and a failure counts as a disconnect.
    m_streamOk = true;
}

void ZEBDSSController::handleFailed()
{
    // The player has one failure callback for two cases: a stream that ran and dropped, and one
    // that never came up.
    if (m_streamOk) {
        emit snDSSDisconnected();
        log(QStringLiteral("[%1] -- cam[%2] disconnect").arg(QLatin1String(kTag), cameraLabel()));
    } else {
        emit snDSSStreamFail();
        log(QStringLiteral("[%1] -- cam[%2] liveStream Fail").arg(QLatin1String(kTag), cameraLabel()));
    }
    m_streamOk = false;
}

// ---- capture ----

void ZEBDSSController::slDssCapture(QString fileLocation)
{
    if (m_capturePending)
        return;   // the pending one answers
    if (!m_streamOk) {
        emit snDSSCaptureFail();
        return;
    }
    m_captureLocation = ZEBCapturePicture::location(fileLocation);
    if (!ZEBCapturePicture::makeFolder(m_captureLocation)) {
        emit snDSSCaptureFail();
        return;
    }
    m_player->snapshotStart(m_handle, ZEBCapturePicture::bmp(m_captureLocation));
    // Setting this after the call is in time: the player's answer is queued and cannot be handled
    // before this slot returns.
    m_capturePending = true;
    // Without a time-out, a player that never answers would leave the flag set and block later
    // captures.
    QTimer::singleShot(timings().captureTimeoutMs, this, [this] {
        if (slIsWinIdAlive() && m_capturePending) {
            m_capturePending = false;
            emit snDSSCaptureFail();
        }
    });
}

void ZEBDSSController::handleCaptureDone()
{
    if (!m_capturePending)
        return;   // too late: the time-out answered already
    m_capturePending = false;
    if (m_captureLocation.isEmpty()) {
        emit snDSSCaptureFail();
        return;
    }
    // The player wrote a BMP; success is reported only once the JPG exists, and with the JPG's
    // name.
    if (ZEBCapturePicture::bmpToJpg(m_captureLocation))
        emit snDSSCaptureSuccess(ZEBCapturePicture::jpg(m_captureLocation));
    else
        emit snDSSCaptureFail();
}

// ---- record ----

void ZEBDSSController::slDssRecordStart(QString fileLocation)
{
    if (!m_streamOk || m_recording) {
        emit snDSSStartRecordFail();
        return;
    }
    // Clears the previous recording's values. Until the player confirms the new start, a latency
    // of 0 means a stop is not delayed.
    m_requestTime = 0;
    m_startLatency = 0;
    m_recordLocation = fileLocation;
    const ZEBRecordFile::Names names = ZEBRecordFile::namesFor(fileLocation);
    // The player says nothing of a file it cannot write (a read-only folder): such a start fails here.
    // The file is the player's to make.
    if (names.h264.isEmpty() || !ZEBPrivateFile::createWithFolder(names.h264)) {
        emit snDSSStartRecordFail();
        return;
    }
    QFile::remove(names.h264);
    // Taken before recordStart(), so the latency covers the player's whole start-up. The context
    // is fixed here too; a later change of place does not alter this recording's JSON.
    m_requestTime = clock()();
    m_recordContext = ZEBRecordContext::current();
    m_player->recordStart(m_handle, names.h264);
    m_recording = true;
}

void ZEBDSSController::handleRecordStarted(qint64 startedMs)
{
    // Already on its way when the recording was discarded.
    if (!m_recording)
        return;
    if (m_recordLocation.isEmpty()) {
        emit snDSSStartRecordFail();
        return;
    }
    emit snDSSStartRecordOk(ZEBRecordFile::relayJson(m_recordLocation, m_recordContext, startedMs));
    // A request at 1000000 confirmed at 1000800 gives 800, which scheduleStop() uses as the delay.
    m_startLatency = startedMs - m_requestTime;
}

void ZEBDSSController::discardRecord()
{
    if (!m_recording)
        return;
    // Worked out first, because the location is cleared below. The player must stop writing before
    // the file is removed.
    const QString h264 = ZEBRecordFile::namesFor(m_recordLocation).h264;
    m_player->recordStop(m_handle);
    m_recording = false;
    m_recordLocation.clear();
    if (!h264.isEmpty())
        QFile::remove(h264);
}

void ZEBDSSController::slDssRecordStop(QJsonObject pJson, qlonglong pEndTime, bool timeOff)
{
    // Timers and the stop belong to this object's thread, whichever thread asked.
    QMetaObject::invokeMethod(this, [this, pJson, pEndTime, timeOff] { scheduleStop(pJson, pEndTime, timeOff); });
}

void ZEBDSSController::scheduleStop(const QJsonObject& json, qint64 endTime, bool timeOff)
{
    // Counted from the request, not from the confirmed start, so endTime must be on the same clock
    // as clock(). A request at 1000000 and an end at 1010000 give 10000; with a latency of 800 the
    // stop comes 800 ms from now.
    const qint64 length = endTime - m_requestTime;
    const qint64 delay = stopDelayMs(length, m_startLatency);
    m_lastStopDelay = delay;
    log(QStringLiteral("Record delay: %1").arg(delay));
    QTimer::singleShot(int(delay), this, [this, json, timeOff, length] { delayedStop(json, timeOff, length); });
}

void ZEBDSSController::delayedStop(const QJsonObject& json, bool timeOff, qint64 lengthMs)
{
    // The files are named by the caller's JSON, not by m_recordLocation, so it must carry the path
    // and file that snDSSStartRecordOk delivered.
    const ZEBRecordFile::Names names = ZEBRecordFile::namesFromJson(json);
    if (names.h264.isEmpty() || !QFile::exists(names.h264)) {
        emit snDSSStopRecordFail();
        return;
    }
    // Closed and complete once this returns.
    RelayRecordEnd end;
    m_player->recordStop(m_handle, &end);
    m_recording = false;

    ZEBRecordConverter::Job job;
    job.json = json;
    job.cutShort = end.cutShort;
    // The span of the written pictures goes first: a length of 10000 with a span of 9600 gives
    // 9600, while a span of 0 leaves 10000.
    job.lengthMs = ZEBRecordFile::recordLengthMs(lengthMs, end.spanMs);
    job.relay = true;
    job.playerRate = m_frameRate;
    job.fallbackRate = float(m_frameRate);

    // ffprobe and ffmpeg may take up to a minute together: never on the GUI thread.
    std::shared_ptr<Gate> gate = m_gate;
    // The job is captured by value, so the conversion needs nothing from the controller and
    // completes even if that is destroyed.
    QThreadPool::globalInstance()->start([this, gate, job] {
        const ZEBRecordConverter::Result result = ZEBRecordConverter::convert(job);
        // Taken only after convert(); holding it during the conversion would block the destructor
        // for as long.
        std::lock_guard<std::mutex> guard(gate->lock);
        if (!gate->alive)
            return;   // the camera process is gone; the files stay as decided
        QMetaObject::invokeMethod(this, [this, result] {
            log(QStringLiteral("Record check FPS: %1").arg(result.probeMs));
            log(QStringLiteral("Record convert to MP4: %1").arg(result.convertMs));
            if (result.ok)
                emit snDSSStopRecordOk(result.json);
            else
                emit snDSSStopRecordFail();
        }, Qt::QueuedConnection);
    });
}
