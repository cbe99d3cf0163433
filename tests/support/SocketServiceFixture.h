#pragma once

// The local service with its WebSocket side, in-process on 127.0.0.1, and a signed-in REST session for
// the channel: the client's configuration points at it and the socket intervals are shortened.

#include "ZEBApiHooks.h"
#include "ZEBApiSession.h"
#include "ZEBApiTimings.h"
#include "ZEBCrypto.h"
#include "ZEBFakeService.h"
#include "ZEBInstallSettings.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QtTest>

#include <memory>

namespace SocketService {
inline const QString kPhone = QStringLiteral("912345678");
inline const QString kToken = QStringLiteral("socket-test-session-token");
// Every socket interval is divided by this: 5 s become 50 ms, a 30-s ping 300 ms.
constexpr int kSpeedUp = 100;

// The client's configuration file with these lines.
inline void writeConfig(const QStringList& lines)
{
    QDir().mkpath(QStringLiteral(".//System//Config"));
    QFile file(QStringLiteral(".//System//Config//config.cfg"));
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    for (const QString& line : lines) {
        QString text;
        QVERIFY(ZEBCrypto::instance()->encrypt(line, ZEBInstallSettings::passphrase(), text));
        file.write(text.toLatin1() + "\n");
    }
}

// The client's log file, decrypted line by line.
inline QStringList logLines()
{
    QStringList out;
    QFile file(QStringLiteral(".//System//Log//log.log"));
    if (!file.open(QIODevice::ReadOnly))
        return out;
    for (const QByteArray& raw : file.readAll().split('\n')) {
        QString plain;
        if (!raw.isEmpty() && ZEBCrypto::instance()->decrypt(QString::fromLatin1(raw), ZEBInstallSettings::passphrase(), plain))
            out << plain;
    }
    return out;
}

inline QJsonObject scenario(int pingInterval = 30)
{
    const QJsonArray users{QJsonObject{{"id", "user-socket"},
                                       {"phone", kPhone},
                                       {"password", "demo1234"},
                                       {"otp", "1234"},
                                       {"token", kToken}}};
    const QJsonArray cameras{
        QJsonObject{{"serial", "CAM-ALLOW"}, {"name", "Allowed"}, {"place", "p1"}},
        QJsonObject{{"serial", "CAM-PLAIN"}, {"name", "Plain"}, {"place", "p1"}, {"admission", "allow_plain"}},
        QJsonObject{{"serial", "CAM-REFUSE"},
                    {"name", "Refused"},
                    {"place", "p1"},
                    {"admission", "refuse"},
                    {"admission_reason", "viewer limit"}},
        QJsonObject{{"serial", "CAM-FAIL"}, {"name", "Failing"}, {"place", "p1"}, {"admission", "fail"}}};
    return QJsonObject{{"users", users},
                       {"companies", QJsonArray{QJsonObject{{"id", "c1"}, {"name", "Company"}, {"license", "LIC-1"},
                                                            {"places", QJsonArray{QJsonObject{{"id", "p1"}, {"name", "Home"}}}}}}},
                       {"cameras", cameras},
                       {"socket", QJsonObject{{"ping_interval", pingInterval}}}};
}

class Fixture
{
public:
    // tls: the REST calls (and so the socket) go over https/wss with the service's CA.
    // mediaDir: where relay streams and media are served from.
    bool start(bool tls, const QJsonObject& scenarioJson = scenario(), const QString& mediaDir = QString())
    {
        ZEBFakeService::Options options;
        options.scenario = scenarioJson;
        options.mediaDir = mediaDir;
        (tls ? options.httpsPort : options.httpPort) = 0;
        service = std::make_unique<ZEBFakeService>(options);
        QString error;
        if (!service->start(&error)) {
            qWarning() << "local service:" << error;
            return false;
        }
        if (tls) {
            const QString ca = QDir::current().absoluteFilePath(QStringLiteral("service-ca.pem"));
            if (!service->writeCaCertificate(ca, &error))
                return false;
            qputenv("EKLV_CA_CERTIFICATES", QFile::encodeName(ca));
        }
        qputenv("EKLV_BASE_URL", (tls ? service->httpsUrl() : service->httpUrl()).toUtf8());
        ZEBApiSession::instance()->setToken(kToken);
        ZEBApiTimings::setSocketSpeedUp(kSpeedUp);
        ZEBApiHooks::instance().isLoggedIn = [this]() { return loggedIn; };
        return true;
    }

    QList<ZEBFakeSocketEvent> events(const QString& kind) const
    {
        QList<ZEBFakeSocketEvent> out;
        for (const ZEBFakeSocketEvent& e : service->socketEvents()) {
            if (e.kind == kind)
                out << e;
        }
        return out;
    }

    // Messages of that type the service received.
    QList<QJsonObject> received(const QString& type) const
    {
        QList<QJsonObject> out;
        for (const ZEBFakeSocketEvent& e : events(QStringLiteral("message"))) {
            if (e.message.value("type").toString() == type)
                out << e.message;
        }
        return out;
    }

    // REST calls the service logged on that path.
    int calls(const QString& path) const
    {
        int n = 0;
        for (const ZEBFakeLogEntry& e : service->requestLog())
            n += e.path == path ? 1 : 0;
        return n;
    }

    // The body of the last REST call on that path (empty when none).
    QJsonObject lastBody(const QString& path) const
    {
        QJsonObject body;
        for (const ZEBFakeLogEntry& e : service->requestLog()) {
            if (e.path == path)
                body = e.bodyJson();
        }
        return body;
    }

    // The next REST call on path gets this answer; a held one waits for service->releaseHeld(path).
    void scriptOnce(const QString& path, int status, const QByteArray& body, bool held = false)
    {
        ZEBFakeScript s;
        s.path = path;
        s.status = status;
        s.body = body;
        s.held = held;
        s.times = 1;
        service->addScript(s);
    }

    std::unique_ptr<ZEBFakeService> service;
    bool loggedIn = true;
};
} // namespace SocketService
