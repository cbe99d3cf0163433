/*
 * Fills the camera management records from JSON objects, pairing each key with one member through
 * the ZEBJsonRead helpers.
 */
#include "ZEBResCameraInfo.h"

#include "ZEBJsonRead.h"

using namespace ZEBJsonRead;

ZEBResNetworkInfo::ZEBResNetworkInfo(const QJsonObject& json)
{
    text(json, "mac", mac);
    text(json, "ip_addr", ipAddr);
}

ZEBResCameraDeviceInfo::ZEBResCameraDeviceInfo(const QJsonObject& json)
{
    text(json, "camera_serial", cameraSerial);
    text(json, "camera_name", cameraName);
    text(json, "wan_ip", wanIp);
    // Ethernet and wifi share ZEBResNetworkInfo, so a key added to that record concerns both
    // interfaces.
    record(json, "ethernet", ethernet);
    record(json, "wifi", wifi);
    text(json, "firmware", firmware);
}

ZEBResCameraInfo::ZEBResCameraInfo(const QJsonObject& json)
{
    text(json, "serial", serial);
    text(json, "name", name);
    // A double here, unlike the integer status of letters and notifications.
    real(json, "status", status);
    text(json, "package_name", packageName);
    text(json, "package_status", packageStatus);
}
