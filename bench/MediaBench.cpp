// Plays N streams of a generated 640x360, 25 fps H.264 clip into video widgets of a grid's cell size,
// several runs per N, along three roads measured by CPU time:
//  - the file road: the stand-ins' pipeline on the local clip (MediaStream, looping);
//  - the relay road: the same clip as HLS from the local service over HTTP on 127.0.0.1, played by the
//    relay player (FFmpegRelayPlayer);
//  - the GStreamer peer: gst-launch-1.0 with N branches on the same clip into ximagesink windows of the
//    cell size (needs an X display: run under xvfb-run; skipped with a note without one);
// and, for the file road, the floors of merely decoding the same frames, of decoding plus converting them
// to the widgets' pixel format and size, and of the same paced at 25 fps.
//
//   xvfb-run -a -s "-screen 0 1920x1080x24" eklv-media-bench [--seconds 10] [--counts 1,4,16]
//                                                              [--grid 1280x720] [--runs 3]

#include "MediaBenchClip.h"
#include "MediaBenchCpu.h"
#include "MediaBenchFileRoad.h"
#include "MediaBenchFloor.h"
#include "MediaBenchGrid.h"
#include "MediaBenchGstPeer.h"
#include "MediaBenchRelayRoad.h"
#include "MediaBenchStats.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QThread>

#include <cstdio>

namespace {
constexpr int kRate = 25;
// The clip outlasts a run by this much: relay streams and the peer play it once, from its start.
constexpr int kClipSpareSeconds = 5;

struct Options
{
    int seconds = 10;
    QList<int> counts{1, 4, 16};
    QSize grid{1280, 720};
    int runs = 3;
};

Options parse(const QStringList& args)
{
    Options o;
    for (int i = 1; i + 1 < args.size(); i += 2) {
        if (args[i] == "--seconds")
            o.seconds = std::max(1, args[i + 1].toInt());
        else if (args[i] == "--runs")
            o.runs = std::max(1, args[i + 1].toInt());
        else if (args[i] == "--counts") {
            o.counts.clear();
            for (const QString& c : args[i + 1].split(','))
                o.counts << std::max(1, c.toInt());
        } else if (args[i] == "--grid") {
            const QStringList wh = args[i + 1].split('x');
            if (wh.size() == 2)
                o.grid = QSize(wh[0].toInt(), wh[1].toInt());
        }
    }
    return o;
}

// The measures of one N over its runs; a column per road.
enum Road { File, Relay, Peer, Roads };
struct Row
{
    const char* label;
    const char* format;   // of one value
    MediaBenchStats road[Roads];
};

double slowestFirstFrame(const std::vector<qint64>& sorted)
{
    return sorted.empty() ? -1 : double(sorted.front() < 0 ? -1 : sorted.back());
}

double medianFirstFrame(const std::vector<qint64>& sorted)
{
    return sorted.empty() ? -1 : double(sorted[sorted.size() / 2]);
}

// The rows every road that plays into the grid fills.
struct Rows
{
    Row cpu{"cpu s", "%.2f", {}};
    Row gui{"gui thread s", "%.2f", {}};
    Row shown{"frames shown", "%.0f", {}};
    Row dropped{"frames dropped", "%.0f", {}};
    Row unpainted{"  of them in the widget", "%.0f", {}};
    Row ttffMax{"first frame max ms", "%.0f", {}};
    Row ttffMedian{"first frame median ms", "%.0f", {}};
    Row peak{"peak RSS MB", "%.0f", {}};

    void add(Road road, const MediaBenchGrid::Measures& m)
    {
        cpu.road[road].add(m.cpu);
        gui.road[road].add(m.guiCpu);
        shown.road[road].add(double(m.painted));
        dropped.road[road].add(double(m.dropped));
        unpainted.road[road].add(double(m.unpainted));
        ttffMax.road[road].add(slowestFirstFrame(m.firstFrameMs));
        ttffMedian.road[road].add(medianFirstFrame(m.firstFrameMs));
        peak.road[road].add(m.peakRssMb);
    }
};

void printRow(const Row& row)
{
    std::printf("  %-24s", row.label);
    for (const MediaBenchStats& s : row.road) {
        char cell[64] = "";
        if (!s.isEmpty()) {
            char med[20], lo[20], hi[20];
            std::snprintf(med, sizeof med, row.format, s.median());
            std::snprintf(lo, sizeof lo, row.format, s.min());
            std::snprintf(hi, sizeof hi, row.format, s.max());
            std::snprintf(cell, sizeof cell, "%8s %8s-%-8s", med, lo, hi);
        } else {
            std::snprintf(cell, sizeof cell, "%8s %17s", "-", "");
        }
        std::printf(" %s", cell);
    }
    std::printf("\n");
}
} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const Options opt = parse(app.arguments());

    QTemporaryDir dir;
    const int clipSeconds = opt.seconds + kClipSpareSeconds;
    const QString clip = MediaBenchClip::make(dir.filePath(QStringLiteral("bench.ts")), clipSeconds, kRate);
    if (clip.isEmpty()) {
        std::fprintf(stderr, "could not generate the clip with ffmpeg\n");
        return 1;
    }

    MediaBenchRelayRoad relay;
    QString relayNote;
    const QString service = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("eklv-fake-service"));
    if (!relay.start(service, clip, &relayNote))
        std::printf("relay road skipped: %s\n", qPrintable(relayNote));
    const QString peerNote = MediaBenchGstPeer::unavailableReason();
    if (peerNote.isEmpty())
        MediaBenchGstPeer::warmUp();
    else
        std::printf("GStreamer peer skipped: %s\n", qPrintable(peerNote));

    std::printf("clip 640x360 %d fps H.264 in MPEG-TS (%d s; looped on the file road), grid %dx%d, %d s per run, "
                "%d runs per N, %d CPUs\n",
                kRate, clipSeconds, opt.grid.width(), opt.grid.height(), opt.seconds, opt.runs,
                QThread::idealThreadCount());
    if (relayNote.isEmpty())
        std::printf("relay road: %s\n", qPrintable(relay.playUrl()));
    if (peerNote.isEmpty())
        std::printf("peer (N=1): gst-launch-1.0 %s\n",
                    qPrintable(MediaBenchGstPeer::pipeline(clip, 1, MediaBenchGrid::cellSize(1, opt.grid)).join(' ')));
    std::printf("each cell: median  min-max over the runs\n");
    std::fflush(stdout);

    for (int n : opt.counts) {
        const QSize cell = MediaBenchGrid::cellSize(n, opt.grid);
        Rows rows;
        Row ratio{"cpu / peer cpu", "%.2f", {}}, stream{"stream threads s", "%.2f", {}},
            decoded{"frames decoded", "%.0f", {}}, failed{"streams not started", "%.0f", {}},
            early{"streams ended early", "%.0f", {}}, decodeRow{"floor: decode only s", "%.2f", {}},
            floorRow{"floor: + convert s", "%.2f", {}}, pacedRow{"floor: + paced s", "%.2f", {}},
            floorRatio{"cpu / floor", "%.2f", {}};
        QStringList notes;

        for (int run = 0; run < opt.runs; ++run) {
            std::fprintf(stderr, "N=%d run %d/%d\n", n, run + 1, opt.runs);
            const MediaBenchFileRoad::Result f = MediaBenchFileRoad::run(clip, n, opt.grid, opt.seconds);
            rows.add(File, f.shown);
            stream.road[File].add(f.streamCpu);
            decoded.road[File].add(double(f.decoded));

            MediaBenchRelayRoad::Result r;
            if (relayNote.isEmpty()) {
                r = relay.run(n, opt.grid, opt.seconds);
                rows.add(Relay, r.shown);
                failed.road[Relay].add(r.notStarted);
                early.road[Relay].add(r.endedEarly);
            }

            if (peerNote.isEmpty()) {
                const MediaBenchGstPeer::Result p = MediaBenchGstPeer::run(clip, n, cell, opt.seconds);
                if (p.ok && p.cpu > 0) {
                    rows.cpu.road[Peer].add(p.cpu);
                    ratio.road[File].add(f.shown.cpu / p.cpu);
                    if (relayNote.isEmpty())
                        ratio.road[Relay].add(r.shown.cpu / p.cpu);
                } else {
                    notes << QStringLiteral("run %1: peer: %2").arg(run + 1).arg(p.note);
                }
            }

            double t = MediaBenchCpu::processSeconds();
            MediaBenchFloor::run(clip, f.framesPerStream, QSize());
            decodeRow.road[File].add(MediaBenchCpu::processSeconds() - t);
            t = MediaBenchCpu::processSeconds();
            MediaBenchFloor::run(clip, f.framesPerStream, f.cell);
            const double floor = MediaBenchCpu::processSeconds() - t;
            floorRow.road[File].add(floor);
            if (floor > 0)
                floorRatio.road[File].add(f.shown.cpu / floor);
            t = MediaBenchCpu::processSeconds();
            MediaBenchFloor::run(clip, f.framesPerStream, f.cell, true);
            pacedRow.road[File].add(MediaBenchCpu::processSeconds() - t);
        }

        std::printf("\nN=%d, cell %dx%d, target %d frames per run (%d fps x N x seconds)\n", n, cell.width(),
                    cell.height(), kRate * n * opt.seconds, kRate);
        std::printf("  %-24s %26s %26s %26s\n", "", "file road", "relay road", "GStreamer peer");
        for (const Row* row : {&rows.cpu, &ratio, &rows.gui, &stream, &decoded, &rows.shown, &rows.dropped,
                               &rows.unpainted, &rows.ttffMax, &rows.ttffMedian, &rows.peak, &failed, &early,
                               &decodeRow, &floorRow, &pacedRow, &floorRatio})
            printRow(*row);
        for (const QString& note : notes)
            std::printf("  note: %s\n", qPrintable(note));
        std::fflush(stdout);
    }
    std::printf("\ncpu s: user + system time over the run (the bench process for the file and relay roads, from "
                "before the streams open;\nthe gst-launch-1.0 process for the peer, from the pipeline playing; "
                "neither counts the X server);\ncpu / peer cpu: per run, then median; frames shown: painted "
                "in the widgets; dropped: replaced before a paint;\nfirst frame: from play to the first frame in "
                "the widget (max -1: a stream showed none);\nfloors (file road): the same frames decoded on one "
                "thread per stream, without pacing, then also converted to RGB32 at the cell size,\nthen also paced "
                "at %d fps; cpu / floor = file road cpu / (decode + convert) floor.\n",
                kRate);
    return 0;
}
