#pragma once

#include <QSize>
#include <QString>

#include <vector>

// The floors the stand-ins are measured against: the same media decoded by the same libraries on one
// thread per stream, without pacing, optionally converted to the widgets' pixel format and size.
class MediaBenchFloor
{
public:
    // Decodes framesPerStream[i] frames of the (looping) clip on thread i; when convertTo is valid each
    // frame is also scaled to that size in RGB32. Returns the frames decoded in total.
    static quint64 run(const QString& clip, const std::vector<quint64>& framesPerStream, const QSize& convertTo,
                       bool paced = false);
    // What a player of these streams cannot avoid: the same frames decoded, one stream after the other
    // on the calling thread by a single-threaded decoder, nothing converted or shown. Returns the CPU
    // seconds of the decoding (opening and probing the clip, done once per stream, not counted).
    static double decodeOnOneThread(const QString& clip, const std::vector<quint64>& framesPerStream);
};
