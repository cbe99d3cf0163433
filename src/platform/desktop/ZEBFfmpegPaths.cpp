/*
 * Finds a named program, trying the application's own folder before the system search path.
 */
#include "ZEBFfmpegPaths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

QString ZEBFfmpegPaths::program(const QString& name)
{
#ifdef Q_OS_WIN
    const QString file = name + QStringLiteral(".exe");
#else
    const QString file = name;
#endif
    // applicationDirPath() needs a QCoreApplication object, so without one only PATH is searched.
    if (QCoreApplication::instance()) {
        const QFileInfo beside(QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("ffmpeg/") + file));
        if (beside.isFile() && beside.isExecutable())
            return beside.absoluteFilePath();
    }
    return QStandardPaths::findExecutable(name);
}
