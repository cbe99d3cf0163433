#pragma once

#include <QJsonObject>
#include <QList>
#include <QMetaType>
#include <QString>

// Records of the bell list. Times are seconds since 1970 (UTC).

// One camera of an attachment with its package names ("list_camera").
class ZEBResPackageName
{
public:
    ZEBResPackageName() = default;
    explicit ZEBResPackageName(const QJsonObject& json);
    QString camera;
    QString packageNameEn;
    QString packageNameVi;
};

class ZEBResNotifyPayload;

// What a notification points to ("attach_field").
class ZEBResAttachPayload
{
public:
    ZEBResAttachPayload() = default;
    explicit ZEBResAttachPayload(const QJsonObject& json);

    // The attachment of a notification made from a push attachment: every field but notify_id
    // (defined with the push records).
    static ZEBResAttachPayload fromNotifyPayload(const ZEBResNotifyPayload& payload);

    QString background;
    QString companyId;
    QString giftcode;
    QString letterId;
    QString placeId;
    QString cameraName;
    QString cameraSerial;
    QString imageUrl;
    double motionTime = 0.0;
    QString motionType;
    QList<ZEBResPackageName> listCamera;
    int dayLeft = 0;
    QString expiredDate;
    int inboxCode = 0;
    QString overDate;
    int totalCamera = 0;
};

// One row of the bell list; status 1 means read.
class ZEBResNotification
{
public:
    ZEBResNotification() = default;
    explicit ZEBResNotification(const QJsonObject& json);

    QString content;
    double createAt = 0.0;
    QString id;
    ZEBResAttachPayload attachField;
    int notificationType = 0;
    QString title;
    int status = 0;
};

Q_DECLARE_METATYPE(ZEBResNotification)

// One page of the bell list.
class ZEBResNotificationList
{
public:
    ZEBResNotificationList() = default;
    explicit ZEBResNotificationList(const QJsonObject& json);
    int currentPage = 0;
    QList<ZEBResNotification> notifications;
    int pageTotal = 0;
};

// Unread count of the bell.
class ZEBResUnreadCount
{
public:
    ZEBResUnreadCount() = default;
    explicit ZEBResUnreadCount(const QJsonObject& json);
    int numUnread = 0;
};
