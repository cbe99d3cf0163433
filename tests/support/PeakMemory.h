#pragma once

// Peak resident memory of this process (Linux) from a starting point on, for tests that show a hostile
// peer cannot make the client hold what it sends.

#include <QByteArray>
#include <QFile>

class PeakMemory
{
public:
    // The kernel's high-water mark is reset when it lets us, else counted from where it stands.
    void start()
    {
        QFile reset(QStringLiteral("/proc/self/clear_refs"));
        if (reset.open(QIODevice::WriteOnly))
            reset.write("5");
        m_baseKb = statusKb("VmHWM:");
    }
    qint64 growth() const { return (statusKb("VmHWM:") - m_baseKb) * 1024; }

private:
    static qint64 statusKb(const char* field)
    {
        QFile status(QStringLiteral("/proc/self/status"));
        if (!status.open(QIODevice::ReadOnly))
            return 0;
        for (const QByteArray& line : status.readAll().split('\n')) {
            if (line.startsWith(field))
                return line.mid(int(qstrlen(field))).trimmed().split(' ').first().toLongLong();
        }
        return 0;
    }

    qint64 m_baseKb = 0;
};
