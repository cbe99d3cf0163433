#pragma once

#include "ZEBJsonRead.h"

#include <QJsonObject>
#include <QList>
#include <QMetaType>
#include <QString>
#include <QStringList>

// One moment (motion event). Times are seconds since 1970 (UTC).
class ZEBResMomentDataV2
{
public:
    ZEBResMomentDataV2() = default;
    explicit ZEBResMomentDataV2(const QJsonObject& json);

    QString cameraName;
    QString momentType;
    QString serial;
    QString timeDebug;
    // URL of the event's image ("moment_obj").
    QString momentObj;
    QStringList momentObjBackup;
    int duration = 0;
    int startSearchInterval = 0;
    int endSearchInterval = 0;
    int startTime = 0;
    bool type = false;
    bool isPicture = false;
    bool isRead = false;
    bool isVideo = false;
};

// Lists travel in signals as QList<ZEBResMomentDataV2*>.
Q_DECLARE_METATYPE(ZEBResMomentDataV2*)

// One page of moments; the same "next_scroll_key" as before means the end of the data.
class ZEBResMomentList
{
public:
    ZEBResMomentList() = default;
    explicit ZEBResMomentList(const QJsonObject& json);

    QString nextScrollKey;
    // Owned; take() hands the moments to a screen.
    ZEBOwnedList<ZEBResMomentDataV2> momentData;
};

// The days ("yyyy-MM-dd") that have moments.
class ZEBResMomentStatus
{
public:
    ZEBResMomentStatus() = default;
    explicit ZEBResMomentStatus(const QJsonObject& json);
    QStringList momentStatus;
};
