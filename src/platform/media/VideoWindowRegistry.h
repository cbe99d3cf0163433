#pragma once

#include <QHash>
#include <QImage>
#include <QElapsedTimer>
#include <QObject>
#include <QSize>
#include <qwindowdefs.h>

#include <mutex>

// Whatever shows frames of one native window (a stream widget). Called on the GUI thread only.
class VideoSurface
{
public:
    virtual ~VideoSurface() = default;
    virtual void presentFrame(QImage frame) = 0;   // moved in: the only reference
};

// The video windows of the process, by native window id. Widgets register on the GUI thread; decoder
// threads ask whether a window exists and what size it has, and post frames. Only the newest frame of
// each window is kept: a frame replaced before the GUI thread showed it is dropped and counted. Frames
// reach the surfaces on the GUI thread; no other thread touches a widget.
class VideoWindowRegistry : public QObject
{
    Q_OBJECT
public:
    struct Stats
    {
        quint64 posted = 0;
        quint64 shown = 0;     // handed to the surface
        quint64 dropped = 0;   // replaced by a newer frame before it was shown
    };

    // Shortest time between two deliveries to the surfaces (frames wait at most this long).
    static constexpr int kFlushIntervalMs = 10;

    // Lives on the application's thread; safe to call from any thread once the application exists.
    static VideoWindowRegistry* instance();

    // GUI thread. pixelSize is the size in device pixels frames should have.
    void registerWindow(WId window, VideoSurface* surface, const QSize& pixelSize);
    void setWindowSize(WId window, const QSize& pixelSize);
    void unregisterWindow(WId window);

    // Any thread.
    bool contains(WId window) const;
    QSize windowSize(WId window) const;   // invalid when not registered
    bool post(WId window, QImage frame);   // false when the window is not registered
    Stats stats(WId window) const;
    Stats totals() const;

private slots:
    void scheduleFlush();
    void flush();

private:
    explicit VideoWindowRegistry(QObject* parent = nullptr);

    struct Entry
    {
        VideoSurface* surface = nullptr;
        QSize size;
        QImage pending;
        bool hasPending = false;
        Stats stats;
    };

    mutable std::mutex m_lock;
    QHash<WId, Entry> m_windows;
    Stats m_removed;            // counts of windows gone, kept for totals()
    bool m_flushQueued = false;
    QElapsedTimer m_sinceFlush;
};
