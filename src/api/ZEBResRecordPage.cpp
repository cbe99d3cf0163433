/*
 * Reads cloud recordings, their pages and the calendar days. Records of the camera's own storage
 * are filled through setters instead.
 */
#include "ZEBResRecordPage.h"

using namespace ZEBJsonRead;

// No key sets deviceFile, so it stays null for a recording built from JSON.
ZEBResRecord::ZEBResRecord(const QJsonObject& json)
{
    shortInt(json, "index", index);
    text(json, "duration", duration);
    text(json, "image", image);
    text(json, "end_time", endTime);
    text(json, "file", file);
    flag(json, "is_anr", isAnr);
    text(json, "recordtimestamp", recordTimestamp);
}

ZEBResRecordPage::ZEBResRecordPage(const QJsonObject& json)
{
    recordPage.read(json, "record_page");
    // qint16 ends at 32767, so page arithmetic should be done in a wider type.
    shortInt(json, "page_total", pageTotal);
    shortInt(json, "current_page", currentPage);
    flag(json, "is_decreasing", isDecreasing);
}

ZEBResRecordDay::ZEBResRecordDay(const QJsonObject& json)
{
    text(json, "date", date);
    flag(json, "has_record", hasRecord);
    flag(json, "has_anr", hasAnr);
}
