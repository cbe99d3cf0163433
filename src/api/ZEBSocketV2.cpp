#include "ZEBSocketV2.h"

#include "ZEBApiHooks.h"
#include "ZEBApiSession.h"
#include "ZEBApiTimings.h"
#include "ZEBApiUrls.h"
#include "ZEBConfigV2.h"
#include "ZEBInstallSettings.h"
#include "ZEBMachineIdentity.h"
#include "ZEBResLogin.h"
#include "ZEBResponseData.h"
#include "ZEBSettingsStore.h"
#include "ZEBSocketMessage.h"
#include "ZEBTlsTrust.h"

#include <QDebug>
#include <QJsonArray>
#include <QJsonDocument>
#include <QMap>

const QString ZEBSocketV2::typeConnectViewerV3 = QStringLiteral("connect_viewer_v3");
const QString ZEBSocketV2::typeGetDssLink = QStringLiteral("get_dss_link");
const QString ZEBSocketV2::typeNotificationInApp = QStringLiteral("notification_message_in_app");
const QString ZEBSocketV2::typeNotification = QStringLiteral("notification_message");
const QString ZEBSocketV2::typeVerifyMessage = QStringLiteral("verify_message_status");
const QString ZEBSocketV2::sessionVerify = QStringLiteral("1234");

namespace {
const char* const kTag = "WSK";
const QString kMask = QStringLiteral("***");

QJsonValue maskValue(const QJsonValue& value);

QJsonObject maskObject(QJsonObject json)
{
    for (auto it = json.begin(); it != json.end(); ++it) {
        if (it.key() == QLatin1String("socket_token") || it.key() == QLatin1String("dss_link")
            || it.key() == QLatin1String("token"))
            it.value() = kMask;
        else
            it.value() = maskValue(it.value());
    }
    return json;
}

QJsonValue maskValue(const QJsonValue& value)
{
    if (value.isObject())
        return maskObject(value.toObject());
    if (value.isArray()) {
        QJsonArray out;
        for (const QJsonValue& v : value.toArray())
            out.append(maskValue(v));
        return out;
    }
    return value;
}
} // namespace

QPointer<ZEBSocketV2> ZEBSocketV2::instance()
{
    static QPointer<ZEBSocketV2> s_instance;
    if (s_instance.isNull())
        s_instance = new ZEBSocketV2();
    return s_instance;
}

ZEBSocketV2::ZEBSocketV2()
    : m_webSocket(QString(), QWebSocketProtocol::Version13)
{
    m_pingTimer.setInterval(m_pingInterval * ZEBApiTimings::socketSecondMs());
    m_reconnectTimer.setInterval(ZEBApiTimings::socketReconnectMs());
    m_infoRetryTimer.setSingleShot(true);
    m_attemptTimer.setSingleShot(true);
    // Qt reads a message whole before handing it on: a larger one ends the connection instead.
    m_webSocket.setMaxAllowedIncomingMessageSize(ZEBApiTimings::kMaxSocketMessageBytes);
    m_webSocket.setMaxAllowedIncomingFrameSize(ZEBApiTimings::kMaxSocketMessageBytes);
    connect(&m_webSocket, &QWebSocket::connected, this, &ZEBSocketV2::slWSKConnected);
    connect(&m_webSocket, &QWebSocket::disconnected, this, &ZEBSocketV2::slWSKDisconnected);
    connect(&m_webSocket, QOverload<QAbstractSocket::SocketError>::of(&QWebSocket::error), this,
            &ZEBSocketV2::slWSKError);
    connect(&m_webSocket, &QWebSocket::textMessageReceived, this, &ZEBSocketV2::slWSKMessReceive);
    connect(&m_webSocket, &QWebSocket::pong, this, &ZEBSocketV2::slWSKPong);
    connect(&m_pingTimer, &QTimer::timeout, this, &ZEBSocketV2::slTmerPingTimeOut);
    connect(&m_reconnectTimer, &QTimer::timeout, this, &ZEBSocketV2::slTmerReconnectTimeOut);
    connect(&m_infoRetryTimer, &QTimer::timeout, this, &ZEBSocketV2::slGetSocketInfo);
    connect(&m_attemptTimer, &QTimer::timeout, this, &ZEBSocketV2::slTmerAttemptTimeOut);
    connect(&m_handshakeLimit, &ZEBSocketHandshakeLimit::overBound, this,
            [this]() { abandonAttempt(QStringLiteral("reply too large")); });
}

void ZEBSocketV2::log(const QString& line) const
{
    if (auto config = ZEBConfigV2::instance())
        config->slLogWrite(line);
}

QString ZEBSocketV2::masked(const QJsonObject& json)
{
    return QString::fromUtf8(QJsonDocument(maskObject(json)).toJson(QJsonDocument::Compact));
}

void ZEBSocketV2::slGetSocketInfo()
{
    log(QStringLiteral("STT call ZEBSocketV2::slGetSocketInfo"));
    m_infoRetryTimer.stop();
    ZEBRequest* request = m_infoRequest.replace(ZEBApiSession::instance()->postMap(urlSocketInfo(), {}));
    connect(request, &ZEBRequest::sendSignal, this, &ZEBSocketV2::onSocketInfo);
}

void ZEBSocketV2::onSocketInfo(const QJsonObject& reply, int status)
{
    log(QStringLiteral("STT ZEBSocketV2::slGetSocketInfo %1").arg(masked(reply)));
    if (status >= 200 && status <= 299) {
        ZEBResponseData<ZEBResSocketInfo> envelope(reply);
        const ZEBResSocketInfo* info = envelope.first();
        if (envelope.result && info && !socketUrlAllowed(info->socketUrl)) {
            // The socket token would go out in clear: asked again later, like a failed reply.
            log(QStringLiteral("[%1] -- refused url[%2]")
                    .arg(QLatin1String(kTag), info->socketUrl));
        } else if (envelope.result && info) {
            // Zero or negative: the default, not whatever an earlier session was given.
            m_pingInterval = info->pingInterval > 0 ? qMin(info->pingInterval, ZEBApiTimings::kMaxSocketPingSeconds)
                                                    : ZEBApiTimings::kSocketPingMs / 1000;
            m_pingTimer.setInterval(m_pingInterval * ZEBApiTimings::socketSecondMs());
            m_reconnectTimer.setInterval(ZEBApiTimings::socketReconnectMs());
            m_socketUrl = info->socketUrl;
            m_socketToken = info->socketToken;
            envelope.deleteRecords();
            slGenNetSocket();
            slConnect();
            return;
        }
        envelope.deleteRecords();
    }
    // Asked again while signed in, but after a pause: a service that keeps failing is not hammered.
    const auto& loggedIn = ZEBApiHooks::instance().isLoggedIn;
    if (loggedIn && loggedIn())
        m_infoRetryTimer.start(ZEBApiTimings::socketInfoRetryMs());
}

bool ZEBSocketV2::socketUrlAllowed(const QString& url)
{
    const QString scheme = QUrl(url, QUrl::TolerantMode).scheme().toLower();
    const bool serviceTls = QUrl(ZEBInstallSettings::baseUrl()).scheme().toLower() == QLatin1String("https");
    return scheme == QLatin1String("wss") || (scheme == QLatin1String("ws") && !serviceTls);
}

void ZEBSocketV2::slGenNetSocket()
{
    if (m_socketToken.isEmpty() || m_socketUrl.isEmpty())
        return;
    QMap<QString, QString> headers;
    headers.insert(QStringLiteral("device-token"), machineId());
    headers.insert(QStringLiteral("platform"), QStringLiteral("desktop"));
    headers.insert(QStringLiteral("token"), m_socketToken);
    headers.insert(QStringLiteral("username"),
                   ZEBSettingsStore::instance()->stringValue(QStringLiteral("PHONE"), QString()));
    m_request = QNetworkRequest(QUrl(m_socketUrl, QUrl::TolerantMode));
    for (auto it = headers.constBegin(); it != headers.constEnd(); ++it)
        m_request.setRawHeader(it.key().toUtf8(), it.value().toUtf8());
    log(QStringLiteral("[%1] -- token[%2]").arg(QLatin1String(kTag), kMask));
    log(QStringLiteral("[%1] -- device-token[%2]").arg(QLatin1String(kTag), headers.value(QStringLiteral("device-token"))));
    log(QStringLiteral("[%1] -- url[%2]").arg(QLatin1String(kTag), m_socketUrl));
}

void ZEBSocketV2::slConnect()
{
    if (m_socketToken.isEmpty() || m_socketUrl.isEmpty())
        return;
    // The installation's trust as of now (the CA bundle setting may change between sessions).
    m_webSocket.setSslConfiguration(ZEBTlsTrust::configuration());
    m_readBound.stop();
    // Until connected, Qt reads only a little ahead of its handshake parser: a line that never ends
    // stalls there (until the time limit) instead of growing and being scanned again on every read.
    m_webSocket.setReadBufferSize(ZEBApiTimings::kSocketHandshakeReadBytes);
    m_attemptTimer.start(ZEBApiTimings::socketAttemptMs());
    m_webSocket.open(m_request);
    m_handshakeLimit.watch(m_webSocket, ZEBApiTimings::kMaxSocketHandshakeBytes);
}

void ZEBSocketV2::abandonAttempt(const QString& reason)
{
    m_attemptTimer.stop();
    m_handshakeLimit.stop();
    if (isConnected())
        return;
    log(QStringLiteral("[%1] -- not connected[%2]").arg(QLatin1String(kTag), reason));
    if (m_webSocket.state() != QAbstractSocket::UnconnectedState)
        m_webSocket.abort();
    scheduleReconnect();
}

void ZEBSocketV2::scheduleReconnect()
{
    m_pingTimer.stop();
    if (!m_reconnectTimer.isActive() && !m_socketUrl.isEmpty())
        m_reconnectTimer.start();
}

void ZEBSocketV2::slDisconnect()
{
    // Whatever the state: nothing of this session may be sent, retried or reopened in the next one.
    ++m_session;
    m_infoRequest.drop();
    m_infoRetryTimer.stop();
    m_pingTimer.stop();
    m_reconnectTimer.stop();
    m_attemptTimer.stop();
    m_handshakeLimit.stop();
    m_readBound.stop();
    m_socketToken.clear();
    m_socketUrl.clear();
    m_request = QNetworkRequest();
    if (m_webSocket.state() == QAbstractSocket::ConnectedState)
        m_webSocket.close(QWebSocketProtocol::CloseCodeNormal, QString());
    else if (m_webSocket.state() != QAbstractSocket::UnconnectedState)
        m_webSocket.abort();
}

void ZEBSocketV2::slWSKConnected()
{
    m_reconnectTimer.stop();
    m_attemptTimer.stop();
    m_handshakeLimit.stop();
    // A flood of small messages is taken a read's bound at a time, so the window keeps answering; a
    // message up to its own bound still comes through whole.
    m_readBound.watch(m_webSocket, ZEBApiTimings::kSocketReadBytes,
                      ZEBApiTimings::kMaxSocketMessageBytes + ZEBApiTimings::kMaxSocketFrameHeadBytes);
    m_pingTimer.start();
    log(QStringLiteral("[%1] -- slWSKConnected").arg(QLatin1String(kTag)));
}

void ZEBSocketV2::slWSKDisconnected()
{
    log(QStringLiteral("[%1] -- slWSKDisconnected").arg(QLatin1String(kTag)));
    // Closed by us over a message too large: the service did not mean to close, so it is reopened as
    // after an error.
    if (m_webSocket.closeCode() == QWebSocketProtocol::CloseCodeTooMuchData)
        scheduleReconnect();
}

void ZEBSocketV2::slWSKError(QAbstractSocket::SocketError error)
{
    qDebug() << "WSK error" << error;
    m_attemptTimer.stop();
    m_handshakeLimit.stop();
    scheduleReconnect();
}

void ZEBSocketV2::slWSKPong(qulonglong elapsedTime, QByteArray payload)
{
    Q_UNUSED(payload)
    qDebug() << "WSK pong" << elapsedTime;
}

void ZEBSocketV2::slTmerPingTimeOut()
{
    m_webSocket.ping(QByteArray());
}

void ZEBSocketV2::slTmerReconnectTimeOut()
{
    // An opening under way ends by its own time limit: reopening over it would cut it short and, when
    // the service had already taken it, leave the service two connections of one client.
    if (m_attemptTimer.isActive())
        return;
    slConnect();
}

void ZEBSocketV2::slTmerAttemptTimeOut()
{
    abandonAttempt(QStringLiteral("timed out"));
}
