#pragma once

#include "ZEBLatestRequest.h"
#include "ZEBResPayLoad.h"
#include "ZEBSocBase.h"
#include "ZEBSocketHandshakeLimit.h"
#include "ZEBSocketReadBound.h"

#include <QJsonObject>
#include <QList>
#include <QNetworkRequest>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QWebSocket>

// The one WebSocket channel to the service, for the life of the program. Asks for its address and token
// over REST, opens the socket with four identification headers, pings the service and reopens the socket
// after an error or after an opening that did not connect in time or brought too large a reply (a clean
// close by the service is left closed). Messages sent while the socket is down are retried; viewer
// admission and relay-link requests that are given up are answered locally with a failed reply so that
// their sender stops waiting. GUI thread only.
//
// What the windows above must do (show a toast, a notice, a lost-permission page) leaves through the
// signals; the main window connects them.
class ZEBSocketV2 : public QObject
{
    Q_OBJECT
public:
    static QPointer<ZEBSocketV2> instance();

    static const QString typeConnectViewerV3;
    static const QString typeGetDssLink;
    static const QString typeNotificationInApp;
    static const QString typeNotification;
    static const QString typeVerifyMessage;
    // A message given up at this retry (the fifth try) is dropped.
    static constexpr int kMaxRetry = 4;
    // Session id of the read receipt and of the whole-grid admission.
    static const QString sessionVerify;

    int pingIntervalMs() const { return m_pingTimer.interval(); }
    bool isPinging() const { return m_pingTimer.isActive(); }
    bool isReconnecting() const { return m_reconnectTimer.isActive(); }
    bool isConnected() const { return m_webSocket.state() == QAbstractSocket::ConnectedState; }
    QString socketUrl() const { return m_socketUrl; }
    // The channel itself, for tests that watch its frames.
    QWebSocket* webSocket() { return &m_webSocket; }

signals:
    void snConnectViewerV3(QString sessionId, bool result, ZEBSocBase data);
    void snGetDssLink(QString sessionId, bool result, ZEBSocBase data);
    // A pushed notification: its first payload.
    void snPushNotification(ZEBResPayLoad payload);
    // A place, company or camera permission withdrawn: the whole message, unchanged.
    void snPermissionDenied(QJsonObject json);
    // An in-app notice (types 3000 to 3999) to show; its answer goes back through verify_message.
    void snNoticeInApp(ZEBSocBase item);

public slots:
    void slGetSocketInfo();
    void slGenNetSocket();
    void slConnect();
    void slDisconnect();
    void slSendTextMsg(QJsonObject json, int retry = 0);
    void slWSKMessReceive(QString mess);
    void slConnectViewerV3(QList<ZEBSocBase> data, bool result, QString sessionId);
    void slGetDssLink(QList<ZEBSocBase> data, bool result, QString sessionId);
    void slNotificationMsgInApp(QList<ZEBSocBase> data, bool result, QString sessionId);
    void slNotificationMessage(QJsonObject json);
    void verify_message(QString id, bool is_read);
    void s_Permission_denied(QJsonObject json);

private slots:
    void slWSKConnected();
    void slWSKDisconnected();
    void slWSKError(QAbstractSocket::SocketError error);
    void slWSKPong(qulonglong elapsedTime, QByteArray payload);
    void slTmerPingTimeOut();
    void slTmerReconnectTimeOut();
    void slTmerAttemptTimeOut();

private:
    ZEBSocketV2();
    void onSocketInfo(const QJsonObject& reply, int status);
    // Ends an opening that has not connected and goes on as after an error.
    void abandonAttempt(const QString& reason);
    // The reconnect rule: no pings, the socket reopened every reconnect period.
    void scheduleReconnect();
    // wss, or ws while the service itself is plain http.
    static bool socketUrlAllowed(const QString& url);
    void log(const QString& line) const;
    // The text for a log line: the socket token and relay links masked.
    static QString masked(const QJsonObject& json);

    QWebSocket m_webSocket;
    QTimer m_pingTimer;
    int m_pingInterval = 30;
    QTimer m_reconnectTimer;
    // Runs while an opening is under way.
    QTimer m_attemptTimer;
    ZEBSocketHandshakeLimit m_handshakeLimit;
    ZEBSocketReadBound m_readBound;
    QTimer m_infoRetryTimer;
    QNetworkRequest m_request;
    QString m_socketUrl;
    QString m_socketToken;
    ZEBLatestRequest m_infoRequest;
    // Bumped when the channel is closed for good: resends and staggered replies of an older session
    // find it changed and do nothing.
    quint64 m_session = 0;
};
