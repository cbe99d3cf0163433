#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QPair>
#include <QString>

#include <mutex>

// One request as the local service received it.
struct ZEBFakeLogEntry
{
    qint64 seq = 0;
    QString method;
    QString path; // decoded, without the query
    QString query; // as sent, without "?"
    QList<QPair<QString, QString>> headers;
    QByteArray body;
    int status = 0; // what was answered; 0 while the answer is pending

    // First header of that name, compared without regard to case.
    QString header(const QString& name) const;
    bool hasHeader(const QString& name) const;
    QJsonObject bodyJson() const;
    QJsonObject toJson() const;
};

// A reply a test asked for: for method and path, answer this instead (status 0: answer as usual after the delay).
struct ZEBFakeScript
{
    QString method; // empty: any method
    QString path; // exact path without the query
    int status = 200;
    QByteArray body;
    QByteArray contentType = "application/json";
    QList<QPair<QByteArray, QByteArray>> headers;
    int delayMs = 0;
    int times = 0; // 0: every matching request until reset
    // Answered only once the test releases it (ZEBFakeService::releaseHeld), then after delayMs: a test
    // orders replies against the client's own timers by events, not by the clock.
    bool held = false;

    // {"path", "method", "status", "body" (text) or "json" (any JSON), "content_type", "headers" {...},
    // "delay_ms", "times"}
    static bool fromJson(const QJsonObject& json, ZEBFakeScript* out, QString* error);
};

// The request log and the scripted replies; safe to use from the listener threads and the test thread.
class ZEBFakeRequestLog
{
public:
    qint64 append(ZEBFakeLogEntry entry);
    void setStatus(qint64 seq, int status);
    QList<ZEBFakeLogEntry> entries() const;
    void clear();

    void addScript(const ZEBFakeScript& script);
    // The first script for method and path, counted as used.
    bool takeScript(const QString& method, const QString& path, ZEBFakeScript* out);
    void clearScripts();

private:
    mutable std::mutex m_mutex;
    QList<ZEBFakeLogEntry> m_entries;
    QList<ZEBFakeScript> m_scripts;
    qint64 m_nextSeq = 1;
};
