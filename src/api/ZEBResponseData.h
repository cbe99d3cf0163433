#pragma once

#include "ZEBJsonRead.h"
#include "ZEBResError.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>

namespace ZEBEnvelope {
// A new record per element of the array under key, in order; a non-array value gives none.
template<typename T>
QList<T*> readRecords(const QJsonObject& json, const char* key)
{
    QList<T*> out;
    const QLatin1String name(key);
    if (!json.contains(name))
        return out;
    const QJsonValue value = json.value(name);
    if (!value.isArray())
        return out;
    const QJsonArray array = value.toArray();
    for (const QJsonValue& element : array)
        out.append(new T(ZEBJsonRead::toObject(element)));
    return out;
}
} // namespace ZEBEnvelope

// What both forms of the service's envelope share: a status code, one T per element of "data", the
// field errors and the result flag.
//
// The envelope does not own its records: a screen that takes records out of data owns them from then
// on. A screen that keeps nothing calls deleteRecords() before the envelope goes.
template<typename T>
class ZEBEnvelopeRecords
{
public:
    // The first record, or null when "data" was empty: never read a first record that isn't there.
    T* first() const { return data.isEmpty() ? nullptr : data.first(); }

    // Frees every record still listed and empties the lists.
    void deleteRecords()
    {
        qDeleteAll(data);
        data.clear();
        qDeleteAll(errors);
        errors.clear();
    }

    int code_status = 0;
    QList<T*> data;
    QList<ZEBResError*> errors;
    bool result = false;

protected:
    void readRecords(const QJsonObject& json)
    {
        ZEBJsonRead::integer(json, "code_status", code_status);
        data = ZEBEnvelope::readRecords<T>(json, "data");
        errors = ZEBEnvelope::readRecords<ZEBResError>(json, "errors");
    }
};

// The envelope of a REST answer.
template<typename T>
class ZEBResponseData : public ZEBEnvelopeRecords<T>
{
public:
    explicit ZEBResponseData(const QJsonObject& json)
    {
        this->readRecords(json);
        ZEBJsonRead::text(json, "message", message);
        ZEBJsonRead::text(json, "title", title);
        ZEBJsonRead::flag(json, "result", this->result);
    }

    QString message;
    QString title;
};

// The same envelope as a WebSocket message carries it: "type" in place of "message" and "title".
template<typename T>
class ZEBSocketResponseData : public ZEBEnvelopeRecords<T>
{
public:
    explicit ZEBSocketResponseData(const QJsonObject& json)
    {
        this->readRecords(json);
        ZEBJsonRead::text(json, "type", type);
        ZEBJsonRead::flag(json, "result", this->result);
    }

    QString type;
};

class ZEBResPayLoad;
// The envelope of a pushed notification.
using ZEBNotificationResponse = ZEBSocketResponseData<ZEBResPayLoad>;
