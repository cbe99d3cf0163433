#pragma once

#include "ZEBFakeRoute.h"
#include "ZEBFakeWorld.h"

#include <QJsonObject>
#include <QVector>

#include <mutex>

// Routes a request to its endpoint after the checks every endpoint shares: session headers, a JSON
// body, the session token and, on enterprise paths, the company named by the "license" header.
// Thread-safe: the listener threads call handle() at once.
class ZEBFakeApi
{
public:
    ZEBFakeApi();

    // startTime: the instant the scenario is held to (seconds since 1970); -1: now.
    bool load(const QJsonObject& scenario, const QString& passphrase, const QString& mediaDir, qint64 startTime,
              QString* error);
    bool reset(QString* error);
    ZEBFakeReply handle(ZEBFakeCall& call);

    // The relay link a camera's viewer gets: {"play_url": …} protected under the plain token.
    QString relayLink(const QString& serial, const QString& plainToken, const QString& baseUrl);
    // Plain tokens of the sessions the user holds now.
    QStringList tokensOf(const QString& phone);
    QJsonArray supportRequests();

    // WebSocket side: where socket-info sends the client (by the scheme of the REST call).
    void setSocketUrls(const QString& ws, const QString& wss);
    // The plain token of the session that holds this socket token; a null string when none does.
    QString sessionOfSocketToken(const QString& socketToken);
    // The scenario object of a camera; empty when the serial is unknown.
    QJsonObject camera(const QString& serial);

    static const char* const kApiPrefix; // "/api/v2/"

private:
    ZEBFakeReply route(ZEBFakeCall& call);
    const ZEBFakeRoute* find(const QString& tail, bool* enterprise) const;

    std::mutex m_mutex;
    ZEBFakeWorld m_world;
    QVector<ZEBFakeRoute> m_routes;
};
