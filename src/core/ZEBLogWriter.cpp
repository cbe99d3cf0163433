/*
 * Queues log lines in memory and lets one thread per writer encrypt and append them. write() hands
 * a line over under m_lock, run() takes it out and calls writeLine() unlocked, and m_inFlight
 * falls only after that, which is what waitIdle() waits for. Writers with a thread are registered
 * so that shutdownAll() can join them when the application object is destroyed.
 */
#include "ZEBLogWriter.h"

#include "ZEBCrypto.h"
#include "ZEBPrivateFile.h"

#include <QCoreApplication>
#include <QFile>
#include <QTime>

#include <chrono>
#include <set>

namespace {
// Writers whose thread is still to be joined when the application object goes away.
std::mutex g_writersLock;
std::set<ZEBLogWriter*>& writers()
{
    static auto* all = new std::set<ZEBLogWriter*>;   // never destroyed: used until the very end
    return *all;
}

void shutdownAll()
{
    std::set<ZEBLogWriter*> all;
    {
        std::lock_guard<std::mutex> guard(g_writersLock);
        // Taken out under the lock but shut down outside it: write() takes g_writersLock while
        // holding m_lock, so shutdown(), which needs m_lock, must not run under g_writersLock.
        all.swap(writers());
    }
    for (ZEBLogWriter* writer : all)
        writer->shutdown();
}
} // namespace

ZEBLogWriter::ZEBLogWriter(const QString& path, const QString& passphrase)
    : m_path(path)
    , m_passphrase(passphrase)
{
}

ZEBLogWriter::~ZEBLogWriter()
{
    {
        std::lock_guard<std::mutex> guard(g_writersLock);
        writers().erase(this);
    }
    shutdown();
}

void ZEBLogWriter::write(const QString& text)
{
    bool now = false;
    bool start = false;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        ++m_started;
        if (m_stopping) {
            now = true;
        } else {
            ++m_inFlight;
            m_queue.push_back(text);
            start = !m_thread.joinable();
            if (start) {
                // The new thread blocks on m_lock until this block ends, and then finds the line
                // already queued.
                m_thread = std::thread(&ZEBLogWriter::run, this);
                // Joined with the application object; post routines run on its thread in its destructor.
                std::lock_guard<std::mutex> all(g_writersLock);
                // One routine serves the whole set, so a writer joining others adds none; should
                // it be added twice, the second run finds the set empty.
                if (writers().empty())
                    qAddPostRoutine(&shutdownAll);
                writers().insert(this);
            }
        }
    }
    if (now)
        writeLine(text);
    else
        m_wake.notify_one();
}

quint64 ZEBLogWriter::started() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_started;
}

bool ZEBLogWriter::waitIdle(int timeoutMs)
{
    std::unique_lock<std::mutex> guard(m_lock);
    return m_idle.wait_for(guard, std::chrono::milliseconds(timeoutMs), [this] { return m_inFlight == 0; });
}

void ZEBLogWriter::shutdown()
{
    {
        std::lock_guard<std::mutex> guard(m_lock);
        if (m_stopped)
            return;
        m_stopping = true;
    }
    m_wake.notify_one();
    // A thread cannot join itself, hence the id check.
    if (m_thread.joinable() && m_thread.get_id() != std::this_thread::get_id())
        m_thread.join();
    std::lock_guard<std::mutex> guard(m_lock);
    m_stopped = true;
}

void ZEBLogWriter::run()
{
    std::unique_lock<std::mutex> guard(m_lock);
    for (;;) {
        m_wake.wait(guard, [this] { return m_stopping || !m_queue.empty(); });
        if (m_queue.empty())
            return;   // stopping, and all written
        const QString text = std::move(m_queue.front());
        m_queue.pop_front();
        guard.unlock();
        writeLine(text);
        guard.lock();
        if (--m_inFlight == 0)
            m_idle.notify_all();
    }
}

void ZEBLogWriter::writeLine(const QString& text)
{
    // Once stopping has begun, callers write directly while run() may still be emptying the queue;
    // this lock keeps their lines apart.
    std::lock_guard<std::mutex> guard(m_fileLock);
    QFile file(m_path);
    if (!ZEBPrivateFile::open(file, QIODevice::WriteOnly | QIODevice::Append))
        return;
    // The time is that of writing, not of queueing. Both arguments go in at once, so a "%1" inside
    // the text stays as it is.
    const QString line = QStringLiteral("[%1] === %2").arg(QTime::currentTime().toString(QStringLiteral("hh:mm:ss")), text);
    QString protectedLine;
    ZEBCrypto::instance()->encrypt(line, m_passphrase, protectedLine);
    file.write(protectedLine.toLatin1());
    file.write("\n");
    file.flush();
}
