/*
 * Builds one temporary tree per process, points the environment variables into it and enters its
 * work folder. isolate() has to run before root(), which returns an empty string until then; the
 * build and source folders are read from the environment on each call.
 */
#include "EklvTestEnv.h"

#include <QDir>
#include <QTemporaryDir>
#include <QFile>

#include <cstdlib>
#include <unistd.h>

namespace {
QString g_root;
}

// The directory is static, so a second call keeps the first tree, whatever testName it gets.
void EklvTestEnv::isolate(const char* testName)
{
    // Kept for the life of the process; removed at exit.
    static QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/eklv-%1-XXXXXX").arg(QString::fromLatin1(testName)));
    g_root = dir.path();
    const QStringList subdirs = {"home", "config", "data", "cache", "runtime", "tmp", "work"};
    for (const QString& s : subdirs)
        QDir().mkpath(g_root + "/" + s);
    // mkpath leaves the mode to the umask, but XDG wants a runtime folder open to its owner alone
    // (0700).
    QFile::setPermissions(g_root + "/runtime", QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    qputenv("HOME", QFile::encodeName(g_root + "/home"));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(g_root + "/config"));
    qputenv("XDG_DATA_HOME", QFile::encodeName(g_root + "/data"));
    qputenv("XDG_CACHE_HOME", QFile::encodeName(g_root + "/cache"));
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(g_root + "/runtime"));
    qputenv("TMPDIR", QFile::encodeName(g_root + "/tmp"));
    if (::chdir(QFile::encodeName(g_root + "/work").constData()) != 0)
        qWarning("cannot enter the test working directory");
}

QString EklvTestEnv::root()
{
    return g_root;
}

QString EklvTestEnv::buildDir()
{
    return qEnvironmentVariable("EKLV_BUILD_DIR");
}

QString EklvTestEnv::sourceDir()
{
    return qEnvironmentVariable("EKLV_SOURCE_DIR");
}
