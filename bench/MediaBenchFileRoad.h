#pragma once

#include "MediaBenchGrid.h"

#include <QSize>
#include <QString>

#include <vector>

// The file road: N looping MediaStreams of a local clip into N video widgets of a grid, for a given time.
class MediaBenchFileRoad
{
public:
    struct Result
    {
        QSize cell;
        MediaBenchGrid::Measures shown;
        double streamCpu = 0;   // the stream threads: read, decode, convert, hand on
        quint64 decoded = 0;
        std::vector<quint64> framesPerStream;
    };

    static Result run(const QString& clip, int count, const QSize& grid, int seconds);
};
