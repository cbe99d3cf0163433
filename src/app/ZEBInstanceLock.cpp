#include "ZEBInstanceLock.h"

#include <QDir>
#include <QElapsedTimer>
#include <QStandardPaths>

#include <signal.h>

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

bool ZEBInstanceLock::tryLockAfter(qint64 oldPid, int timeoutMs)
{
    m_lock = std::make_unique<QLockFile>(lockPath());
    QElapsedTimer others;
    others.start();
    for (;;) {
        if (m_lock->tryLock(kTryMs))
            return true;
        qint64 holder = 0;
        QString host, application;
        // A busy machine can take longer than any bound to end the old instance; the user would be
        // left with no program at all if the relaunch gave up first.
        if (oldPid > 0 && m_lock->getLockInfo(&holder, &host, &application) && holder == oldPid
                && ::kill(pid_t(oldPid), 0) == 0) {
            others.restart();
            continue;
        }
        if (others.hasExpired(timeoutMs))
            return false;
    }
}
