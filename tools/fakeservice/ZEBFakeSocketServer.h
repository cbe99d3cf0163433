#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QMutex>
#include <QObject>
#include <QString>

class QWebSocket;
class QWebSocketServer;
class ZEBFakeApi;

// What the WebSocket side saw: an accepted or refused opening (with its headers) or a received message.
struct ZEBFakeSocketEvent
{
    QString kind; // "open", "refused", "message"
    QList<QPair<QByteArray, QByteArray>> headers; // of the opening request, in the order sent
    QJsonObject message;
};

// The service's WebSocket side on 127.0.0.1 (ws, or wss with the service's certificate). Checks the
// four identification headers and the socket token of a session, answers viewer admission per camera as
// the scenario's "admission" says ("allow" with a protected relay link, "allow_plain" without one,
// "refuse" with "admission_reason", "fail" for a failed reply), answers relay-link requests and takes
// the other client messages in silence. Runs on a thread of its own; every public call may come from
// any thread.
class ZEBFakeSocketServer : public QObject
{
    Q_OBJECT
public:
    ZEBFakeSocketServer(ZEBFakeApi* api, QObject* parent = nullptr);

    QList<ZEBFakeSocketEvent> events() const;
    void clearEvents();

public slots:
    // Listens on an ephemeral port (the same one again after setDown(false)); the URL, empty on failure.
    // restBaseUrl: the listener that serves the relay streams.
    QString listen(bool tls, const QByteArray& certPem, const QByteArray& keyPem, const QString& restBaseUrl);
    void close();
    // Sends the object to every open connection.
    void push(const QJsonObject& json);
    // Close frame 1000 to every connection: a clean end.
    void closeClients();
    // Cuts every connection without a close frame.
    void dropClients();
    // Down: connections are cut and new ones refused until it is up again.
    void setDown(bool down);
    int clientCount() const;

private slots:
    void onNewConnection();
    void onMessage(const QString& text);

private:
    QJsonObject admission(const QJsonObject& request, const QString& plainToken) const;
    QJsonObject relayLinks(const QJsonObject& request, const QString& plainToken) const;
    void record(const ZEBFakeSocketEvent& event);

    ZEBFakeApi* m_api;
    QWebSocketServer* m_server = nullptr;
    QList<QWebSocket*> m_clients;
    bool m_tls = false;
    quint16 m_port = 0;
    QString m_restBaseUrl; // serves the relay links' streams
    mutable QMutex m_mutex; // m_events
    QList<ZEBFakeSocketEvent> m_events;
};
