#pragma once

#include "ZEBFakeRequestLog.h"
#include "ZEBFakeSocketServer.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>

// The local stand-in of the cloud service, for tests and the demo: the REST endpoints of the client's
// catalogue, media files and relay streams, over HTTP and HTTPS on 127.0.0.1 only. Runs its listeners
// on threads of its own, so a test may drive a client on its event loop while the service answers.
//
// Besides the service's own paths it answers GET /__log (the request log as a JSON array),
// POST /__script (a reply for a path, see ZEBFakeScript::fromJson) and POST /__reset (log, scripts and
// every change back to the scenario). Those three are not logged.
class ZEBFakeService
{
public:
    struct Options
    {
        QJsonObject scenario; // the scenario itself, or
        QString scenarioPath; // the file to read it from when scenario is empty
        QString mediaDir; // default: the folder "media" beside the scenario file
        int httpPort = -1; // -1: no plain listener; 0: an ephemeral port
        int httpsPort = -1; // the same for the TLS listener
        QString caCertPath; // a CA to sign the server certificate with (PEM); made at start when empty
        QString caKeyPath;
        // Names of the server certificate (host names or IP addresses).
        QStringList certificateNames{QStringLiteral("127.0.0.1"), QStringLiteral("localhost")};
        QString passphrase; // shared with the client; default: the installation setting
        qint64 startTime = -1; // the instant the scenario's days are held to (seconds since 1970); -1: now
    };

    explicit ZEBFakeService(const Options& options);
    ~ZEBFakeService();
    ZEBFakeService(const ZEBFakeService&) = delete;
    ZEBFakeService& operator=(const ZEBFakeService&) = delete;

    bool start(QString* error = nullptr);
    void stop();
    bool isRunning() const;
    // Down: the HTTP and HTTPS listeners closed, connections refused; up again on the same ports,
    // with the same world (users, tokens, scripts).
    void setRestDown(bool down);

    int httpPort() const;
    int httpsPort() const;
    QString httpUrl() const; // "http://127.0.0.1:<port>/", empty without that listener
    QString httpsUrl() const; // "https://127.0.0.1:<port>/"

    QByteArray caCertificatePem() const;
    bool writeCaCertificate(const QString& path, QString* error = nullptr) const;

    QList<ZEBFakeLogEntry> requestLog() const;
    void clearLog();
    void addScript(const ZEBFakeScript& script);
    // Lets the oldest request on path that waits on a held script go on; false when none waits yet.
    bool releaseHeld(const QString& path);
    bool reset(QString* error = nullptr);

    // The protected relay link of a camera as the viewer admission hands it out.
    QString relayLink(const QString& serial, const QString& plainToken, bool tls = true);
    QStringList tokensOf(const QString& phone) const;
    QJsonArray supportRequests() const;

    // The WebSocket side (ws beside the plain listener, wss beside the TLS one).
    QString wsUrl() const;
    QString wssUrl() const;
    // Sends the object to every open WebSocket connection.
    void socketPush(const QJsonObject& json);
    // Close frame 1000 to every connection.
    void socketCloseClients();
    // Cuts every connection without a close frame.
    void socketDropClients();
    // Down: connections cut and refused until up again (same ports).
    void setSocketDown(bool down);
    int socketClientCount() const;
    QList<ZEBFakeSocketEvent> socketEvents() const;
    void clearSocketEvents();

    // How long a scripted delay may hold a request; longer ones are cut.
    static constexpr int kMaxScriptDelayMs = 120000;

private:
    class Private;
    std::unique_ptr<Private> d;
};
