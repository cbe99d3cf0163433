/*
 * Records the requests the service receives and holds the replies a test has scripted, two lists
 * under one mutex. append() hands back a sequence number, which the caller gives to setStatus()
 * once the answer is known. takeScript() finds a script and counts its use in one locked step, so
 * two listener threads cannot both take the last use.
 */
#include "ZEBFakeRequestLog.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace {
// A log that nobody reads must not grow without end while the demo runs.
constexpr int kMaxEntries = 5000;
} // namespace

// A missing header and one with an empty value both give an empty string; hasHeader() tells them
// apart.
QString ZEBFakeLogEntry::header(const QString& name) const
{
    for (const auto& h : headers) {
        if (h.first.compare(name, Qt::CaseInsensitive) == 0)
            return h.second;
    }
    return {};
}

bool ZEBFakeLogEntry::hasHeader(const QString& name) const
{
    for (const auto& h : headers) {
        if (h.first.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

// A body that is not a JSON object, malformed text included, gives an empty object.
QJsonObject ZEBFakeLogEntry::bodyJson() const
{
    return QJsonDocument::fromJson(body).object();
}

QJsonObject ZEBFakeLogEntry::toJson() const
{
    QJsonArray headerList;
    // Pairs in an array, not an object, so that repeated names and their order survive.
    for (const auto& h : headers)
        headerList.append(QJsonArray{h.first, h.second});
    return QJsonObject{{"seq", double(seq)}, {"method", method},      {"path", path},
                       {"query", query},     {"headers", headerList}, {"body", QString::fromUtf8(body)},
                       {"status", status}};
}

// *out is written only on success, so a refused script leaves the caller's value as it was.
bool ZEBFakeScript::fromJson(const QJsonObject& json, ZEBFakeScript* out, QString* error)
{
    ZEBFakeScript s;
    s.path = json.value("path").toString();
    if (!s.path.startsWith('/')) {
        if (error)
            *error = QStringLiteral("\"path\" must start with \"/\"");
        return false;
    }
    // takeScript() compares methods exactly, so "post" must become "POST" here.
    s.method = json.value("method").toString().toUpper();
    s.status = json.value("status").toInt(200);
    if (json.contains("json")) {
        const QJsonValue v = json.value("json");
        // A value that is neither array nor object, such as a bare number, becomes {}.
        s.body = v.isArray() ? QJsonDocument(v.toArray()).toJson(QJsonDocument::Compact)
                             : QJsonDocument(v.toObject()).toJson(QJsonDocument::Compact);
    } else {
        s.body = json.value("body").toString().toUtf8();
    }
    if (json.contains("content_type"))
        s.contentType = json.value("content_type").toString().toUtf8();
    const QJsonObject headers = json.value("headers").toObject();
    for (auto it = headers.begin(); it != headers.end(); ++it)
        s.headers.append(qMakePair(it.key().toUtf8(), it.value().toString().toUtf8()));
    s.delayMs = qMax(0, json.value("delay_ms").toInt());
    s.times = qMax(0, json.value("times").toInt());
    *out = s;
    return true;
}

qint64 ZEBFakeRequestLog::append(ZEBFakeLogEntry entry)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    entry.seq = m_nextSeq++;
    m_entries.append(entry);
    // With no clear() in between, request 5001 pushes out request 1; setStatus() for a dropped
    // entry finds nothing and does nothing.
    while (m_entries.size() > kMaxEntries)
        m_entries.removeFirst();
    return entry.seq;
}

void ZEBFakeRequestLog::setStatus(qint64 seq, int status)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    for (int i = m_entries.size() - 1; i >= 0; --i) {
        if (m_entries[i].seq == seq) {
            m_entries[i].status = status;
            return;
        }
    }
}

QList<ZEBFakeLogEntry> ZEBFakeRequestLog::entries() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_entries;
}

// m_nextSeq goes on counting, so a request still being answered cannot set its status on a newer
// entry.
void ZEBFakeRequestLog::clear()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_entries.clear();
}

void ZEBFakeRequestLog::addScript(const ZEBFakeScript& script)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_scripts.append(script);
}

bool ZEBFakeRequestLog::takeScript(const QString& method, const QString& path, ZEBFakeScript* out)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    for (int i = 0; i < m_scripts.size(); ++i) {
        ZEBFakeScript& s = m_scripts[i];
        if (s.path != path || (!s.method.isEmpty() && s.method != method))
            continue;
        *out = s;
        // With times 2 the first match leaves 1 and the second removes the script; times 0 skips
        // the countdown. The copy to *out comes first because removal ends the reference s.
        if (s.times > 0 && --s.times == 0)
            m_scripts.removeAt(i);
        return true;
    }
    return false;
}

void ZEBFakeRequestLog::clearScripts()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_scripts.clear();
}
