#pragma once

// A full disk for the test process, without a file system of its own: no file may grow past a size
// (RLIMIT_FSIZE), so a write that would takes what fits and the next one fails, as on a disk that has
// filled. SIGXFSZ, which would end the process instead, is ignored meanwhile; child programs started
// in that time inherit both. Restored when it goes.

#include <QtGlobal>

#include <csignal>
#include <sys/resource.h>

class FullDisk
{
public:
    explicit FullDisk(qint64 maxFileBytes)
    {
        m_oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        m_saved = getrlimit(RLIMIT_FSIZE, &m_old) == 0;
        setRoom(maxFileBytes);
    }

    ~FullDisk() { freeUp(); }

    FullDisk(const FullDisk&) = delete;
    FullDisk& operator=(const FullDisk&) = delete;

    bool isSet() const { return m_set; }

    // Another size no file may grow past.
    bool setRoom(qint64 maxFileBytes)
    {
        rlimit limit = m_old;
        limit.rlim_cur = rlim_t(qMax<qint64>(0, maxFileBytes));
        m_set = m_saved && setrlimit(RLIMIT_FSIZE, &limit) == 0;
        return m_set;
    }

    // Space again, as when the user made room.
    void freeUp()
    {
        if (m_set)
            setrlimit(RLIMIT_FSIZE, &m_old);
        if (m_oldHandler != SIG_ERR)
            std::signal(SIGXFSZ, m_oldHandler);
        m_set = false;
        m_oldHandler = SIG_ERR;
    }

private:
    rlimit m_old{};
    bool m_saved = false;
    bool m_set = false;
    void (*m_oldHandler)(int) = SIG_ERR;
};
