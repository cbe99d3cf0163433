#pragma once

#include <QHash>
#include <QImage>
#include <QObject>
#include <QSize>
#include <QTimer>
#include <qwindowdefs.h>

#include <chrono>
#include <deque>
#include <mutex>

// Whatever shows frames of one native window (a stream widget). Called on the GUI thread only.
class VideoSurface
{
public:
    virtual ~VideoSurface() = default;
    virtual void presentFrame(QImage frame) = 0;   // moved in: the only reference
};

// The video windows of the process, by native window id. Widgets register on the GUI thread; decoder
// threads ask whether a window exists and what size it has, and post frames, each to be shown now or at
// a given time. Frames reach the surfaces on the GUI thread, on one timer for all windows; of the frames
// of a window that are due, only the newest is shown and the others are dropped and counted. No other
// thread touches a widget. A GUI thread that falls behind shows fewer frames and is left no more to
// hold: the posting thread drops the frames that can no longer be shown, and frees them itself.
class VideoWindowRegistry : public QObject
{
    Q_OBJECT
public:
    using Clock = std::chrono::steady_clock;

    struct Stats
    {
        quint64 posted = 0;
        quint64 shown = 0;     // handed to the surface
        quint64 dropped = 0;   // replaced by a newer due frame before it was shown, or over the bound
        // Frames posted and not shown yet, at the time asked.
        int queuedFrames = 0;
        qint64 queuedBytes = 0;
    };

    // Shortest time between two deliveries to the surfaces: frames of many windows due close together
    // are painted in one pass of the repaint manager.
    static constexpr int kFlushIntervalMs = 10;
    // Most frames a window holds, whatever their due times. A stream decoding ahead keeps a batch of 8
    // and a due frame or two: well below it.
    static constexpr int kMaxQueuedFrames = 16;

    // Lives on the application's thread; safe to call from any thread once the application exists.
    static VideoWindowRegistry* instance();

    // GUI thread. pixelSize is the size in device pixels frames should have.
    void registerWindow(WId window, VideoSurface* surface, const QSize& pixelSize);
    void setWindowSize(WId window, const QSize& pixelSize);
    void unregisterWindow(WId window);

    // Any thread.
    bool contains(WId window) const;
    QSize windowSize(WId window) const;   // invalid when not registered
    bool post(WId window, QImage frame);   // to be shown at once; false when the window is not registered
    bool postAt(WId window, QImage frame, Clock::time_point due);
    // Drops the frames of the window that are not shown yet (seek, pause, stop); not counted as dropped.
    void discardQueued(WId window);
    Stats stats(WId window) const;
    Stats totals() const;

private slots:
    void schedule();
    void flush();

private:
    explicit VideoWindowRegistry(QObject* parent = nullptr);

    struct Queued
    {
        Clock::time_point due;
        QImage frame;
    };
    struct Entry
    {
        VideoSurface* surface = nullptr;
        QSize size;
        std::deque<Queued> queue;   // by due time
        Stats stats;
    };
    // Leaves of the frames due by now only the newest, and at most kMaxQueuedFrames in all; the others
    // go to stale, counted as dropped.
    static void trim(Entry& entry, Clock::time_point now, std::deque<Queued>& stale);
    static Stats current(const Entry& entry);

    mutable std::mutex m_lock;
    QHash<WId, Entry> m_windows;
    Stats m_removed;            // counts of windows gone, kept for totals()
    // Earliest due frame the timer has been asked to wake for; max() when none.
    Clock::time_point m_wakeFor = Clock::time_point::max();
    bool m_scheduleQueued = false;
    QTimer* m_timer = nullptr;
    Clock::time_point m_lastFlush;
};
