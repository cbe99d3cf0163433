#pragma once

#include <QSize>
#include <QString>

#include <vector>

// View switching in the live benchmark: the real home section opens one view of the place, then the user
// switches between two views through the side bar; after each switch, once every cell of the new grid
// shows frames and the deleted grid's work is done, the memory is read. Repeated switching that only
// replaces one grid by another must come back to the memory of the first time.
namespace LiveBenchSwitch {
struct Sample
{
    QString view;
    int cells = 0;
    qint64 readyMs = 0;       // from the switch until every cell showed a frame
    double rssMb = 0;         // resident set size
    double heapMb = 0;        // malloc's memory in use (freed memory malloc keeps not counted)
    double mallocMb = 0;      // what malloc holds from the system, in use or kept free
};

struct Result
{
    bool ok = false;
    QString note;                  // why the switching stopped early
    std::vector<Sample> samples;   // the first view opened, then one per switch
};

// The session must be set up already; `first` is opened first, then switched to `second` and back,
// `switches` times in all.
Result run(const QSize& window, const QString& first, const QString& second, int switches);
} // namespace LiveBenchSwitch
