#pragma once

// Signals for the processes a benchmark started, and for nothing else. kill() with 0 or a negative pid
// addresses a whole process group (-1: every process the user may signal), 1 is init: none of these is
// ever signalled, nor the benchmark itself, nor a process outside the tree of the child it started.

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QString>

#include <signal.h>
#include <sys/types.h>
#include <unistd.h>

#include <functional>

namespace BenchChildSignal {

// How a signal is sent; tests hand in a recorder instead of kill().
using Sender = std::function<int(pid_t, int)>;

// The parent of a process from /proc/<pid>/stat, or -1.
inline qint64 parentPid(qint64 pid)
{
    if (pid <= 0)
        return -1;
    QFile f(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray stat = f.readAll();
    // "pid (name) state ppid ...": the name may hold spaces and parentheses.
    const QList<QByteArray> fields = stat.mid(stat.lastIndexOf(')') + 2).split(' ');
    return fields.size() > 1 ? fields[1].toLongLong() : -1;
}

// Whether pid is ancestor itself or one of its descendants.
inline bool isDescendant(qint64 pid, qint64 ancestor)
{
    if (ancestor <= 1)
        return false;
    for (int depth = 0; pid > 1 && depth < 64; ++depth) {
        if (pid == ancestor)
            return true;
        pid = parentPid(pid);
    }
    return false;
}

// Sends sig to pid when pid is the started child (a child of this process) or a descendant of it.
// Returns whether the signal was sent.
inline bool signalDescendant(qint64 pid, qint64 child, int sig, const Sender& send = ::kill)
{
    const qint64 self = qint64(::getpid());
    if (pid <= 1 || child <= 1 || pid == self || child == self)
        return false;
    if (parentPid(child) != self || !isDescendant(pid, child))
        return false;
    return send(pid_t(pid), sig) == 0;
}

} // namespace BenchChildSignal
