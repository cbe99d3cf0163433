/*
 * Plays the clip through one MediaStream per grid cell and gathers what the cells showed and what
 * the streams spent.
 */
#include "MediaBenchFileRoad.h"

#include "media/MediaStream.h"

#include <memory>

MediaBenchFileRoad::Result MediaBenchFileRoad::run(const QString& clip, int count, const QSize& grid, int seconds)
{
    Result r;
    MediaBenchGrid cells(count, grid);
    r.cell = cells.cell();
    // Declared after the cells, so the streams are destroyed before the widgets whose window ids
    // they were given.
    std::vector<std::unique_ptr<MediaStream>> streams;
    const auto start = [&] {
        for (int i = 0; i < count; ++i) {
            MediaOptions o;
            o.source = clip;
            o.loop = true;
            o.window = cells.widget(i)->videoWindowId();
            streams.push_back(std::make_unique<MediaStream>(o, MediaStream::Callbacks()));
            cells.start(i);
            streams.back()->start();
        }
    };
    const auto stop = [&] {
        for (auto& s : streams) {
            s->stop();
            // Counted per stream so that the floor can decode the same number of frames.
            r.framesPerStream.push_back(s->stats().decoded);
            r.decoded += s->stats().decoded;
            r.streamCpu += s->stats().threadCpuSeconds;
        }
    };
    r.shown = cells.play(seconds, start, stop);
    return r;
}
