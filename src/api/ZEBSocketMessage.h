#pragma once

#include "ZEBSocBase.h"

#include <QJsonObject>
#include <QList>
#include <QString>

// One message received on the WebSocket channel. Each key is read only when present; "errors" of
// another JSON type than text reads as empty, and a "data" element that is not an object gives an empty
// item.
class ZEBSocketMessage
{
public:
    ZEBSocketMessage() = default;
    explicit ZEBSocketMessage(const QJsonObject& json);

    // Only a message with result true and at least one item is dispatched.
    bool isDispatchable() const { return result && !data.isEmpty(); }

    QString sessionId;
    QString type;
    bool result = false;
    QString errors;
    QList<ZEBSocBase> data;
};
