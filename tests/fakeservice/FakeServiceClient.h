/*
 * Sends a request, runs a local event loop until the reply finishes or the wait ends, and returns
 * the result as plain values. post() and get() both go through send(), which applies the token,
 * license and TLS settings made beforehand; rawGetStatus() uses a socket of its own and none of
 * that state. EklvTest::kWaitMs must be declared before this header is included.
 */
#pragma once

#include <QElapsedTimer>
#include <QEventLoop>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSslConfiguration>
#include <QTcpSocket>
#include <QTimer>

// Calls the local service the way the client does (its session headers, one JSON object as the body)
// and waits for the answer; for tests only.
struct FakeServiceAnswer
{
    // Stays 0 when no HTTP status arrived, for instance when the connection failed.
    int status = 0;
    QNetworkReply::NetworkError error = QNetworkReply::NoError;
    QByteArray body;
    // Empty when the body is not a JSON object, so tests that need the raw answer look at body.
    QJsonObject json;
    qint64 elapsedMs = 0;
};

class FakeServiceClient
{
public:
    static constexpr int kWaitMs = EklvTest::kWaitMs;

    explicit FakeServiceClient(const QString& baseUrl)
        : m_baseUrl(baseUrl)
    {
    }

    void setSslConfiguration(const QSslConfiguration& config)
    {
        m_ssl = config;
        m_hasSsl = true;
    }
    void setToken(const QString& token) { m_token = token; }
    void setLicense(const QString& license) { m_license = license; }

    FakeServiceAnswer post(const QString& path, const QJsonObject& body) { return send("POST", path, body); }
    FakeServiceAnswer get(const QString& path) { return send("GET", path, {}); }

    FakeServiceAnswer send(const QByteArray& verb, const QString& path, const QJsonObject& body)
    {
        QNetworkRequest request(QUrl(m_baseUrl + path));
        // The word "Token " is put in front only when there is a token.
        request.setRawHeader("Authorization", m_token.isEmpty() ? QByteArray() : "Token " + m_token.toUtf8());
        request.setRawHeader("Content-Type", "application/json");
        request.setRawHeader("device-platform", "desktop");
        request.setRawHeader("device-platfrom", "desktop");
        request.setRawHeader("gis", "");
        request.setRawHeader("language", "vi");
        request.setRawHeader("license", m_license.toUtf8());
        request.setRawHeader("package", "com.eklv.camera.desktop");
        request.setRawHeader("placeID", "");
        request.setRawHeader("version", "1.4.0");
        if (m_hasSsl)
            request.setSslConfiguration(m_ssl);
        QElapsedTimer clock;
        clock.start();
        // The body is used only for verbs other than GET.
        QNetworkReply* reply = verb == "GET" ? m_manager.get(request)
                                             : m_manager.sendCustomRequest(request, verb, QJsonDocument(body).toJson());
        QEventLoop loop;
        QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
        QTimer::singleShot(kWaitMs, &loop, &QEventLoop::quit);
        loop.exec();
        FakeServiceAnswer a;
        a.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        // A reply still running has no error yet and would look like a success, so the timeout is
        // filled in here.
        a.error = reply->isFinished() ? reply->error() : QNetworkReply::TimeoutError;
        a.body = reply->readAll();
        a.json = QJsonDocument::fromJson(a.body).object();
        a.elapsedMs = clock.elapsed();
        // Ends a request that outlasted the wait. It comes after readAll() because abort() closes
        // the reply.
        reply->abort();
        reply->deleteLater();
        return a;
    }

    // A GET with the path sent byte for byte (no URL normalisation); gives the status code.
    static int rawGetStatus(quint16 port, const QByteArray& path, QByteArray* body = nullptr,
                            const QByteArray& extraHeaders = QByteArray())
    {
        QTcpSocket socket;
        socket.connectToHost(QStringLiteral("127.0.0.1"), port);
        if (!socket.waitForConnected(kWaitMs))
            return 0;
        // "Connection: close" makes the server hang up after its answer, which ends the read loop
        // below. Each extra header must bring its own line end, since the blank line follows
        // directly.
        socket.write("GET " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n" + extraHeaders + "\r\n");
        QByteArray all;
        while (socket.state() == QAbstractSocket::ConnectedState && socket.waitForReadyRead(kWaitMs))
            all += socket.readAll();
        // Picks up bytes that were buffered when the connection closed and the loop stopped.
        all += socket.readAll();
        const int split = all.indexOf("\r\n\r\n");
        if (body)
            *body = split < 0 ? QByteArray() : all.mid(split + 4);
        const QList<QByteArray> statusLine = all.left(all.indexOf("\r\n")).split(' ');
        // "HTTP/1.1 404 Not Found" split at spaces has 404 at index 1. No answer gives 0, as a
        // failed connection does.
        return statusLine.size() > 1 ? statusLine.at(1).toInt() : 0;
    }

private:
    QString m_baseUrl;
    QString m_token;
    QString m_license;
    QNetworkAccessManager m_manager;
    QSslConfiguration m_ssl;
    bool m_hasSsl = false;
};
