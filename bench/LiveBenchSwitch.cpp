/*
 * Measures how long a view takes to play in every cell and what memory the process holds
 * afterwards, over repeated view switches in one home section. Each round of run() selects a side
 * bar entry, polls allPlaying(), takes the time, lets the old grid finish, then reads the memory.
 * A round that fails ends the run with a note and ok left false, while the samples taken so far
 * stay in the result.
 */
#include "LiveBenchSwitch.h"

#include "MediaBenchCpu.h"
#include "ZEBComCameraView_V2.h"
#include "ZEBComCamGrid.h"
#include "ZEBComCusViewMode.h"
#include "ZEBComCustomBar.h"
#include "ZEBConfig.h"
#include "ZEBGridUIStream.h"
#include "ZEBScreenHomeSection.h"

#include <QElapsedTimer>
#include <QTest>

#include <cstdio>
#include <malloc.h>

#include <memory>

namespace {
// Generous bound on a view's cells all playing (the grid admits one camera every 400 ms).
constexpr int kPlayingMs = 60000;
// After every cell plays: the old grid's teardown (players stopped, cells deleted later) is done by then.
constexpr int kSettleMs = 1500;

constexpr double kMb = 1024.0 * 1024.0;

// Polled while the event loop runs. The view id is compared so that the previous grid, still
// playing just after a switch, does not pass for the new one.
bool allPlaying(ZEBScreenHomeSection* home, const QString& view)
{
    ZEBComCamGrid* grid = home->currentGrid();
    if (!grid || !grid->viewMode() || grid->viewMode()->id() != view || grid->cells().isEmpty())
        return false;
    for (ZEBComCameraView_V2* cell : grid->cells()) {
        // A cell that has no stream object yet counts as not playing, just like one that has
        // painted nothing.
        const ZEBGridUIStream* stream = cell->findChild<ZEBGridUIStream*>();
        if (!stream || stream->framesPainted() == 0)
            return false;
    }
    return true;
}

ZEBComCusViewMode* entry(ZEBScreenHomeSection* home, const QString& view)
{
    for (ZEBComCusViewMode* e : home->customBar()->viewModes()) {
        if (e->id() == view)
            return e;
    }
    return nullptr;
}
} // namespace

LiveBenchSwitch::Result LiveBenchSwitch::run(const QSize& window, const QString& first, const QString& second,
                                             int switches)
{
    Result r;
    // Round 0 selects nothing and simply waits for this view, so the id is set before the section
    // is built.
    ZEBConfig::instance()->setCurrentViewModeId(first);
    auto home = std::make_unique<ZEBScreenHomeSection>();
    home->resize(window);
    home->show();
    emit home->snFnGet_CompanyPlace();

    QString view = first;
    // Round 0 is the opening itself: 3 switches give 4 samples, showing first, second, first,
    // second.
    for (int i = 0; i <= switches; ++i) {
        QElapsedTimer clock;
        clock.start();
        if (i > 0) {
            view = view == first ? second : first;
            ZEBComCusViewMode* target = entry(home.get(), view);
            if (!target) {
                r.note = QStringLiteral("no side bar entry for the view %1").arg(view);
                return r;
            }
            target->setSelected(true);   // as a click on the entry
        }
        if (!QTest::qWaitFor([&] { return allPlaying(home.get(), view); }, kPlayingMs)) {
            r.note = QStringLiteral("switch %1: the view %2 did not play in every cell").arg(i).arg(view);
            return r;
        }
        Sample s;
        s.view = view;
        // Read before the settling wait, so those 1500 ms are not part of the time.
        s.readyMs = clock.elapsed();
        s.cells = home->currentGrid()->cells().size();
        QTest::qWait(kSettleMs);
        s.rssMb = MediaBenchCpu::rssMb();
        const struct mallinfo2 info = mallinfo2();
        // hblkhd, the blocks malloc maps separately, is not part of arena or uordblks and is added
        // to both figures. With arena 300 MB, uordblks 220 MB and hblkhd 50 MB, 270 MB are in use
        // and 350 MB held.
        s.heapMb = double(info.uordblks + info.hblkhd) / kMb;
        s.mallocMb = double(info.arena + info.hblkhd) / kMb;
        r.samples.push_back(s);
        std::fprintf(stderr, "  %s: %d cells playing after %lld ms, RSS %.0f MB, heap in use %.0f MB, malloc holds %.0f MB\n",
                     qPrintable(view), s.cells, static_cast<long long>(s.readyMs), s.rssMb, s.heapMb, s.mallocMb);
    }
    // The wait after the reset runs the event loop, so deletions the section deferred are carried
    // out before returning.
    home.reset();
    QTest::qWait(kSettleMs);
    r.ok = true;
    return r;
}
