/*
 * Reads a pushed notification from the outside in: payload, then toast text and serializer, then
 * the attachment inside the serializer. It also converts a push attachment into the one a bell
 * list row carries.
 */
#include "ZEBResPayLoad.h"

#include "ZEBJsonRead.h"

using namespace ZEBJsonRead;

ZEBResPushContent::ZEBResPushContent(const QJsonObject& json)
{
    text(json, "title", title);
    text(json, "body", body);
    // QJsonObject::value() returns Undefined for a missing key; the test keeps the member at its
    // default Null instead. A null that was sent is still copied as Null.
    if (json.contains(QLatin1String("sound")))
        sound = json.value(QLatin1String("sound"));
}

ZEBResNotifyPayload::ZEBResNotifyPayload(const QJsonObject& json)
    : ZEBResAttachPayload(json)
{
    text(json, "notify_id", notifyId);
}

ZEBResPushSerializer::ZEBResPushSerializer(const QJsonObject& json)
{
    text(json, "acm_id", acmId);
    record(json, "attachment", attachment);
    text(json, "body", body);
    text(json, "camera_serial", cameraSerial);
    integer(json, "letter_type", letterType);
    text(json, "notification_title", notificationTitle);
    text(json, "notification_body", notificationBody);
    integer(json, "notification_type", notificationType);
    text(json, "title", title);
    text(json, "url", url);
}

ZEBResPayLoad::ZEBResPayLoad(const QJsonObject& json)
{
    record(json, "notification", notification);
    text(json, "id", id);
    integer(json, "type", type);
    record(json, "serializer", serializer);
}

ZEBResAttachPayload ZEBResAttachPayload::fromNotifyPayload(const ZEBResNotifyPayload& payload)
{
    // Copies only the base part, which drops notifyId. Members added to the base class are copied
    // without a change here.
    return static_cast<const ZEBResAttachPayload&>(payload);
}
