#include "VideoWindowRegistry.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QThread>
#include <QTimer>
#include <QVarLengthArray>

VideoWindowRegistry::VideoWindowRegistry(QObject* parent)
    : QObject(parent)
{
}

VideoWindowRegistry* VideoWindowRegistry::instance()
{
    // Built once, from whichever thread asks first, but always living on the application's thread so
    // that flush() runs there.
    static VideoWindowRegistry* registry = [] {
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
    QImage released;   // freed outside the lock
    std::lock_guard<std::mutex> guard(m_lock);
    auto it = m_windows.find(window);
    if (it == m_windows.end())
        return;
    if (it->hasPending)
        ++it->stats.dropped;
    released = std::move(it->pending);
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
    QImage stale;   // the replaced frame is freed outside the lock
    bool queue = false;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        auto it = m_windows.find(window);
        if (it == m_windows.end())
            return false;
        ++it->stats.posted;
        if (it->hasPending) {
            ++it->stats.dropped;
            stale = std::move(it->pending);
        }
        it->pending = std::move(frame);
        it->hasPending = true;
        if (!m_flushQueued) {
            m_flushQueued = true;
            queue = true;
        }
    }
    if (queue)
        QMetaObject::invokeMethod(this, "scheduleFlush", Qt::QueuedConnection);
    return true;
}

void VideoWindowRegistry::scheduleFlush()
{
    // Frames of many windows arrive at unrelated times; showing them together on a short tick paints
    // them in one pass of the repaint manager instead of one pass each.
    const qint64 wait = m_sinceFlush.isValid() ? kFlushIntervalMs - m_sinceFlush.elapsed() : 0;
    if (wait <= 0)
        flush();
    else
        QTimer::singleShot(int(wait), Qt::PreciseTimer, this, &VideoWindowRegistry::flush);
}

void VideoWindowRegistry::flush()
{
    m_sinceFlush.start();
    struct Delivery
    {
        WId window;
        QImage frame;
    };
    QVarLengthArray<Delivery, 32> deliveries;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_flushQueued = false;
        for (auto it = m_windows.begin(); it != m_windows.end(); ++it) {
            if (!it->hasPending)
                continue;
            it->hasPending = false;
            ++it->stats.shown;
            deliveries.append({it.key(), std::move(it->pending)});
            it->pending = QImage();
        }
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

VideoWindowRegistry::Stats VideoWindowRegistry::stats(WId window) const
{
    std::lock_guard<std::mutex> guard(m_lock);
    auto it = m_windows.constFind(window);
    return it == m_windows.constEnd() ? Stats() : it->stats;
}

VideoWindowRegistry::Stats VideoWindowRegistry::totals() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    Stats s = m_removed;
    for (const Entry& e : m_windows) {
        s.posted += e.stats.posted;
        s.shown += e.stats.shown;
        s.dropped += e.stats.dropped;
    }
    return s;
}
