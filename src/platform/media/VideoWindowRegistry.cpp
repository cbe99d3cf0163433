/*
 * Queues decoded frames per window and hands them to the surfaces at their due times. A post puts
 * its frame into the window's queue under m_lock and, when it is due before m_wakeFor, has
 * schedule() run on the registry's own thread. That arms the one timer or calls flush(), which
 * takes the newest due frame of each window, arms the timer for the next one and calls the
 * surfaces after releasing the lock. The queues, the counts and m_wakeFor are shared between
 * threads under m_lock, while the timer and m_lastFlush belong to the registry's thread.
 */
#include "VideoWindowRegistry.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QThread>
#include <QVarLengthArray>

#include <algorithm>
#include <iterator>

namespace {
// Timers fire on whole milliseconds: a frame due this soon is shown now rather than a tick later.
constexpr std::chrono::milliseconds kEarly{2};
}

// The timer is a child object, so moveToThread() in instance() takes it along and its timeouts
// reach flush() on that same thread.
VideoWindowRegistry::VideoWindowRegistry(QObject* parent)
    : QObject(parent)
    , m_timer(new QTimer(this))
{
    m_timer->setSingleShot(true);
    m_timer->setTimerType(Qt::PreciseTimer);
    connect(m_timer, &QTimer::timeout, this, &VideoWindowRegistry::flush);
}

VideoWindowRegistry* VideoWindowRegistry::instance()
{
    // Built once, from whichever thread asks first, but always living on the application's thread so
    // that flush() runs there.
    static VideoWindowRegistry* registry = [] {
        // Never deleted, so a widget destroyed late in shutdown can still unregister.
        auto* r = new VideoWindowRegistry;
        if (QCoreApplication* app = QCoreApplication::instance())
            r->moveToThread(app->thread());
        return r;
    }();
    return registry;
}

void VideoWindowRegistry::registerWindow(WId window, VideoSurface* surface, const QSize& pixelSize)
{
    if (!window || !surface)
        return;
    std::lock_guard<std::mutex> guard(m_lock);
    // Registering an id again replaces its surface and size but keeps its queue and counts.
    Entry& e = m_windows[window];
    e.surface = surface;
    e.size = pixelSize;
}

void VideoWindowRegistry::setWindowSize(WId window, const QSize& pixelSize)
{
    std::lock_guard<std::mutex> guard(m_lock);
    auto it = m_windows.find(window);
    if (it != m_windows.end())
        it->size = pixelSize;
}

void VideoWindowRegistry::unregisterWindow(WId window)
{
    // Declared before the guard, so it is destroyed after the guard has unlocked. Swapping the two
    // lines would free the images under the lock and hold up posting threads.
    std::deque<Queued> released;   // freed outside the lock
    std::lock_guard<std::mutex> guard(m_lock);
    auto it = m_windows.find(window);
    if (it == m_windows.end())
        return;
    released.swap(it->queue);
    // Frames still queued here are counted neither as shown nor as dropped, so posted can exceed
    // the sum of the two.
    m_removed.posted += it->stats.posted;
    m_removed.shown += it->stats.shown;
    m_removed.dropped += it->stats.dropped;
    m_windows.erase(it);
}

bool VideoWindowRegistry::contains(WId window) const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_windows.contains(window);
}

QSize VideoWindowRegistry::windowSize(WId window) const
{
    std::lock_guard<std::mutex> guard(m_lock);
    auto it = m_windows.constFind(window);
    return it == m_windows.constEnd() ? QSize() : it->size;
}

bool VideoWindowRegistry::post(WId window, QImage frame)
{
    return postAt(window, std::move(frame), Clock::now());
}

bool VideoWindowRegistry::postAt(WId window, QImage frame, Clock::time_point due)
{
    // Frees what the bound let go, after the lock: on this thread, not on the GUI thread.
    std::deque<Queued> stale;
    bool queue = false;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        auto it = m_windows.find(window);
        if (it == m_windows.end())
            return false;
        // From here the result is true even if trim() drops this very frame: it says that the
        // window is registered, not that the frame will be shown.
        ++it->stats.posted;
        auto& q = it->queue;
        // Keeps the queue sorted by due time, which trim() and flush() rely on when they count
        // from the front. Frames usually arrive in order and are appended; a late one goes behind
        // those with the same time, so with 10, 20 and 30 queued another 20 lands just before 30.
        if (q.empty() || q.back().due <= due)
            q.push_back({due, std::move(frame)});
        else
            q.insert(std::upper_bound(q.begin(), q.end(), due, [](auto t, const Queued& e) { return t < e.due; }),
                     Queued{due, std::move(frame)});
        trim(*it, Clock::now(), stale);
        // A later frame needs no wake-up of its own, as flush() arms the timer for whatever
        // remains. Several posts share one queued schedule() call, because it reads m_wakeFor only
        // when it runs.
        if (due < m_wakeFor) {
            m_wakeFor = due;
            if (!m_scheduleQueued) {
                m_scheduleQueued = true;
                queue = true;
            }
        }
    }
    if (queue)
        QMetaObject::invokeMethod(this, "schedule", Qt::QueuedConnection);
    return true;
}

void VideoWindowRegistry::trim(Entry& entry, Clock::time_point now, std::deque<Queued>& stale)
{
    // Whenever the GUI thread comes, it shows the newest of these at most: the older ones would only
    // wait there to be freed by it.
    auto& q = entry.queue;
    // With frames due at 10, 20, 30 and 40 and now at 30, three are due and two are dropped,
    // leaving 30 and 40. With 18 frames all still in the future, the bound of 16 drops the two
    // earliest.
    size_t due = 0;
    while (due < q.size() && q[due].due <= now)
        ++due;
    size_t drop = due > 1 ? due - 1 : 0;
    drop = std::max(drop, q.size() > size_t(kMaxQueuedFrames) ? q.size() - size_t(kMaxQueuedFrames) : 0);
    if (drop == 0)
        return;
    std::move(q.begin(), q.begin() + std::ptrdiff_t(drop), std::back_inserter(stale));
    q.erase(q.begin(), q.begin() + std::ptrdiff_t(drop));
    entry.stats.dropped += drop;
}

void VideoWindowRegistry::discardQueued(WId window)
{
    // m_wakeFor stays as it is: the wake-up still comes, and flush() then works out the next time
    // from what the queues hold.
    std::deque<Queued> released;
    std::lock_guard<std::mutex> guard(m_lock);
    auto it = m_windows.find(window);
    if (it != m_windows.end())
        released.swap(it->queue);
}

void VideoWindowRegistry::schedule()
{
    Clock::time_point wakeFor;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        // Cleared under the same lock that reads m_wakeFor, so a post with an earlier time after
        // this point queues a new call and is not missed.
        m_scheduleQueued = false;
        wakeFor = m_wakeFor;
    }
    // A flush() that ran in the meantime has already emptied the queues.
    if (wakeFor == Clock::time_point::max())
        return;
    // If the last flush was at 100 and a frame is due at 103, it waits until 110. Rounding up to
    // whole milliseconds keeps the timer from firing before that.
    const auto earliest = std::max(wakeFor, m_lastFlush + std::chrono::milliseconds(kFlushIntervalMs));
    const auto wait = std::chrono::ceil<std::chrono::milliseconds>(earliest - Clock::now()).count();
    if (wait <= 0) {
        m_timer->stop();
        flush();
    } else if (!m_timer->isActive() || m_timer->remainingTime() > wait) {
        m_timer->start(int(wait));
    }
}

void VideoWindowRegistry::flush()
{
    struct Delivery
    {
        WId window;
        QImage frame;
    };
    QVarLengthArray<Delivery, 32> deliveries;
    std::deque<QImage> stale;   // freed outside the lock
    const auto now = Clock::now();
    m_lastFlush = now;
    Clock::time_point next = Clock::time_point::max();
    {
        std::lock_guard<std::mutex> guard(m_lock);
        for (auto it = m_windows.begin(); it != m_windows.end(); ++it) {
            auto& q = it->queue;
            int due = 0;
            // With now at 100 and frames due at 95, 99, 102 and 110, three count as due: 95 and 99
            // are dropped, 102 is shown and 110 stays to set the next wake-up.
            while (due < int(q.size()) && q[size_t(due)].due <= now + kEarly)
                ++due;
            if (due > 0) {
                // Of the frames due, the newest is shown; the older ones came too late to be seen.
                for (int i = 0; i + 1 < due; ++i)
                    stale.push_back(std::move(q[size_t(i)].frame));
                it->stats.dropped += quint64(due - 1);
                ++it->stats.shown;
                deliveries.append({it.key(), std::move(q[size_t(due - 1)].frame)});
                q.erase(q.begin(), q.begin() + due);
            }
            if (!q.empty())
                next = std::min(next, q.front().due);
        }
        // Set under the same lock as the scan, so a concurrent post is either seen by the scan or
        // compared with this new value.
        m_wakeFor = next;
    }
    if (next != Clock::time_point::max()) {
        const auto earliest = std::max(next, now + std::chrono::milliseconds(kFlushIntervalMs));
        const auto wait = std::chrono::ceil<std::chrono::milliseconds>(earliest - now).count();
        m_timer->start(int(std::max<qint64>(0, wait)));
    }
    // Surfaces are called without the lock (they may unregister); one that left the registry meanwhile
    // is skipped. Only this thread registers and unregisters, so the surface pointer is still valid.
    for (Delivery& d : deliveries) {
        VideoSurface* surface = nullptr;
        {
            std::lock_guard<std::mutex> guard(m_lock);
            auto it = m_windows.constFind(d.window);
            if (it != m_windows.constEnd())
                surface = it->surface;
        }
        if (surface)
            surface->presentFrame(std::move(d.frame));
    }
}

// The caller holds m_lock. The stored counts leave the queue figures at zero, so these are worked
// out on a copy.
VideoWindowRegistry::Stats VideoWindowRegistry::current(const Entry& entry)
{
    Stats s = entry.stats;
    s.queuedFrames = int(entry.queue.size());
    for (const Queued& q : entry.queue)
        s.queuedBytes += q.frame.sizeInBytes();
    return s;
}

VideoWindowRegistry::Stats VideoWindowRegistry::stats(WId window) const
{
    std::lock_guard<std::mutex> guard(m_lock);
    auto it = m_windows.constFind(window);
    return it == m_windows.constEnd() ? Stats() : current(*it);
}

VideoWindowRegistry::Stats VideoWindowRegistry::totals() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    // Starting from the counts of removed windows keeps posted, shown and dropped from falling
    // when a window goes away.
    Stats s = m_removed;
    for (const Entry& e : m_windows) {
        const Stats w = current(e);
        s.posted += w.posted;
        s.shown += w.shown;
        s.dropped += w.dropped;
        s.queuedFrames += w.queuedFrames;
        s.queuedBytes += w.queuedBytes;
    }
    return s;
}
