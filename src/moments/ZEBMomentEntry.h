#pragma once

#include "ZEBDBMUserMoment.h"
#include "ZEBResMomentList.h"

#include <QString>

// One row of a day of moments: a motion event the service listed, or one of the user's own captures
// and recordings from tbl_user_moment. Kept by value; the day list owns its entries.
class ZEBMomentEntry
{
public:
    enum Kind { Capture = 0, Recording = 1, Event = 2, Unfilled = 3 };

    ZEBMomentEntry();
    explicit ZEBMomentEntry(const ZEBResMomentDataV2& item);
    explicit ZEBMomentEntry(const ZEBDBMUserMoment& row);

    int kind = Unfilled;
    // Seconds since the epoch: the event's start, or the local row's create_time / 1000.
    qint64 time = 0;
    // Filled for kind Event.
    ZEBResMomentDataV2 service;
    // Filled for kinds Capture and Recording.
    ZEBDBMUserMoment local;

    bool isLocal() const { return kind == Capture || kind == Recording; }
    // The camera's serial: the service's when it has one, else the local row's.
    QString cameraSerial() const;
    QString cameraName() const;

    // Newest first.
    static bool newerFirst(const ZEBMomentEntry& a, const ZEBMomentEntry& b) { return a.time > b.time; }
    static bool newerFirstPtr(const ZEBMomentEntry* a, const ZEBMomentEntry* b) { return a->time > b->time; }
};

// Full local path of a stored capture or recording (folder with its "{...}" placeholder, file name);
// empty when either is empty.
QString momentLocalPath(const QString& folder, const QString& file);

// The file a local moment shows or plays. A capture is its path. A recording is stored without an
// ending: its ".mp4" when that exists, else its ".h264" (an unfinished conversion), else the bare
// path. Every screen that opens, plays or checks a moment file asks here, so they agree.
QString momentPlayableFile(const ZEBMomentEntry& entry);
QString momentPlayableFile(int kind, const QString& basePath);
// Whether the file a local moment plays exists (false for service events).
bool momentFileExists(const ZEBMomentEntry& entry);
