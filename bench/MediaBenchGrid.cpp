/*
 * Builds a window of stream widgets, lets a caller play into it for a set time and reports the
 * cost. The constructor lays out and shows the window; play() then takes CPU and registry readings
 * around the caller's two callbacks and subtracts them. In between it runs a local event loop,
 * without which no queued frame would be painted. The caller's start callback is expected to call
 * start(i), whose clock the firstFrame handler reads.
 */
#include "MediaBenchGrid.h"

#include "MediaBenchCpu.h"
#include "media/VideoWindowRegistry.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

#include <algorithm>
#include <cmath>

namespace {
int columns(int count)
{
    // Rounds the root up: 5 streams give 3 columns. The lower bound of 1 keeps cellSize() from
    // dividing by zero.
    return std::max(1, int(std::ceil(std::sqrt(double(count)))));
}
} // namespace

QSize MediaBenchGrid::cellSize(int count, const QSize& grid)
{
    const int cols = columns(count);
    // Both sides are divided by the column count, so 5 cells in 1920x1080 are 640x360 and the
    // third row stays empty.
    return QSize(grid.width() / cols, grid.height() / cols);
}

MediaBenchGrid::MediaBenchGrid(int count, const QSize& grid)
    : m_cell(cellSize(count, grid))
    , m_started(size_t(count))
    , m_firstFrameMs(size_t(count), -1)
{
    const int cols = columns(count);
    m_window.resize(grid);
    for (int i = 0; i < count; ++i) {
        // Owned twice, by parent and by pointer: m_widgets is declared after m_window, so the
        // widgets are destroyed first and leave their parent.
        auto w = std::make_unique<ZEBGridUIStream>(&m_window);
        w->setGeometry((i % cols) * m_cell.width(), (i / cols) * m_cell.height(), m_cell.width(), m_cell.height());
        QObject::connect(w.get(), &VideoFrameWidget::firstFrame, [this, i] {
            m_firstFrameMs[size_t(i)] = m_started[size_t(i)].isValid() ? m_started[size_t(i)].elapsed() : -1;
        });
        m_widgets.push_back(std::move(w));
    }
    m_window.show();
    QCoreApplication::processEvents();
}

MediaBenchGrid::Measures MediaBenchGrid::play(int seconds, const std::function<void()>& start,
                                              const std::function<void()>& stop)
{
    Measures m;
    // Registry totals are shared by the process, hence the difference.
    const auto registryBefore = VideoWindowRegistry::instance()->totals();
    const double cpu0 = MediaBenchCpu::processSeconds();
    const double gui0 = MediaBenchCpu::threadSeconds();
    start();

    QTimer sampler;
    QObject::connect(&sampler, &QTimer::timeout, [&m] { m.peakRssMb = std::max(m.peakRssMb, MediaBenchCpu::rssMb()); });
    sampler.start(50);
    QEventLoop loop;
    QTimer::singleShot(seconds * 1000, &loop, &QEventLoop::quit);
    loop.exec();
    sampler.stop();

    stop();
    QCoreApplication::processEvents();
    m.cpu = MediaBenchCpu::processSeconds() - cpu0;
    m.guiCpu = MediaBenchCpu::threadSeconds() - gui0;
    m.peakRssMb = std::max(m.peakRssMb, MediaBenchCpu::rssMb());

    const auto registryAfter = VideoWindowRegistry::instance()->totals();
    for (const auto& w : m_widgets) {
        m.painted += w->framesPainted();
        m.unpainted += w->framesSkipped();
    }
    m.dropped = registryAfter.dropped - registryBefore.dropped + m.unpainted;
    m.firstFrameMs = m_firstFrameMs;
    // After sorting, an index no longer names a widget, and the -1 entries come first.
    std::sort(m.firstFrameMs.begin(), m.firstFrameMs.end());
    return m;
}
