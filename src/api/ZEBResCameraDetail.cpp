/*
 * Turns the JSON description of a camera into nested records. Each constructor hands a key and the
 * member to fill to the ZEBJsonRead helpers, and the camera's constructor reads its sub-records
 * from their own keys.
 */
#include "ZEBResCameraDetail.h"

using namespace ZEBJsonRead;

ZEBResAccount::ZEBResAccount(const QJsonObject& json)
{
    // Class members are looked up before the namespace, so a member named text, flag or integer
    // would hide the helper used here.
    text(json, "username", username);
    text(json, "password", password);
}

ZEBResStream::ZEBResStream(const QJsonObject& json)
{
    integer(json, "stream", stream);
    text(json, "label", label);
}

ZEBResChannel::ZEBResChannel(const QJsonObject& json)
{
    recordList(json, "list_channel", listChannel);
    flag(json, "is_switch", isSwitch);
    integer(json, "default_channel", defaultChannel);
}

ZEBResLivestreamInfo::ZEBResLivestreamInfo(const QJsonObject& json)
{
    flag(json, "is_livestream", isLivestream);
    integer(json, "reason_code", reasonCode);
}

ZEBResImageInfo::ZEBResImageInfo(const QJsonObject& json)
{
    text(json, "image_url", imageUrl);
    integer(json, "image_time", imageTime);
}

ZEBResCameraDetail::ZEBResCameraDetail(const QJsonObject& json)
{
    integer(json, "status", status);
    // The key is "channel_obj" although the member is channel; the key strings must match the
    // JSON, the member names need not.
    channel.read(json, "channel_obj");
    account.read(json, "account");
    text(json, "name", name);
    livestreamInfo.read(json, "livestream_info");
    imageInfo.read(json, "image_info");
    text(json, "serial", serial);
    integer(json, "permission", permission);
}
