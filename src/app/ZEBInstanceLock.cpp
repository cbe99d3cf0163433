#include "ZEBInstanceLock.h"

#include <QDir>
#include <QStandardPaths>

QString ZEBInstanceLock::lockPath()
{
    QString dir = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (dir.isEmpty())
        dir = QDir::tempPath();
    return dir + QStringLiteral("/%1.lock").arg(QStringLiteral("eKLVCamera"));
}

bool ZEBInstanceLock::tryLock(int timeoutMs)
{
    m_lock = std::make_unique<QLockFile>(lockPath());
    return m_lock->tryLock(timeoutMs);
}
