/*
 * Copies the known keys of a received JSON object into typed fields; "data" that is not an array
 * leaves the list empty, so the message is not dispatched.
 */
#include "ZEBSocketMessage.h"

#include "ZEBJsonRead.h"

#include <QJsonArray>

ZEBSocketMessage::ZEBSocketMessage(const QJsonObject& json)
{
    ZEBJsonRead::text(json, "session_id", sessionId);
    ZEBJsonRead::text(json, "type", type);
    ZEBJsonRead::flag(json, "result", result);
    ZEBJsonRead::text(json, "errors", errors);
    const QJsonValue items = json.value(QLatin1String("data"));
    if (items.isArray()) {
        for (const QJsonValue& item : items.toArray())
            data.append(ZEBSocBase(ZEBJsonRead::toObject(item)));
    }
}
