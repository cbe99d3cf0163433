#pragma once

#include "ZEBRequest.h"

#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QString>

// The REST session: token, company licence and the factories of requests. One for the life of the
// program; used on the GUI thread only.
class ZEBApiSession
{
public:
    static ZEBApiSession* instance();

    // Each factory sends at once and returns the request; connect to its signals right away, with the
    // receiving object as context.
    ZEBRequest* get(const QString& url);
    ZEBRequest* postJson(const QString& url, const QJsonObject& body);
    // The map goes out as one JSON object of strings (not form-encoded).
    ZEBRequest* postMap(const QString& url, const QMap<QString, QString>& body);

    // The ten session headers, as of now.
    QMap<QString, QString> defaultHeaders() const;

    // The token in clear text; it also decrypts device passwords and relay links. Never log it.
    QString token() const { return m_token; }
    void setToken(const QString& token) { m_token = token; }
    // "license" of the selected company; empty for the family account.
    QString license() const { return m_license; }
    void setLicense(const QString& license) { m_license = license; }

    // Requests sent and not yet ended.
    int liveRequestCount() const { return m_live.size(); }

    // Fixed texts of the headers.
    static const char* packageName() { return "vn.eklv.camera.desktop"; }
    static const char* appVersion();

private:
    ZEBApiSession();
    ZEBRequest* track(ZEBRequest* request);

    QList<ZEBRequest*> m_live;
    QString m_license;
    QString m_token;
};
