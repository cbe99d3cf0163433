// The camera process: its data, states, guards, stream details and viewer admission. The device and
// relay flows are in ZEBCamProcessV2Flows.cpp.
#include "ZEBCamProcessV2.h"

#include "ZEBApiBodies.h"
#include "ZEBApiSession.h"
#include "ZEBApiUrls.h"
#include "ZEBConfig.h"
#include "ZEBConfigV2.h"
#include "ZEBCrypto.h"
#include "ZEBDSSController.h"
#include "ZEBRequest.h"
#include "ZEBResCameraDetail.h"
#include "ZEBResponseData.h"
#include "ZEBSDKController.h"
#include "ZEBSocketV2.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace {
// Position of the stream-kind character in a relay play URL, counted from its end.
constexpr int kStreamKindFromEnd = 6;

// Every live process, for the question whether a recording is being stopped (GUI thread only).
QList<ZEBCamProcessV2*>& liveProcesses()
{
    static QList<ZEBCamProcessV2*> processes;
    return processes;
}
} // namespace

bool ZEBCamProcessV2::anyRecordStopping()
{
    for (const ZEBCamProcessV2* process : liveProcesses()) {
        if (process->isStoppingRecord())
            return true;
    }
    return false;
}

ZEBCamProcessV2::Timings& ZEBCamProcessV2::timings()
{
    static Timings t;
    return t;
}

ZEBCamProcessV2::ZEBCamProcessV2(const WId& ownerWinId, QObject* parent)
    : QObject(parent)
    , m_ownerWinId(static_cast<long>(ownerWinId))
{
    liveProcesses().append(this);
    // Under the names the signals declare, for queued connections and spies.
    static const bool registered = [] {
        qRegisterMetaType<ZEBCamProcessV2::eStreamState>("eStreamState");
        qRegisterMetaType<ZEBCamProcessV2::eStreamErr>("eStreamErr");
        qRegisterMetaType<ZEBSocBase>("ZEBSocBase");
        qRegisterMetaType<QPointer<ZEBGridUIStream>>("QPointer<ZEBGridUIStream>");
        return true;
    }();
    Q_UNUSED(registered);
    connect(this, &ZEBCamProcessV2::statusChanged, this, &ZEBCamProcessV2::slStatusChanged);
    connect(this, &ZEBCamProcessV2::streamRectChanged, this, &ZEBCamProcessV2::slStreamRectChanged);
    connect(this, &ZEBCamProcessV2::snRecordFinished, this, &ZEBCamProcessV2::slRecordFinished);
    connect(this, &ZEBCamProcessV2::snRecordFail, this, &ZEBCamProcessV2::slRecordFail);

    initGuard(m_apiGuard, &ZEBCamProcessV2::apiGuardFired);
    initGuard(m_viewerGuard, &ZEBCamProcessV2::viewerGuardFired);
    initGuard(m_batchGuard, &ZEBCamProcessV2::batchGuardFired);
    initGuard(m_dssGuard, &ZEBCamProcessV2::dssGuardFired);
    initGuard(m_loginGuard, &ZEBCamProcessV2::loginGuardFired);
    initGuard(m_playGuard, &ZEBCamProcessV2::playGuardFired);
    initGuard(m_retryTimer, &ZEBCamProcessV2::retryRelay);
    initGuard(m_recordStartWait, &ZEBCamProcessV2::recordStartWaitExpired);

    m_streamRect = new ZEBGridUIStream(nullptr);
    // Taking the id creates the native window the video is drawn into.
    m_streamWinId = static_cast<long>(m_streamRect->winId());
    emit streamRectChanged(m_streamRect);
}

ZEBCamProcessV2::~ZEBCamProcessV2()
{
    liveProcesses().removeOne(this);
    blockSignals(true);
    const bool playPending = bool(m_playOk);
    stopWaits();
    // Whatever the state, admitted or not, blank serial included.
    sendSocket(QJsonObject{{"type", "disconnect_viewer_v2"}, {"data", QJsonObject{{"cameras", QJsonArray{m_serial}}}}});

    // A camera change must not leave the device streaming into nothing; a running recording keeps
    // its stream until the recording ends.
    if (!isRecording()) {
        if (ZEBSDKController* controller = m_sdk.data()) {
            if (m_playHndle > 0) {
                controller->stopPlay(m_playHndle);
            } else if (playPending) {
                // A real play still under way is stopped as soon as it reports its handle. It may
                // have reported already, its report still queued for this process: the controller
                // knows it then. Listening first leaves no gap between the two.
                const long winId = m_streamWinId;
                auto once = std::make_shared<QMetaObject::Connection>();
                auto stopped = std::make_shared<bool>(false);
                *once = connect(controller, &ZEBSDKController::snCamPlayStreamOk, controller,
                                [controller, winId, once, stopped](long window, long handle) {
                                    if (window != winId)
                                        return;
                                    QObject::disconnect(*once);
                                    if (!*stopped) {
                                        *stopped = true;
                                        controller->stopPlay(handle);
                                    }
                                });
                if (const long started = controller->playHandleOf(winId)) {
                    QObject::disconnect(*once);
                    *stopped = true;
                    controller->stopPlay(started);
                }
            }
        }
    }
    if (m_dss) {
        // Later: this may run inside one of the controller's own signals.
        m_dss->disconnect(this);
        m_dss->deleteLater();
    }
    if (m_streamRect)
        m_streamRect->deleteLater();
}

void ZEBCamProcessV2::initGuard(QTimer& guard, void (ZEBCamProcessV2::*fired)())
{
    guard.setSingleShot(true);
    connect(&guard, &QTimer::timeout, this, fired);
}

void ZEBCamProcessV2::drop(QMetaObject::Connection& connection)
{
    if (connection)
        QObject::disconnect(connection);
    connection = QMetaObject::Connection();
}

// Forgets every answer still awaited and its guard.
void ZEBCamProcessV2::stopWaits()
{
    for (QTimer* guard : {&m_apiGuard, &m_viewerGuard, &m_batchGuard, &m_dssGuard, &m_loginGuard, &m_playGuard,
                          &m_retryTimer})
        guard->stop();
    for (QMetaObject::Connection* c : {&m_detailsReply, &m_viewerReply, &m_dssLinkReply, &m_loginOk, &m_loginFail,
                                       &m_playOk, &m_playFail, &m_frame})
        drop(*c);
}

ZEBSDKController* ZEBCamProcessV2::sdk()
{
    // Taken on first use: a process that never reaches the device does not start the SDK.
    if (!m_sdk)
        m_sdk = ZEBSDKController::instance();
    return m_sdk.data();
}

void ZEBCamProcessV2::sendSocket(const QJsonObject& json)
{
    if (QPointer<ZEBSocketV2> socket = ZEBSocketV2::instance())
        socket->slSendTextMsg(json, 0);
}

void ZEBCamProcessV2::logResult(const QString& result) const
{
    if (QPointer<ZEBConfigV2> config = ZEBConfigV2::instance())
        config->slLogWrite(QStringLiteral("[%1] -- cam[%2] result: %3").arg(QStringLiteral("API"), m_serial, result));
}

void ZEBCamProcessV2::setSerial(const QString& serial, bool offFlowDetails)
{
    if (serial == m_serial)
        return;
    m_serial = serial;
    // A new camera is a new opening: nothing of the last one's waits or failure carries over.
    stopWaits();
    m_err = NoError;
    m_viewerRetries = kViewerRetries;
    m_dssRetrySlots = kDssRetrySlots;
    if (!offFlowDetails)
        setStatus(FetchDetails);
    emit serialChanged(serial);
}

QString ZEBCamProcessV2::password() const
{
    QString plain;
    if (!ZEBCrypto::instance()->decrypt(m_password, ZEBApiSession::instance()->token(), plain))
        return QString();
    return plain;
}

void ZEBCamProcessV2::setStatus(eStreamState status)
{
    m_status = status;
    emit statusChanged(status);
}

void ZEBCamProcessV2::setErr(eStreamErr err)
{
    if (err == m_err)
        return;
    m_err = err;
    setStatus(Failed);
    emit errChanged(err);
}

bool ZEBCamProcessV2::serialMissing()
{
    if (!m_serial.trimmed().isEmpty())
        return false;
    // Nothing can be asked for a camera without a serial.
    setErr(NoPackage);
    return true;
}

void ZEBCamProcessV2::slStatusChanged(eStreamState status)
{
    switch (status) {
    case Idle:
        return;
    case FetchDetails:
        requestDetails();
        return;
    case CheckViewer:
        askViewer();
        return;
    case FetchDssLink:
        socketCallDss();
        return;
    case ChooseFlow:
        playFlow();
        return;
    case SdkLogin:
        sdkLogin();
        return;
    case SdkRealPlay:
        sdkRealPlay();
        return;
    case SwitchStream:
        sdkSwitch();
        return;
    case WaitFrame:
        waitFirstFrame();
        return;
    case Failed:
        emit snStreamFail(m_err);
        return;
    }
}

void ZEBCamProcessV2::slStreamRectChanged(QPointer<ZEBGridUIStream> streamRect)
{
    Q_UNUSED(streamRect);
}

int ZEBCamProcessV2::permission() const
{
    if (m_cameraPermission != 0)
        return m_cameraPermission;
    // The place permission is a 16-bit value; widening keeps its sign (-1 stays -1, the owner).
    return static_cast<int>(ZEBConfig::instance()->placePermission());
}

bool ZEBCamProcessV2::isOwnReply(const QString& sessionId) const
{
    return sessionId == QString::number(m_streamWinId);
}

// ---- stream details ----

void ZEBCamProcessV2::requestDetails()
{
    if (serialMissing())
        return;
    QPointer<ZEBConfigV2> config = ZEBConfigV2::instance();
    const bool serialList = config && config->useSerialList();
    const QJsonObject body = serialList ? ZEBApiBodies::specialStreamingInfoV2({m_serial})
                                        : ZEBApiBodies::streamingInfo({m_serial});
    ZEBRequest* request =
        ZEBApiSession::instance()->postJson(serialList ? urlSpecialStreamingInfoV2() : urlCameraStreamingInfo(), body);
    drop(m_detailsReply);
    m_detailsRequest = request;
    m_detailsReply = connect(request, &ZEBRequest::sendSignal, this, &ZEBCamProcessV2::slAPICallDetails);
    m_apiGuard.start(timings().apiGuardMs);
}

void ZEBCamProcessV2::apiGuardFired()
{
    // No answer in time counts as a failed one; the late answer reaches nothing.
    if (m_detailsReply)
        slAPICallDetails(QJsonObject(), 500);
}

void ZEBCamProcessV2::slAPICallDetails(QJsonObject obj, int statusCode)
{
    drop(m_detailsReply);
    m_apiGuard.stop();
    if (statusCode < 200 || statusCode > 299) {
        setErr(ConnectionLost);
        return;
    }
    ZEBResponseData<ZEBResCameraDetail> envelope(obj);
    const ZEBResCameraDetail* detail = envelope.first();
    if (!detail)
        setErr(ConnectionLost);
    else
        slAPIGetDetail(detail);
    envelope.deleteRecords();
}

void ZEBCamProcessV2::slAPIGetDetail(const ZEBResCameraDetail* camDetails)
{
    if (!camDetails) {
        setErr(ConnectionLost);
        return;
    }
    // The status comes first: the service leaves the channels, login and permission out of an
    // offline camera's detail, which is still an offline camera.
    if (camDetails->status != 1 || camDetails->serial != m_serial) {
        setErr(CameraOffline);
        logResult(QStringLiteral("API: %1").arg(QStringLiteral("status = 0")));
        return;
    }
    QPointer<ZEBConfigV2> config = ZEBConfigV2::instance();
    if (config && config->useSerialList())
        m_cameraPermission = camDetails->permission;

    // An online camera's detail without what opens it: nothing to open the camera with.
    if (!camDetails->livestreamInfo) {
        setErr(ConnectionLost);
        return;
    }
    if (!camDetails->livestreamInfo->isLivestream) {
        const int reason = camDetails->livestreamInfo->reasonCode;
        setErr(reason == 1 ? NoPackage : reason == 4 ? Unpaid : StorageExpired);
        logResult(QStringLiteral("API: %1").arg(QStringLiteral("reason_code = %1").arg(reason)));
        return;
    }
    if (!camDetails->account || !camDetails->channel) {
        setErr(ConnectionLost);
        return;
    }
    m_user = camDetails->account->username;
    m_deviceName = camDetails->name;
    m_password = camDetails->account->password;

    const ZEBResChannel& channel = *camDetails->channel.get();
    if (channel.listChannel.isEmpty()) {
        m_channels = QMap<int, QString>{{m_streamMode, QStringLiteral("HD")}};
        m_streamMode = 0;
    } else {
        m_channels.clear();
        for (const ZEBResStream& stream : channel.listChannel)
            m_channels.insert(stream.stream, stream.label);
        m_isAllowSwitch = channel.isSwitch;
        m_streamMode = channel.defaultChannel;
    }

    if (m_status == FetchDetails) {
        setStatus(CheckViewer);
        return;
    }
    // Fed by the grid: its one admission message is answered item by item.
    drop(m_viewerReply);
    if (QPointer<ZEBSocketV2> socket = ZEBSocketV2::instance())
        m_viewerReply = connect(socket, &ZEBSocketV2::snConnectViewerV3, this, &ZEBCamProcessV2::slConnectViewerV3);
    m_batchGuard.start(timings().batchGuardMs);
}

void ZEBCamProcessV2::batchGuardFired()
{
    // The grid's admission never brought this camera's item: the cell shows a retryable failure
    // instead of loading for ever.
    if (!m_viewerReply)
        return;
    drop(m_viewerReply);
    setErr(ConnectionLost);
}

// ---- viewer admission ----

void ZEBCamProcessV2::askViewer()
{
    if (serialMissing())
        return;
    const QJsonObject camera{{"serial", m_serial}, {"is_owner", permission() == -1}};
    const QJsonObject json{{"session_id", sessionId()},
                           {"type", ZEBSocketV2::typeConnectViewerV3},
                           {"data", QJsonObject{{"cameras", QJsonArray{camera}}}}};
    drop(m_viewerReply);
    if (QPointer<ZEBSocketV2> socket = ZEBSocketV2::instance())
        m_viewerReply = connect(socket, &ZEBSocketV2::snConnectViewerV3, this, &ZEBCamProcessV2::slConnectViewerV3);
    m_viewerGuard.start(timings().socketGuardMs);
    sendSocket(json);
}

void ZEBCamProcessV2::viewerGuardFired()
{
    if (m_viewerReply)
        slConnectViewerV3(sessionId(), false, ZEBSocBase());
}

void ZEBCamProcessV2::slConnectViewerV3(QString sessionId, bool result, ZEBSocBase data)
{
    const bool batchItem = sessionId == QLatin1String(kBatchSessionId) && data.serial() == m_serial;
    if (!isOwnReply(sessionId) && !batchItem)
        return;
    drop(m_viewerReply);
    m_viewerGuard.stop();
    m_batchGuard.stop();

    if (!result) {
        // No answer (or the socket gave the message up): go to the device without admission.
        setStatus(SdkLogin);
        return;
    }
    if (data.isAllow()) {
        m_dssUrlTemplate = decryptDssLink(data.dssLink(), ZEBApiSession::instance()->token());
        setStatus(ChooseFlow);
        return;
    }
    if (data.reason() == QLatin1String("error") && m_viewerRetries > 0) {
        --m_viewerRetries;
        setStatus(CheckViewer);
        return;
    }
    setErr(TooManyViewers);
}

// ---- relay link ----

void ZEBCamProcessV2::socketCallDss()
{
    if (serialMissing())
        return;
    const QJsonObject json{{"session_id", sessionId()},
                           {"type", ZEBSocketV2::typeGetDssLink},
                           {"data", QJsonObject{{"cameras", QJsonArray{m_serial.trimmed()}}}}};
    drop(m_dssLinkReply);
    if (QPointer<ZEBSocketV2> socket = ZEBSocketV2::instance())
        m_dssLinkReply = connect(socket, &ZEBSocketV2::snGetDssLink, this, &ZEBCamProcessV2::slGetDssLink);
    m_dssGuard.start(timings().socketGuardMs);
    sendSocket(json);
}

void ZEBCamProcessV2::dssGuardFired()
{
    if (m_dssLinkReply)
        slGetDssLink(sessionId(), false, ZEBSocBase());
}

void ZEBCamProcessV2::slGetDssLink(QString sessionId, bool result, ZEBSocBase data)
{
    if (!isOwnReply(sessionId))
        return;
    drop(m_dssLinkReply);
    m_dssGuard.stop();

    if (!result) {
        setErr(ConnectionLost);
        return;
    }
    m_dssUrlTemplate = decryptDssLink(data.dssLink(), ZEBApiSession::instance()->token());
    setStatus(ChooseFlow);
}

QString ZEBCamProcessV2::decryptDssLink(const QString& link, const QString& token)
{
    QString plain;
    if (link.isEmpty() || !ZEBCrypto::instance()->decrypt(link, token, plain))
        return QString();
    const QJsonObject object = QJsonDocument::fromJson(plain.toUtf8()).object();
    if (!object.contains(QLatin1String("play_url")))
        return QString();
    QString url = object.value(QLatin1String("play_url")).toString();
    // Too short to hold the stream digit: no relay way.
    if (url.size() < kStreamKindFromEnd)
        return QString();
    return url.replace(url.size() - kStreamKindFromEnd, 1, QStringLiteral("%1"));
}

QString ZEBCamProcessV2::dssUrlForStreamMode() const
{
    // The "%1" sits where the stream digit was, before the link's last five characters; filled by
    // position, since a link may hold other percent escapes.
    const int at = m_dssUrlTemplate.size() - kStreamKindFromEnd - 1;
    if (at < 0 || m_dssUrlTemplate.midRef(at, 2) != QLatin1String("%1"))
        return QString();
    return m_dssUrlTemplate.left(at) + QString::number(m_streamMode) + m_dssUrlTemplate.mid(at + 2);
}
