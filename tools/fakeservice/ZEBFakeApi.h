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

    bool load(const QJsonObject& scenario, const QString& passphrase, const QString& mediaDir, QString* error);
    bool reset(QString* error);
    ZEBFakeReply handle(ZEBFakeCall& call);

    // The relay link a camera's viewer gets: {"play_url": …} protected under the plain token.
    QString relayLink(const QString& serial, const QString& plainToken, const QString& baseUrl);
    // Plain tokens of the sessions the user holds now.
    QStringList tokensOf(const QString& phone);
    QJsonArray supportRequests();

    static const char* const kApiPrefix; // "/api/v2/"

private:
    ZEBFakeReply route(ZEBFakeCall& call);
    const ZEBFakeRoute* find(const QString& tail, bool* enterprise) const;

    std::mutex m_mutex;
    ZEBFakeWorld m_world;
    QVector<ZEBFakeRoute> m_routes;
};
