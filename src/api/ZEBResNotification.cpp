/*
 * Reads the bell list: a page holds notifications, each with an attachment that can list cameras
 * and their package names. The attachment record is also the base of the push attachment, so the
 * two sources share one set of keys.
 */
#include "ZEBResNotification.h"

#include "ZEBJsonRead.h"

using namespace ZEBJsonRead;

ZEBResPackageName::ZEBResPackageName(const QJsonObject& json)
{
    text(json, "camera", camera);
    text(json, "package_name_en", packageNameEn);
    text(json, "package_name_vi", packageNameVi);
}

// Also runs as the base constructor of ZEBResNotifyPayload, so a key added here is read for pushes
// too, and its member is carried over by fromNotifyPayload().
ZEBResAttachPayload::ZEBResAttachPayload(const QJsonObject& json)
{
    text(json, "background", background);
    text(json, "giftcode", giftcode);
    text(json, "letter_id", letterId);
    text(json, "camera_name", cameraName);
    text(json, "camera_serial", cameraSerial);
    text(json, "company_id", companyId);
    text(json, "image_url", imageUrl);
    real(json, "motion_time", motionTime);
    text(json, "motion_type", motionType);
    text(json, "place_id", placeId);
    // Nested records by value, so copying an attachment copies its camera list and leaves nothing
    // to free.
    recordList(json, "list_camera", listCamera);
    integer(json, "day_left", dayLeft);
    text(json, "expired_date", expiredDate);
    integer(json, "inbox_code", inboxCode);
    text(json, "over_date", overDate);
    integer(json, "total_camera", totalCamera);
}

ZEBResNotification::ZEBResNotification(const QJsonObject& json)
{
    record(json, "attach_field", attachField);
    text(json, "content", content);
    real(json, "create_at", createAt);
    text(json, "id", id);
    integer(json, "notification_type", notificationType);
    text(json, "title", title);
    // An integer rather than a flag: users compare it with 1 to tell a read row.
    integer(json, "status", status);
}

ZEBResNotificationList::ZEBResNotificationList(const QJsonObject& json)
{
    integer(json, "current_page", currentPage);
    recordList(json, "notifications", notifications);
    integer(json, "page_total", pageTotal);
}

ZEBResUnreadCount::ZEBResUnreadCount(const QJsonObject& json)
{
    // The bell's key is "num_unread"; the inbox uses "unread_number" for its own count.
    integer(json, "num_unread", numUnread);
}
