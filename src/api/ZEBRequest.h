#pragma once

#include <QJsonObject>
#include <QMap>
#include <QNetworkRequest>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

class QNetworkAccessManager;
class QNetworkReply;
class ZEBReplyBody;

// One call to the service's REST API. Made by ZEBApiSession, it sends at once and answers at most once
// on the GUI thread through sendSignal, then sendSignalHeader. Every call ends: a reply, a network
// failure, a refused redirect, a body over the size bound or the time-out; the object then deletes
// itself (later), so receivers connect with themselves as context and never keep the pointer beyond
// the answer.
class ZEBRequest : public QObject
{
    Q_OBJECT
public:
    using Headers = QMap<QString, QString>;

    // Takes the session headers once: later changes of token, licence or place do not touch this call.
    explicit ZEBRequest(const Headers& headers);
    ~ZEBRequest() override;

    void sendGet(const QString& url);
    void sendPost(const QString& url, const QByteArray& body);

    const Headers& headers() const { return m_headers; }
    // Forgets every receiver: the answer, when it comes, reaches nobody (a newer request replaced it).
    void dropReceivers();

    // A request for url (parsed leniently) with every header set in map order, TLS verified and
    // redirects left to the reply road.
    static QNetworkRequest buildRequest(const QString& url, const Headers& headers);
    // The body as the caller receives it: an object as is, an array as {"non_field_errors": [...]},
    // anything else as {"response": text}.
    static QJsonObject parseBody(const QByteArray& body);

signals:
    void sendSignal(QJsonObject obj, int statusCode);
    void sendSignalHeader(QMap<QString, QString> m_headers, QJsonObject obj, int statusCode);

public slots:
    void handleFinished(QNetworkReply* networkReply);

private:
    void send(QNetworkReply* reply);
    void followRedirect(QNetworkReply* reply, int status);
    void onTimeout();
    void deliver(const QJsonObject& obj, int status);
    void finish();

    Headers m_headers;
    QNetworkAccessManager* m_manager = nullptr;
    QPointer<QNetworkReply> m_reply;
    QPointer<ZEBReplyBody> m_body; // of m_reply
    QTimer m_deadline;
    int m_redirects = 0;
    bool m_done = false;
};

// The reply's "code_status": 1445 (company access lost) and 1447 (permission lost) go to the main
// window's API-error relay and are not delivered (false); anything else is delivered (true).
bool checkApiCodeStatus(const QJsonObject& reply);
