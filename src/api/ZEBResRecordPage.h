#pragma once

#include "ZEBJsonRead.h"

#include <QJsonObject>
#include <QString>

#include <memory>

struct H264_DVR_FILE_DATA;

// One recording: a cloud recording read from "record_page", or one the full-record screen found on the
// camera's own storage and filled in itself.
class ZEBResRecord
{
public:
    ZEBResRecord() = default;
    explicit ZEBResRecord(const QJsonObject& json);

    void setEndTime(const QString& value) { endTime = value; }
    void setFile(const QString& value) { file = value; }
    void setIsAnr(bool value) { isAnr = value; }
    void setRecordTimestamp(const QString& value) { recordTimestamp = value; }
    // The file record the device search returned; shared by copies of this record.
    void setDeviceFile(std::shared_ptr<const H264_DVR_FILE_DATA> value) { deviceFile = std::move(value); }

    qint16 index = 0;
    QString duration;
    QString image;
    QString endTime;
    // Empty for a recording on the camera.
    QString file;
    QString recordTimestamp;
    std::shared_ptr<const H264_DVR_FILE_DATA> deviceFile;
    bool isAnr = false;
};

// One page of cloud recordings of a camera. Page numbers are 16-bit as the service counts them.
class ZEBResRecordPage
{
public:
    ZEBResRecordPage() = default;
    explicit ZEBResRecordPage(const QJsonObject& json);

    ZEBOwnedList<ZEBResRecord> recordPage;
    qint16 pageTotal = 0;
    bool isDecreasing = false;
    qint16 currentPage = 0;
};

// One day of the recordings calendar.
class ZEBResRecordDay
{
public:
    ZEBResRecordDay() = default;
    explicit ZEBResRecordDay(const QJsonObject& json);
    // "yyyy-MM-dd"
    QString date;
    bool hasRecord = false;
    bool hasAnr = false;
};
