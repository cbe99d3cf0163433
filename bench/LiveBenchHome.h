#pragma once

#include <QMap>
#include <QSize>
#include <QStringList>

#include <vector>

// One run of the live benchmark: the real home section (place load, side bar, view loader, grid, cells,
// camera processes, device SDK or relay player) opens the demo place's 16-cell view in a shown window on
// a signed-in session against the local service; once every camera plays, it is measured for a given
// time, and then deleted.
namespace LiveBenchHome {
struct Measures
{
    bool ok = false;
    QString note;                 // why a run is not ok
    double cpu = 0;               // the whole process over the measured time, once every camera plays
    qint64 allPlayingMs = 0;      // from loading the place until every camera showed a frame
    double peakRssMb = 0;         // sampled during the run
    double endRssMb = 0;          // at the end of the measured time
    // The streams the cells play at the end of the measured time: stream kind -> cells, and its label.
    QMap<int, int> streams;
    QMap<int, QString> streamLabels;
    QSize cell;                   // of the first stream widget
    quint64 painted = 0;
    quint64 dropped = 0;          // replaced before a paint, in the registry or in a widget
    int admitted = 0;             // cameras the service admitted
    int started = 0;              // stream widgets that showed a frame
    // Per camera, from its admission to its first frame in its stream widget, sorted; -1: none shown.
    std::vector<qint64> firstFrameMs;
    // Where a camera's first frame time goes, from its admission: to the start of its play (the road
    // chosen, the player asked), to the player's first frame reported to the camera's process (source
    // opened, probed, first picture decoded and converted), and to its paint in the stream widget.
    struct Stages
    {
        qint64 toPlay = -1;
        qint64 toDecoded = -1;
        qint64 toPainted = -1;
    };
    Stages slowest;      // of the camera with the latest first frame
    Stages medians;      // of each stage over the cameras
};

// window: the home section's size. The session (service URL, token, place) must be set up already.
Measures run(const QSize& window, int seconds, const QStringList& cameras);
} // namespace LiveBenchHome
