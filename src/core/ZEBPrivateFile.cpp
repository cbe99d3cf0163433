#include "ZEBPrivateFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

bool ZEBPrivateFile::create(const QString& path)
{
    if (path.isEmpty())
        return false;
#ifdef Q_OS_UNIX
    // The mode is given at creation (umask may only narrow it) and set again on the open descriptor,
    // so a file from an older version is narrowed without following a link planted in its place.
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0)
        return false;
    const bool narrowed = ::fchmod(fd, 0600) == 0;
    ::close(fd);
    return narrowed;
#else
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append))
        return false;
    return file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
#endif
}

bool ZEBPrivateFile::open(QFile& file, QIODevice::OpenMode mode)
{
    return create(file.fileName()) && file.open(mode);
}

bool ZEBPrivateFile::openNew(QFile& file, const QString& path)
{
    if (path.isEmpty())
        return false;
    file.setFileName(path);
#ifdef Q_OS_UNIX
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    if (file.open(fd, QIODevice::WriteOnly, QFileDevice::AutoCloseHandle))
        return true;
    ::close(fd);
    return false;
#else
    return file.open(QIODevice::WriteOnly | QIODevice::NewOnly)
        && file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
#endif
}

bool ZEBPrivateFile::makeFolder(const QString& folder)
{
    if (folder.isEmpty())
        return false;
    const QString target = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    if (QFileInfo(target).isDir())
        return true;
    // The missing levels, outermost first.
    QStringList missing;
    QString at = target;
    while (!QFileInfo::exists(at)) {
        missing.prepend(at);
        const QString parent = QFileInfo(at).absolutePath();
        if (parent == at)
            break;
        at = parent;
    }
    for (const QString& level : qAsConst(missing)) {
        // Made with the mode: a umask can only narrow 0700. A level that appeared meanwhile is used
        // as it is.
#ifdef Q_OS_UNIX
        if (::mkdir(QFile::encodeName(level).constData(), 0700) != 0 && !QFileInfo(level).isDir())
            return false;
#else
        if (!QDir().mkdir(level) && !QFileInfo(level).isDir())
            return false;
#endif
    }
    return QFileInfo(target).isDir();
}

bool ZEBPrivateFile::createWithFolder(const QString& path)
{
    return makeFolder(QFileInfo(path).absolutePath()) && create(path);
}
