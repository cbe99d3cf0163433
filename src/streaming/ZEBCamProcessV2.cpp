#include "ZEBCamProcessV2.h"

#include "FramelessWindow.h"
#include "ZEBApiSession.h"
#include "ZEBConfig.h"
#include "ZEBCrypto.h"

#include <QJsonDocument>

namespace {
// Position of the stream-kind character in a relay play URL, counted from its end.
constexpr int kStreamKindFromEnd = 6;
}

ZEBCamProcessV2::ZEBCamProcessV2(const WId& ownerWinId, QObject* parent)
    : QObject(parent)
    , m_ownerWinId(static_cast<long>(ownerWinId))
{
    // Under the names the signals declare, for queued connections and spies.
    static const bool registered = [] {
        qRegisterMetaType<ZEBCamProcessV2::eStreamState>("eStreamState");
        qRegisterMetaType<ZEBCamProcessV2::eStreamErr>("eStreamErr");
        qRegisterMetaType<ZEBSocBase>("ZEBSocBase");
        return true;
    }();
    Q_UNUSED(registered);
    connect(this, &ZEBCamProcessV2::statusChanged, this, &ZEBCamProcessV2::slStatusChanged);
    connect(this, &ZEBCamProcessV2::snRecordFinished, this, &ZEBCamProcessV2::slRecordFinished);
    connect(this, &ZEBCamProcessV2::snRecordFail, this, &ZEBCamProcessV2::slRecordFail);

    m_streamRect = new ZEBGridUIStream(nullptr);
    // Taking the id creates the native window the video is drawn into.
    m_streamWinId = static_cast<long>(m_streamRect->winId());
    emit streamRectChanged(m_streamRect);
}

ZEBCamProcessV2::~ZEBCamProcessV2()
{
    blockSignals(true);
    // "disconnect_viewer_v2" is sent from here once the WebSocket client exists.
    if (m_streamRect)
        m_streamRect->deleteLater();
}

void ZEBCamProcessV2::setSerial(const QString& serial, bool offFlowDetails)
{
    if (serial == m_serial)
        return;
    m_serial = serial;
    if (!offFlowDetails)
        setStatus(FetchDetails);
    emit serialChanged(serial);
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

void ZEBCamProcessV2::slStatusChanged(eStreamState status)
{
    switch (status) {
    case Failed:
        emit snStreamFail(m_err);
        return;
    case Idle:
        return;
    case ChooseFlow:
        break;
    case WaitFrame:
        if (!m_dssUrlTemplate.isEmpty())
            break; // the relay way needs no serial from here on
        Q_FALLTHROUGH();
    default:
        // Nothing can be asked for a camera without a serial.
        if (m_serial.trimmed().isEmpty()) {
            setErr(NoPackage);
            return;
        }
        break;
    }
    // The work of each state (details request, admission and relay-link messages, device login and
    // play, first frame) is started here by the REST, WebSocket and device flows.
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

void ZEBCamProcessV2::slConnectViewerV3(QString sessionId, bool result, ZEBSocBase data)
{
    const bool batchItem = sessionId == QLatin1String(kBatchSessionId) && data.serial() == m_serial;
    if (!isOwnReply(sessionId) && !batchItem)
        return;
    disconnect(m_viewerReply);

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

void ZEBCamProcessV2::slGetDssLink(QString sessionId, bool result, ZEBSocBase data)
{
    if (!isOwnReply(sessionId))
        return;
    disconnect(m_dssLinkReply);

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
    if (url.size() < kStreamKindFromEnd)
        return QString();
    return url.replace(url.size() - kStreamKindFromEnd, 1, QStringLiteral("%1"));
}

void ZEBCamProcessV2::slRecordFinished(QJsonObject json)
{
    // The moment row and the toast about the saved recording (company id "ZAV", so that clicking it
    // switches neither company nor place) come first, once the moment store and the toast window
    // are reached from here.
    Q_UNUSED(json);
    finishAfterRecording();
}

void ZEBCamProcessV2::slRecordFail()
{
    // The notice that the recording was not saved comes first once the toast window exists.
    finishAfterRecording();
}

void ZEBCamProcessV2::finishAfterRecording()
{
    // Exit and sign-out waited for this recording to end; they go on from here.
    switch (ZEBConfig::instance()->stopReason()) {
    case ZEBConfig::StopByExit:
        if (FramelessWindow* window = FramelessWindow::existing())
            window->close();
        break;
    case ZEBConfig::StopByLogout:
        if (FramelessWindow* window = FramelessWindow::existing())
            window->backToLogin();
        break;
    case ZEBConfig::StopByPageChange:
        break;
    }
}
