/*
 * Creates REST requests with the session's headers and keeps a list of those still alive.
 * postMap() turns its texts into a JSON object and passes it to postJson(), so both kinds of body
 * leave as JSON. Each request gets its headers when it is created, is sent, and then goes through
 * track(), which drops it from m_live once it is destroyed.
 */
#include "ZEBApiSession.h"

#include "ZEBApiHooks.h"
#include "ZEBApiMetaTypes.h"
#include "ZEBInstallSettings.h"

#include <QJsonDocument>

#ifndef EKLV_VERSION
#define EKLV_VERSION "1.4.0"
#endif

ZEBApiSession* ZEBApiSession::instance()
{
    // Created on first use and never deleted, so the handlers connected in track() can rely on it
    // until the process ends.
    static ZEBApiSession* session = new ZEBApiSession;
    return session;
}

ZEBApiSession::ZEBApiSession()
{
    registerApiMetaTypes();
}

const char* ZEBApiSession::appVersion()
{
    return EKLV_VERSION;
}

// Built anew for each request: a changed token, license or place applies from the next request on,
// while earlier ones keep their headers.
QMap<QString, QString> ZEBApiSession::defaultHeaders() const
{
    const ZEBApiHooks& hooks = ZEBApiHooks::instance();
    QMap<QString, QString> headers;
    // Without a token the header is present but empty, instead of a bare "Token " prefix.
    headers.insert(QStringLiteral("Authorization"),
                   m_token.isEmpty() ? QString() : QStringLiteral("Token %1").arg(m_token));
    // On every request, GET included.
    headers.insert(QStringLiteral("Content-Type"), QStringLiteral("application/json"));
    headers.insert(QStringLiteral("device-platform"), QStringLiteral("desktop"));
    // The service also reads this misspelt twin.
    headers.insert(QStringLiteral("device-platfrom"), QStringLiteral("desktop"));
    headers.insert(QStringLiteral("gis"), ZEBInstallSettings::gisKey());
    // Always "vi", whatever language the user chose.
    headers.insert(QStringLiteral("language"), QStringLiteral("vi"));
    headers.insert(QStringLiteral("license"), m_license);
    headers.insert(QStringLiteral("package"), QLatin1String(packageName()));
    headers.insert(QStringLiteral("placeID"), hooks.currentPlaceId ? hooks.currentPlaceId() : QString());
    headers.insert(QStringLiteral("version"), QLatin1String(appVersion()));
    return headers;
}

ZEBRequest* ZEBApiSession::track(ZEBRequest* request)
{
    m_live.append(request);
    // By the time destroyed fires the request is partly torn down, so its pointer is only
    // compared, never dereferenced.
    QObject::connect(request, &QObject::destroyed, [this, request]() { m_live.removeAll(request); });
    return request;
}

ZEBRequest* ZEBApiSession::get(const QString& url)
{
    auto* request = new ZEBRequest(defaultHeaders());
    request->sendGet(url);
    return track(request);
}

ZEBRequest* ZEBApiSession::postJson(const QString& url, const QJsonObject& body)
{
    auto* request = new ZEBRequest(defaultHeaders());
    request->sendPost(url, QJsonDocument(body).toJson(QJsonDocument::Indented));
    return track(request);
}

ZEBRequest* ZEBApiSession::postMap(const QString& url, const QMap<QString, QString>& body)
{
    // Values stay JSON strings: a page given as "2" is sent quoted, not as a number.
    QJsonObject object;
    for (auto it = body.constBegin(); it != body.constEnd(); ++it)
        object.insert(it.key(), it.value());
    return postJson(url, object);
}
