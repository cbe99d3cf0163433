#pragma once

#include <QString>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

// Writes the protected log file, one line at a time, on a writer thread of its own, so that callers on
// any thread (SDK callbacks included) never wait for the disk. The thread is started with the first line
// and joined, after writing what was queued, when the application object goes away: no writer outlives
// main(). Lines written after that are written at once by their caller.
class ZEBLogWriter
{
public:
    ZEBLogWriter(const QString& path, const QString& passphrase);
    ~ZEBLogWriter();

    ZEBLogWriter(const ZEBLogWriter&) = delete;
    ZEBLogWriter& operator=(const ZEBLogWriter&) = delete;

    QString path() const { return m_path; }

    // Any thread.
    void write(const QString& text);
    quint64 started() const;
    // Until every line handed over is in the file; false when the time ran out first.
    bool waitIdle(int timeoutMs);
    // Writes what is queued and joins the thread. Idempotent.
    void shutdown();

private:
    void run();
    void writeLine(const QString& text);

    const QString m_path;
    const QString m_passphrase;
    std::mutex m_fileLock;        // one writer of the file at a time
    mutable std::mutex m_lock;    // the queue and the state below
    std::condition_variable m_wake;
    std::condition_variable m_idle;
    std::deque<QString> m_queue;
    int m_inFlight = 0;           // handed over, not written yet
    quint64 m_started = 0;
    bool m_stopping = false;
    bool m_stopped = false;
    std::thread m_thread;
};
