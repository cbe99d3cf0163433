#pragma once

#include <QLockFile>
#include <QString>

#include <memory>

// Single-instance lock. It lives in the user's runtime folder so users of one machine do not
// block each other, and is taken before anything writes a file.
class ZEBInstanceLock
{
public:
    // Normal start-up waits briefly; a restart of the program (its own relaunch, the variable holding
    // the old process's id) waits for the old process to exit, however long its exit takes; a lock
    // held by any other process is waited for kRestartTryMs.
    static constexpr int kTryMs = 100;
    static constexpr int kRestartTryMs = 15000;
    static constexpr const char* kRestartVariable = "EKLV_RESTARTED";

    static QString lockPath();
    bool tryLock(int timeoutMs);
    bool tryLockAfter(qint64 oldPid, int timeoutMs);
    bool isLocked() const { return m_lock && m_lock->isLocked(); }

private:
    std::unique_ptr<QLockFile> m_lock;
};
