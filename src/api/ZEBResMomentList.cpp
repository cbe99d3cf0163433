/*
 * Reads moments, pages of moments and the days that have them. A page carries its scroll key next
 * to the moments it owns.
 */
#include "ZEBResMomentList.h"

using namespace ZEBJsonRead;

ZEBResMomentDataV2::ZEBResMomentDataV2(const QJsonObject& json)
{
    text(json, "camera_name", cameraName);
    text(json, "moment_type", momentType);
    text(json, "serial", serial);
    text(json, "time_debug", timeDebug);
    text(json, "moment_obj", momentObj);
    textList(json, "moment_obj_backup", momentObjBackup);
    integer(json, "duration", duration);
    integer(json, "start_search_interval", startSearchInterval);
    integer(json, "end_search_interval", endSearchInterval);
    integer(json, "start_time", startTime);
    // Read as a flag, whereas ZEBResPayLoad reads its own "type" key as an integer.
    flag(json, "type", type);
    flag(json, "is_picture", isPicture);
    flag(json, "is_read", isRead);
    flag(json, "is_video", isVideo);
}

ZEBResMomentList::ZEBResMomentList(const QJsonObject& json)
{
    // Stored without comparison; to detect the end, the caller must keep the previous page's key.
    text(json, "next_scroll_key", nextScrollKey);
    // The page owns these moments, so a screen that keeps them must take() them before the page
    // goes.
    momentData.read(json, "moment_data");
}

ZEBResMomentStatus::ZEBResMomentStatus(const QJsonObject& json)
{
    textList(json, "moment_status", momentStatus);
}
