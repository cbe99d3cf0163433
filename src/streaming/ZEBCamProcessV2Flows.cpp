// The device and relay flows of the camera process: choosing the way, device login and real play on
// worker threads, the relay controller and its retries, the first frame, disconnects, stream switches
// and hiding.
#include "ZEBCamProcessV2.h"

#include "ZEBConfig.h"
#include "ZEBConfigV2.h"
#include "ZEBApiSession.h"
#include "ZEBCrypto.h"
#include "ZEBDSSController.h"
#include "ZEBSDKController.h"
#include "ZEBSocketV2.h"

#include <QJsonArray>
#include <QThread>

namespace {
QAtomicInt g_runningWorkers;
}

int ZEBCamProcessV2::runningWorkers()
{
    return g_runningWorkers.loadAcquire();
}

void ZEBCamProcessV2::startWorker(std::function<void()> job)
{
    g_runningWorkers.ref();
    QThread* worker = QThread::create([job = std::move(job)] {
        job();
        g_runningWorkers.deref();
    });
    connect(worker, &QThread::finished, worker, &QObject::deleteLater);
    worker->start(QThread::InheritPriority);
}

ZEBDSSController* ZEBCamProcessV2::dssController() const
{
    return m_dss.data();
}

// ---- choosing the way ----

void ZEBCamProcessV2::playFlow()
{
    const QString url = dssUrlForStreamMode();
    if (url.isEmpty()) {
        setStatus(SdkLogin);
        return;
    }
    createDssController(url);
}

void ZEBCamProcessV2::createDssController(const QString& url)
{
    if (m_dss) {
        m_dss->disconnect(this);
        delete m_dss;
    }
    auto* controller = new ZEBDSSController(m_streamWinId);
    m_dss = controller;
    connect(controller, &ZEBDSSController::snDSSStreamOk, this, &ZEBCamProcessV2::slCamDSSPlayStreamOk);
    connect(controller, &ZEBDSSController::snDSSStreamFail, this, &ZEBCamProcessV2::slCamDSSPlayStreamFail);
    controller->setUrl(url);
    controller->setSerial(m_serial);
    controller->slDssPlay();
}

// ---- relay ----

void ZEBCamProcessV2::slCamDSSPlayStreamOk()
{
    if (m_dss)
        disconnect(m_dss, &ZEBDSSController::snDSSStreamOk, this, &ZEBCamProcessV2::slCamDSSPlayStreamOk);
    QTimer::singleShot(0, this, [this] { setStatus(WaitFrame); });
}

void ZEBCamProcessV2::slCamDSSPlayStreamFail()
{
    if (m_dssRetrySlots < 1) {
        setErr(ConnectionLost);
        if (QPointer<ZEBConfigV2> config = ZEBConfigV2::instance())
            config->slLogWrite(QStringLiteral("[%1] -- [%2]")
                                   .arg(m_serial, QStringLiteral("DSSPlay: %1").arg(QStringLiteral("Error out of retry slots"))));
        return;
    }
    int delay = timings().retryDelayMs;
    if (delay < 0) {
        QPointer<ZEBConfigV2> config = ZEBConfigV2::instance();
        delay = config ? config->delayRetryMs() : 0;
    }
    // The failed controller stays until the next attempt replaces it.
    m_retryTimer.start(qMax(0, delay));
}

void ZEBCamProcessV2::retryRelay()
{
    --m_dssRetrySlots;
    setStatus(FetchDssLink);
}

void ZEBCamProcessV2::slDSSReceiveFrame()
{
    m_dssRetrySlots = kDssRetrySlots;
    emit snStreamFinished(m_streamRect);
    if (!m_dss)
        return;
    m_dss->disconnect(this);
    connect(m_dss, &ZEBDSSController::snDSSDisconnected, this, &ZEBCamProcessV2::slDSSDisconnect);
    connectDssResults();
}

void ZEBCamProcessV2::slDSSDisconnect()
{
    if (m_recordState == RecordState::Starting || m_stopPending) {
        // A start not confirmed by now never will be: the recording ends here, not kept. A stop sent
        // for it would carry no names of its own.
        dropUnconfirmedRelayRecord();
        recordStartFailed();
    } else if (m_recordState == RecordState::Running) {
        // Not for a recording whose stop is under way: it has no indicator left to stop, and the
        // reason its stop was asked for (an exit, a sign-out) must stay.
        ZEBConfig::instance()->stopRecordingCountdown(ZEBConfig::StopByPageChange);
    }
    emit snStreamDisconnect();
}

// ---- device ----

void ZEBCamProcessV2::sdkLogin()
{
    if (serialMissing())
        return;
    ZEBSDKController* controller = sdk();
    if (!controller)
        return;
    drop(m_loginOk);
    drop(m_loginFail);
    m_loginOk = connect(controller, &ZEBSDKController::snLoginOk, this, &ZEBCamProcessV2::slLoginOk);
    m_loginFail = connect(controller, &ZEBSDKController::snLoginFail, this, &ZEBCamProcessV2::slLoginFail);

    // Copies: the worker never reads the process, which may be gone before the login ends.
    const long winId = m_streamWinId;
    const QString serial = m_serial;
    const QString user = m_user;
    const QString protectedPassword = m_password;
    const QString token = ZEBApiSession::instance()->token();
    startWorker([controller, winId, serial, user, protectedPassword, token] {
        QString plain;
        if (!ZEBCrypto::instance()->decrypt(protectedPassword, token, plain))
            plain.clear();
        controller->login(winId, serial, user, plain, ZEBSDKController::kDevicePort);
    });
    m_loginGuard.start(timings().loginGuardMs);
}

void ZEBCamProcessV2::loginGuardFired()
{
    if (m_loginFail)
        slLoginFail(m_streamWinId, kGuardErrorCode);
}

void ZEBCamProcessV2::slLoginOk(long winId)
{
    if (winId != m_streamWinId)
        return;
    drop(m_loginOk);
    drop(m_loginFail);
    m_loginGuard.stop();
    setStatus(SdkRealPlay);
}

void ZEBCamProcessV2::slLoginFail(long winId, int errCode)
{
    Q_UNUSED(errCode);
    if (winId != m_streamWinId)
        return;
    drop(m_loginOk);
    drop(m_loginFail);
    m_loginGuard.stop();
    // The relay is the fallback whatever the device said.
    setStatus(FetchDssLink);
}

void ZEBCamProcessV2::sdkRealPlay()
{
    if (serialMissing())
        return;
    ZEBSDKController* controller = sdk();
    if (!controller)
        return;
    drop(m_playOk);
    drop(m_playFail);
    m_playOk = connect(controller, &ZEBSDKController::snCamPlayStreamOk, this, &ZEBCamProcessV2::slCamPlayStreamOk);
    m_playFail = connect(controller, &ZEBSDKController::snCamPlayStreamFail, this, &ZEBCamProcessV2::slCamPlayStreamFail);

    const long winId = m_streamWinId;
    const QString serial = m_serial;
    const int streamMode = m_streamMode;
    startWorker([controller, winId, serial, streamMode] { controller->playStream(winId, serial, streamMode); });
    m_playGuard.start(timings().playGuardMs);
}

void ZEBCamProcessV2::playGuardFired()
{
    if (m_playFail)
        slCamPlayStreamFail(m_streamWinId, kGuardErrorCode);
}

void ZEBCamProcessV2::slCamPlayStreamOk(long winId, long playHandle)
{
    if (winId != m_streamWinId)
        return;
    drop(m_playOk);
    drop(m_playFail);
    m_playGuard.stop();
    m_playHndle = playHandle;
    socketIncrease(QStringLiteral("p2p"), true);
    QTimer::singleShot(0, this, [this] { setStatus(WaitFrame); });
}

void ZEBCamProcessV2::slCamPlayStreamFail(long winId, int errCode)
{
    Q_UNUSED(errCode);
    if (winId != m_streamWinId)
        return;
    drop(m_playOk);
    drop(m_playFail);
    m_playGuard.stop();
    setStatus(FetchDssLink);
}

void ZEBCamProcessV2::socketIncrease(const QString& protocol, bool status)
{
    if (m_viewersIncreased)
        return;
    const QJsonObject camera{{"serial", m_serial}, {"protocol", protocol}, {"status", status}};
    sendSocket(QJsonObject{{"type", "increase_viewers_v2"}, {"data", QJsonObject{{"cameras", QJsonArray{camera}}}}});
    m_viewersIncreased = true;
}

// ---- first frame ----

void ZEBCamProcessV2::waitFirstFrame()
{
    if (!dssUrlForStreamMode().isEmpty()) {
        // The relay controller's stream-started report stands for the first frame.
        slDSSReceiveFrame();
        return;
    }
    if (serialMissing())
        return;
    if (ZEBSDKController* controller = sdk()) {
        drop(m_frame);
        m_frame = connect(controller, &ZEBSDKController::snReceiveFrame, this, &ZEBCamProcessV2::slReceiveFrame);
    }
}

void ZEBCamProcessV2::slReceiveFrame(long winId)
{
    // Frames already queued when the first one was taken still arrive: only the first one counts.
    if (!m_frame || winId != m_streamWinId || m_playHndle < 1)
        return;
    drop(m_frame);
    m_dssRetrySlots = kDssRetrySlots;
    emit snStreamFinished(m_streamRect);
    ZEBSDKController* controller = sdk();
    if (!controller)
        return;
    // Every login and play wait ends here, so a late guard reaches nothing.
    disconnect(controller, nullptr, this, nullptr);
    drop(m_loginOk);
    drop(m_loginFail);
    drop(m_playOk);
    drop(m_playFail);
    m_loginGuard.stop();
    m_playGuard.stop();
    connect(controller, &ZEBSDKController::snDisconnect, this, &ZEBCamProcessV2::slDisconnect, Qt::UniqueConnection);
    connectSdkResults();
}

void ZEBCamProcessV2::slDisconnect(long pLoginId, QString pSerial)
{
    Q_UNUSED(pLoginId);
    if (pSerial != m_serial)
        return;
    // As on the relay: a stop under way keeps the reason it was asked for.
    if (m_recordState == RecordState::Starting || m_recordState == RecordState::Running)
        ZEBConfig::instance()->stopRecordingCountdown(ZEBConfig::StopByPageChange);
    emit snStreamDisconnect();
}

// ---- stream switch ----

bool ZEBCamProcessV2::switchAllowed() const
{
    // A recording keeps the stream it started on.
    if (isRecording())
        return false;
    return (m_playHndle > 0 || !dssUrlForStreamMode().isEmpty()) && m_isAllowSwitch && m_channels.size() > 1;
}

bool ZEBCamProcessV2::slCallSwitchStream()
{
    if (!switchAllowed())
        return false;
    m_status = SwitchStream;
    m_streamMode = m_streamMode == 0 ? 1 : 0;
    emit statusChanged(SwitchStream);
    return true;
}

bool ZEBCamProcessV2::slCallBackToHD()
{
    int target = 0;
    for (auto it = m_channels.constBegin(); it != m_channels.constEnd(); ++it) {
        if (it.value() == QLatin1String("HD")) {
            target = it.key();
            break;
        }
    }
    if (target == m_streamMode || !switchAllowed())
        return false;
    m_streamMode = target;
    setStatus(SwitchStream);
    return true;
}

void ZEBCamProcessV2::sdkSwitch()
{
    if (serialMissing())
        return;
    if (!dssUrlForStreamMode().isEmpty() || m_playHndle < 1) {
        setStatus(ChooseFlow);
        return;
    }
    ZEBSDKController* controller = sdk();
    if (controller && controller->stopPlay(m_playHndle)) {
        m_playHndle = 0;
        setStatus(SdkRealPlay);
        return;
    }
    setErr(ConnectionLost);
}

// ---- hiding ----

void ZEBCamProcessV2::slCallCameraHide()
{
    if (m_status == WaitFrame && !dssUrlForStreamMode().isEmpty() && m_dss)
        m_dss->slDssPlayPause();
}

void ZEBCamProcessV2::slCallCameraShow(bool camHidden)
{
    Q_UNUSED(camHidden);
    if (m_status == WaitFrame && !dssUrlForStreamMode().isEmpty() && m_dss)
        m_dss->slDssPlayResume();
}
