#pragma once

#include "ZEBGridUIStream.h"

#include <QElapsedTimer>
#include <QSize>
#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

// A shown window of N stream widgets (the live view's ZEBGridUIStream) in a square grid of cells, as the
// live view lays them out, and the measures of one road playing into it.
class MediaBenchGrid
{
public:
    struct Measures
    {
        double cpu = 0;          // the whole process: decode threads, registry, painting
        double guiCpu = 0;       // the GUI thread alone: registry flushes and painting
        quint64 painted = 0;
        quint64 dropped = 0;     // replaced before a paint, in the registry or in the widget
        quint64 unpainted = 0;   // of them: handed to the widget but replaced before a paint
        double peakRssMb = 0;
        std::vector<qint64> firstFrameMs;   // from start(i), sorted; -1 for a widget that showed none
    };

    MediaBenchGrid(int count, const QSize& grid);

    static QSize cellSize(int count, const QSize& grid);

    QSize cell() const { return m_cell; }
    VideoFrameWidget* widget(int i) const { return m_widgets[size_t(i)].get(); }
    // Starts the clock of the first frame of widget i.
    void start(int i) { m_started[size_t(i)].start(); }

    // Runs start, shows frames for the given seconds, runs stop, and measures from before start to
    // after stop.
    Measures play(int seconds, const std::function<void()>& start, const std::function<void()>& stop);

private:
    QSize m_cell;
    QWidget m_window;
    std::vector<std::unique_ptr<ZEBGridUIStream>> m_widgets;
    std::vector<QElapsedTimer> m_started;
    std::vector<qint64> m_firstFrameMs;
};
