/*
 * Accepts WebSocket clients, checks their opening headers against a session and answers their JSON
 * messages from the scenario behind the API object. listen binds the server, onNewConnection sorts
 * each opening into accepted or refused, and accepted sockets join m_clients, which push,
 * closeClients and dropClients walk. The session's plain token is kept on the socket itself, so
 * onMessage can build relay links for the right session. Openings and messages go into an event
 * list with its own mutex, apart from the connection state.
 */
#include "ZEBFakeSocketServer.h"

#include "ZEBFakeApi.h"
#include "ZEBFakePatience.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QMutexLocker>
#include <QNetworkRequest>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QWebSocket>
#include <QWebSocketServer>

#include <chrono>

namespace {
const char* const kHeaders[] = {"device-token", "platform", "token", "username"};
}

ZEBFakeSocketServer::ZEBFakeSocketServer(ZEBFakeApi* api, QObject* parent)
    : QObject(parent)
    , m_api(api)
{
}

// The server object, its mode and its certificate are set up by the first call only; a call after
// close merely binds again, whatever tls and the PEM data then say.
QString ZEBFakeSocketServer::listen(bool tls, const QByteArray& certPem, const QByteArray& keyPem,
                                    const QString& restBaseUrl)
{
    m_tls = tls;
    if (!m_server) {
        m_server = new QWebSocketServer(QStringLiteral("eklv-fake-service"),
                                        tls ? QWebSocketServer::SecureMode : QWebSocketServer::NonSecureMode, this);
        if (tls) {
            QSslConfiguration config = QSslConfiguration::defaultConfiguration();
            config.setLocalCertificate(QSslCertificate(certPem, QSsl::Pem));
            config.setPrivateKey(QSslKey(keyPem, QSsl::Ec, QSsl::Pem));
            // QSslKey must be told the algorithm and gives a null key when the PEM holds another
            // kind, so EC is tried first and RSA second.
            if (config.privateKey().isNull())
                config.setPrivateKey(QSslKey(keyPem, QSsl::Rsa, QSsl::Pem));
            config.setPeerVerifyMode(QSslSocket::VerifyNone);
            m_server->setSslConfiguration(config);
        }
        // Qt's own 10 s for the opening request would drop a starved client's late one.
        m_server->setHandshakeTimeout(std::chrono::seconds(ZEBFakePatience::kSeconds));
        connect(m_server, &QWebSocketServer::newConnection, this, &ZEBFakeSocketServer::onNewConnection);
    }
    // m_port is 0 at first, which lets the system choose; the chosen number is stored and asked
    // for again by later binds.
    if (!m_server->listen(QHostAddress::LocalHost, m_port))
        return QString();
    m_port = m_server->serverPort();
    m_restBaseUrl = restBaseUrl;
    return QStringLiteral("%1://127.0.0.1:%2/ws/").arg(tls ? "wss" : "ws").arg(m_port);
}

void ZEBFakeSocketServer::close()
{
    dropClients();
    if (m_server)
        m_server->close();
}

QList<ZEBFakeSocketEvent> ZEBFakeSocketServer::events() const
{
    QMutexLocker lock(&m_mutex);
    return m_events;
}

void ZEBFakeSocketServer::clearEvents()
{
    QMutexLocker lock(&m_mutex);
    m_events.clear();
}

void ZEBFakeSocketServer::record(const ZEBFakeSocketEvent& event)
{
    QMutexLocker lock(&m_mutex);
    m_events.append(event);
}

int ZEBFakeSocketServer::clientCount() const
{
    return m_clients.size();
}

void ZEBFakeSocketServer::push(const QJsonObject& json)
{
    const QString text = QString::fromUtf8(QJsonDocument(json).toJson(QJsonDocument::Compact));
    for (QWebSocket* client : qAsConst(m_clients))
        client->sendTextMessage(text);
}

void ZEBFakeSocketServer::closeClients()
{
    for (QWebSocket* client : qAsConst(m_clients))
        client->close(QWebSocketProtocol::CloseCodeNormal);
}

void ZEBFakeSocketServer::dropClients()
{
    // abort can emit disconnected at once, and that handler removes the socket from m_clients, so
    // the loop walks a copy.
    const QList<QWebSocket*> clients = m_clients;
    for (QWebSocket* client : clients)
        client->abort();
}

void ZEBFakeSocketServer::setDown(bool down)
{
    if (!m_server)
        return;
    if (down) {
        // Stops listening before the cut, so a client that reconnects at once is refused rather
        // than let in.
        m_server->close();
        dropClients();
    } else if (!m_server->isListening()) {
        m_server->listen(QHostAddress::LocalHost, m_port);
    }
}

void ZEBFakeSocketServer::onNewConnection()
{
    while (QWebSocket* client = m_server->nextPendingConnection()) {
        client->setParent(this);
        const QNetworkRequest request = client->request();
        ZEBFakeSocketEvent event;
        for (const QByteArray& name : request.rawHeaderList())
            event.headers.append({name, request.rawHeader(name)});
        bool complete = true;
        for (const char* name : kHeaders)
            complete = complete && !request.rawHeader(name).isEmpty();
        // A missing header leaves the token null and so ends in the same refusal as a token the
        // API returns null for.
        const QString plainToken =
            complete ? m_api->sessionOfSocketToken(QString::fromUtf8(request.rawHeader("token"))) : QString();
        if (plainToken.isNull() || request.rawHeader("platform") != "desktop") {
            event.kind = QStringLiteral("refused");
            record(event);
            // The handshake is already done here, so a refused client first sees a successful
            // opening and then close code 1008. It never enters m_clients, so push and clientCount
            // leave it out.
            client->close(QWebSocketProtocol::CloseCodePolicyViolated, QStringLiteral("not authorised"));
            connect(client, &QWebSocket::disconnected, client, &QObject::deleteLater);
            continue;
        }
        event.kind = QStringLiteral("open");
        record(event);
        client->setProperty("plainToken", plainToken);
        m_clients.append(client);
        connect(client, &QWebSocket::textMessageReceived, this, &ZEBFakeSocketServer::onMessage);
        connect(client, &QWebSocket::disconnected, this, [this, client]() {
            m_clients.removeAll(client);
            client->deleteLater();
        });
    }
}

void ZEBFakeSocketServer::onMessage(const QString& text)
{
    auto* client = qobject_cast<QWebSocket*>(sender());
    if (!client)
        return;
    const QJsonObject json = QJsonDocument::fromJson(text.toUtf8()).object();
    // Recorded before the answer goes out, so a test that holds the reply finds the message in the
    // events. Text that is not a JSON object is recorded as an empty one and gets no reply.
    record(ZEBFakeSocketEvent{QStringLiteral("message"), {}, json});
    const QString type = json.value(QLatin1String("type")).toString();
    const QString plainToken = client->property("plainToken").toString();
    QJsonObject reply;
    if (type == QLatin1String("connect_viewer_v3"))
        reply = admission(json, plainToken);
    else if (type == QLatin1String("get_dss_link"))
        reply = relayLinks(json, plainToken);
    if (!reply.isEmpty())
        client->sendTextMessage(QString::fromUtf8(QJsonDocument(reply).toJson(QJsonDocument::Compact)));
}

QJsonObject ZEBFakeSocketServer::admission(const QJsonObject& request, const QString& plainToken) const
{
    QJsonArray items;
    bool failed = false;
    const QJsonArray cameras = request.value("data").toObject().value("cameras").toArray();
    for (const QJsonValue& c : cameras) {
        const QString serial = c.toObject().value("serial").toString();
        const QJsonObject camera = m_api->camera(serial);
        // A serial the scenario lacks counts as refused, a camera without an "admission" value as
        // allowed.
        const QString mode = camera.isEmpty() ? QStringLiteral("refuse") : camera.value("admission").toString("allow");
        QJsonObject item{{"serial", serial}, {"is_allow", false}, {"reason", ""}, {"dss_link", ""}};
        if (mode == QLatin1String("fail")) {
            // One failing camera spoils the whole reply: with A on "allow" and B on "fail", result
            // is false and data is empty, although A's item was built. A refusal alone leaves
            // result true.
            failed = true;
        } else if (mode == QLatin1String("refuse")) {
            item["reason"] = camera.isEmpty() ? QStringLiteral("camera not found")
                                              : camera.value("admission_reason").toString(QStringLiteral("refused"));
        } else {
            item["is_allow"] = true;
            if (mode == QLatin1String("allow"))
                item["dss_link"] = m_api->relayLink(serial, plainToken, m_restBaseUrl);
        }
        items.append(item);
    }
    return QJsonObject{{"session_id", request.value("session_id")},
                       {"type", request.value("type")},
                       {"result", !failed},
                       {"errors", failed ? QStringLiteral("admission failed") : QString()},
                       {"data", failed ? QJsonArray() : items}};
}

// Unlike admission, takes the cameras as bare serial strings and ignores their admission mode.
// Unknown serials are left out: ["A", "X"] with only A known gives one item and result true, while
// ["X"] gives result false.
QJsonObject ZEBFakeSocketServer::relayLinks(const QJsonObject& request, const QString& plainToken) const
{
    QJsonArray items;
    const QJsonArray cameras = request.value("data").toObject().value("cameras").toArray();
    for (const QJsonValue& c : cameras) {
        const QString serial = c.toString();
        if (!m_api->camera(serial).isEmpty())
            items.append(QJsonObject{{"serial", serial}, {"dss_link", m_api->relayLink(serial, plainToken, m_restBaseUrl)}});
    }
    return QJsonObject{{"session_id", request.value("session_id")},
                       {"type", request.value("type")},
                       {"result", !items.isEmpty()},
                       {"errors", ""},
                       {"data", items}};
}
