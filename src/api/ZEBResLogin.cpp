/*
 * Reads the replies of the account calls into plain records, one constructor per reply. Values are
 * stored as received, so interpreting them is left to the code that uses the record.
 */
#include "ZEBResLogin.h"

#include "ZEBJsonRead.h"

using namespace ZEBJsonRead;

ZEBResPhone::ZEBResPhone(const QJsonObject& json)
{
    text(json, "id", id);
    text(json, "phone_number", phoneNumber);
}

ZEBResLogin::ZEBResLogin(const QJsonObject& json)
{
    text(json, "avatar", avatar);
    text(json, "device_id", deviceId);
    text(json, "device_name", deviceName);
    text(json, "id", id);
    flag(json, "status", status);
    // Still in its protected form after this line; a user of the record has to unprotect it first.
    text(json, "token", token);
}

// Reads the same keys as ZEBResLogin except "avatar". The types are unrelated, so a changed key
// must be edited in both.
ZEBResDevice::ZEBResDevice(const QJsonObject& json)
{
    text(json, "device_id", deviceId);
    text(json, "device_name", deviceName);
    text(json, "id", id);
    flag(json, "status", status);
    text(json, "token", token);
}

ZEBResAppVersion::ZEBResAppVersion(const QJsonObject& json)
{
    flag(json, "new_version", newVersion);
    text(json, "app_link", appLink);
    // Read independently of "new_version": neither flag is derived from the other.
    flag(json, "update_required", updateRequired);
    text(json, "new_license", newLicense);
    text(json, "last_version", lastVersion);
    text(json, "release_body", releaseBody);
    text(json, "release_title", releaseTitle);
}

ZEBResSocketInfo::ZEBResSocketInfo(const QJsonObject& json)
{
    integer(json, "ping_interval", pingInterval);
    text(json, "socket_token", socketToken);
    text(json, "socket_url", socketUrl);
}
