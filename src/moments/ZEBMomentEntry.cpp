/*
 * Gives service events and local rows one common shape, with a kind and a time in seconds, and
 * finds the file behind a local one. The kind set by the constructors decides the rest: isLocal()
 * rests on it, and the file functions look for endings only for a Recording.
 */
#include "ZEBMomentEntry.h"

#include <QFileInfo>

ZEBMomentEntry::ZEBMomentEntry()
{
    // A fresh local part is a picture of the moments module, still active.
    local = ZEBDBMUserMoment::create(QString(), 1, QString(), QString(), QString(), QString(), QString(), 0, 3, 0,
                                     0, 0, QString(), QString());
    local.setId(0);
    local.setStatus(1);
}

ZEBMomentEntry::ZEBMomentEntry(const ZEBResMomentDataV2& item)
    : ZEBMomentEntry()
{
    service = item;
    kind = Event;
    time = item.startTime;
}

ZEBMomentEntry::ZEBMomentEntry(const ZEBDBMUserMoment& row)
{
    local = row;
    switch (row.type()) {
    case 1:
        kind = Capture;
        break;
    case 2:
        kind = Recording;
        break;
    default:
        // A row of another type counts as Event, so isLocal() is false and momentFileExists()
        // answers false for it.
        kind = Event;
        break;
    }
    // Milliseconds to whole seconds: 1500999 becomes 1500.
    time = row.create_time() / 1000;
}

QString ZEBMomentEntry::cameraSerial() const
{
    return service.serial.isEmpty() ? local.serial() : service.serial;
}

QString ZEBMomentEntry::cameraName() const
{
    return isLocal() ? local.cam_name() : service.cameraName;
}

QString momentLocalPath(const QString& folder, const QString& file)
{
    return expandStoredPath(folder, file);
}

QString momentPlayableFile(int kind, const QString& basePath)
{
    // An empty path goes back as it is, so a bare ".mp4" is never looked for.
    if (kind != ZEBMomentEntry::Recording || basePath.isEmpty())
        return basePath;
    const QString mp4 = basePath + QStringLiteral(".mp4");
    if (QFileInfo::exists(mp4))
        return mp4;
    // Only the ending changes: a ".mp4" inside a folder name stays as it is.
    const QString h264 = basePath + QStringLiteral(".h264");
    if (QFileInfo::exists(h264))
        return h264;
    return basePath;
}

QString momentPlayableFile(const ZEBMomentEntry& entry)
{
    return momentPlayableFile(entry.kind, momentLocalPath(entry.local.path(), entry.local.file()));
}

bool momentFileExists(const ZEBMomentEntry& entry)
{
    if (!entry.isLocal())
        return false;
    const QString path = momentPlayableFile(entry);
    // momentPlayableFile() may return a bare path that does not exist, and isFile() also turns
    // down a folder.
    return !path.isEmpty() && QFileInfo(path).isFile();
}
