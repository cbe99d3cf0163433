#pragma once

#include <QIODevice>
#include <QString>

class QFile;

// Files and folders that only their user may read: configuration, log, database, recordings,
// captures and downloads. They are made so when created, never widened later, so there is no moment
// at which another user could open them.
class ZEBPrivateFile
{
public:
    // Creates path empty with mode 0600 when it is missing, or narrows an existing file of ours to
    // 0600; the content is left alone. A symbolic link in its place is refused. Writers that truncate
    // the file afterwards (QFile, QImage::save, ffmpeg -y) keep the mode.
    static bool create(const QString& path);
    // create(), then open file in mode.
    static bool open(QFile& file, QIODevice::OpenMode mode);
    // Makes path as a new file with mode 0600 and opens file on it for writing; fails when anything,
    // a dangling link included, is in its place already, so nothing is ever written through a link or
    // over a file that appeared meanwhile.
    static bool openNew(QFile& file, const QString& path);
    // Creates folder and its missing parents; each folder made here gets mode 0700. Folders that
    // already exist are left as they are.
    static bool makeFolder(const QString& folder);
    // makeFolder() for the folder of path, then create().
    static bool createWithFolder(const QString& path);
};
