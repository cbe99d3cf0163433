#pragma once

#include "ZEBResNotification.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QMetaType>
#include <QString>

// Records of a pushed notification (WebSocket "notification_message"). Plain values: copied and
// assigned member by member wherever a payload is handed on.

// Text of the toast ("notification").
class ZEBResPushContent
{
public:
    ZEBResPushContent() = default;
    explicit ZEBResPushContent(const QJsonObject& json);
    QString title;
    QString body;
    // Kept as sent; nothing in the client plays it.
    QJsonValue sound;
};

// Attachment of a push: a notification attachment plus the notification id.
class ZEBResNotifyPayload : public ZEBResAttachPayload
{
public:
    ZEBResNotifyPayload() = default;
    explicit ZEBResNotifyPayload(const QJsonObject& json);
    QString notifyId;
};

// Details of a push ("serializer").
class ZEBResPushSerializer
{
public:
    ZEBResPushSerializer() = default;
    explicit ZEBResPushSerializer(const QJsonObject& json);
    QString acmId;
    ZEBResNotifyPayload attachment;
    QString body;
    QString cameraSerial;
    int letterType = 0;
    QString notificationTitle;
    QString notificationBody;
    int notificationType = 0;
    QString title;
    QString url;
};

// The push payload.
class ZEBResPayLoad
{
public:
    ZEBResPayLoad() = default;
    explicit ZEBResPayLoad(const QJsonObject& json);

    ZEBResPushContent notification;
    QString id;
    // Its first three digits are the group.
    int type = 0;
    ZEBResPushSerializer serializer;
    // Set by the client for the toasts it makes itself (company licence of a saved moment); not sent
    // by the service.
    QString license;
};

Q_DECLARE_METATYPE(ZEBResPayLoad)
