#pragma once

#include <QSize>
#include <QString>
#include <QStringList>

// The peer a user could pick instead: one gst-launch-1.0 process with N branches, each demuxing the same
// MPEG-TS clip, parsing and decoding it on one thread, scaling and converting it to the cell size and
// showing it in its own ximagesink window. Measured by the CPU time the kernel counts for the process
// from the moment the pipeline plays.
class MediaBenchGstPeer
{
public:
    struct Result
    {
        bool ok = false;
        double cpu = 0;       // user + system time over the run's seconds
        QString note;         // why there is no figure
    };

    // Empty when the peer can run here; otherwise why not (no X display, no gst-launch-1.0).
    static QString unavailableReason();
    // Loads GStreamer's plugin registry once, so that no run pays for building it.
    static void warmUp();

    static QStringList pipeline(const QString& clip, int count, const QSize& cell);
    static Result run(const QString& clip, int count, const QSize& cell, int seconds);
};
