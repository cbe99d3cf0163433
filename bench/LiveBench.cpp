// The live benchmark through the real home section: signed in against the local service with the demo
// scenario, the home section opens the villa place's 16-cell view "Toàn cảnh" on an X server and plays
// it, through one road per invocation:
//  - sdk: every camera admitted without a relay link, played by the simulated device SDK;
//  - relay: every camera admitted with a relay link, played as HLS by the relay player.
// Each run is followed, from the same clip, by the GStreamer peer (16 branches into ximagesink windows
// of the cell's size) and the floors (decode, + convert to the cell's size, + paced at 25 fps).
//
//   xvfb-run -a -s "-screen 0 1920x1080x24" eklv-live-bench [--road sdk|relay] [--seconds 10] [--runs 3]
//                                                            [--window 1280x720]

#include "LiveBenchHome.h"
#include "LiveBenchService.h"
#include "MediaBenchClip.h"
#include "MediaBenchCpu.h"
#include "MediaBenchFloor.h"
#include "MediaBenchGstPeer.h"
#include "MediaBenchStats.h"
#include "ZEBApiHooks.h"
#include "ZEBApiSession.h"
#include "ZEBConfig.h"
#include "ZEBConfigV2.h"
#include "ZEBSettingsStore.h"
#include "ZEBSocketV2.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <cstdio>

#include <malloc.h>

namespace {
constexpr int kRate = 25;
constexpr int kCameras = 16;
// The clip outlasts a run by this much, so that relay streams (one pass of the clip per segment of the
// service's live playlist) measure inside their first pass: the grid admits its 16 cameras over some 6 s
// before the measured time starts.
constexpr int kClipSpareSeconds = 20;
constexpr int kConnectMs = 60000;

struct Options
{
    LiveBenchService::Road road = LiveBenchService::Sdk;
    int seconds = 10;
    int runs = 3;
    QSize window{1280, 720};
};

Options parse(const QStringList& args)
{
    Options o;
    for (int i = 1; i + 1 < args.size(); i += 2) {
        if (args[i] == "--road")
            o.road = args[i + 1] == QLatin1String("relay") ? LiveBenchService::Relay : LiveBenchService::Sdk;
        else if (args[i] == "--seconds")
            o.seconds = std::max(1, args[i + 1].toInt());
        else if (args[i] == "--runs")
            o.runs = std::max(1, args[i + 1].toInt());
        else if (args[i] == "--window") {
            const QStringList wh = args[i + 1].split('x');
            if (wh.size() == 2)
                o.window = QSize(wh[0].toInt(), wh[1].toInt());
        }
    }
    return o;
}

struct Row
{
    const char* label;
    const char* format;
    MediaBenchStats stats;
};

void print(const Row& row)
{
    if (row.stats.isEmpty()) {
        std::printf("  %-34s %8s\n", row.label, "-");
        return;
    }
    char med[20], lo[20], hi[20];
    std::snprintf(med, sizeof med, row.format, row.stats.median());
    std::snprintf(lo, sizeof lo, row.format, row.stats.min());
    std::snprintf(hi, sizeof hi, row.format, row.stats.max());
    std::printf("  %-34s %8s %8s-%-8s\n", row.label, med, lo, hi);
}

// Settings, database and logs of the run go to a folder of their own, never the user's.
void privateHome(const QTemporaryDir& dir)
{
    qputenv("HOME", QFile::encodeName(dir.path()));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(dir.filePath(QStringLiteral("config"))));
    qputenv("XDG_DATA_HOME", QFile::encodeName(dir.filePath(QStringLiteral("data"))));
    qputenv("XDG_CACHE_HOME", QFile::encodeName(dir.filePath(QStringLiteral("cache"))));
}
} // namespace

int main(int argc, char** argv)
{
    QTemporaryDir home;
    privateHome(home);
    if (qEnvironmentVariableIsEmpty("DISPLAY")) {
        std::fprintf(stderr, "needs an X display: run under xvfb-run\n");
        return 1;
    }
    QCoreApplication::setAttribute(Qt::AA_ForceRasterWidgets);
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("eKLVCameraBench"));
    QApplication::setApplicationName(QStringLiteral("eKLVCameraBench"));
    const Options opt = parse(app.arguments());

    QTemporaryDir dir;
    const QString clip = MediaBenchClip::make(dir.filePath(QStringLiteral("bench.ts")), opt.seconds + kClipSpareSeconds, kRate);
    if (clip.isEmpty()) {
        std::fprintf(stderr, "could not generate the clip with ffmpeg\n");
        return 1;
    }
    LiveBenchService service;
    QString error;
    const QString program = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("eklv-fake-service"));
    if (!service.start(program, QStringLiteral(EKLV_DEMO_SCENARIO), clip, opt.road, &error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }

    // A signed-in session on the service, as a remembered sign-in leaves it.
    qputenv("EKLV_BASE_URL", service.baseUrl().toUtf8());
    qputenv("EKLV_PROBE_URL", service.baseUrl().toUtf8());
    qputenv("EKLV_DEVICES", QFile::encodeName(service.devicesFile()));
    ZEBApiHooks::instance().isLoggedIn = [] { return true; };
    ZEBApiSession::instance()->setToken(service.token());
    ZEBConfig::instance()->setUserPhone(service.phone());
    ZEBSettingsStore* settings = ZEBSettingsStore::instance();
    settings->setString(settings->keyPhone(), service.phone());
    ZEBConfig::instance()->setCurrentPlaceId(QLatin1String(LiveBenchService::kPlace));
    ZEBConfigV2::instance()->recheckNetwork();
    ZEBSocketV2::instance()->slGetSocketInfo();
    if (!QTest::qWaitFor([] { return ZEBSocketV2::instance()->isConnected(); }, kConnectMs)) {
        std::fprintf(stderr, "the service's socket did not connect\n");
        return 1;
    }

    const QString peerNote = MediaBenchGstPeer::unavailableReason();
    if (peerNote.isEmpty())
        MediaBenchGstPeer::warmUp();
    std::printf("road %s: %d cameras of %s, view %s, window %dx%d, clip 640x360 %d fps H.264, %d s per run, %d runs, "
                "%d CPUs\n",
                opt.road == LiveBenchService::Relay ? "relay" : "sdk", kCameras, LiveBenchService::kPlace,
                LiveBenchService::kView, opt.window.width(), opt.window.height(), kRate, opt.seconds, opt.runs,
                QThread::idealThreadCount());
    std::fflush(stdout);

    Row cpu{"client cpu s", "%.2f", {}}, peer{"GStreamer peer cpu s", "%.2f", {}},
        toPeer{"client / peer", "%.2f", {}}, decode{"floor: decode only s", "%.2f", {}},
        convert{"floor: + convert s", "%.2f", {}}, paced{"floor: + paced at 25 fps s", "%.2f", {}},
        toPaced{"client / paced floor", "%.2f", {}}, shown{"frames shown", "%.0f", {}},
        dropped{"frames dropped", "%.0f", {}}, ffMax{"first frame after admission max ms", "%.0f", {}},
        ffMedian{"first frame after admission median ms", "%.0f", {}}, rss{"peak RSS MB", "%.0f", {}},
        ramp{"load to all playing s", "%.1f", {}};
    QStringList notes;
    QSize cell;
    for (int run = 0; run < opt.runs; ++run) {
        std::fprintf(stderr, "run %d/%d\n", run + 1, opt.runs);
        ZEBConfig::instance()->setCurrentViewModeId(QLatin1String(LiveBenchService::kView));
        const LiveBenchHome::Measures m = LiveBenchHome::run(opt.window, opt.seconds, service.cameras());
        if (!m.ok) {
            notes << QStringLiteral("run %1: %2").arg(run + 1).arg(m.note);
            continue;
        }
        cell = m.cell;
        cpu.stats.add(m.cpu);
        shown.stats.add(double(m.painted));
        dropped.stats.add(double(m.dropped));
        ffMax.stats.add(double(m.firstFrameMs.back()));
        ffMedian.stats.add(double(m.firstFrameMs[m.firstFrameMs.size() / 2]));
        rss.stats.add(m.peakRssMb);
        ramp.stats.add(m.allPlayingMs / 1000.0);

        if (peerNote.isEmpty()) {
            const MediaBenchGstPeer::Result p = MediaBenchGstPeer::run(clip, kCameras, m.cell, opt.seconds);
            if (p.ok && p.cpu > 0) {
                peer.stats.add(p.cpu);
                toPeer.stats.add(m.cpu / p.cpu);
            } else {
                notes << QStringLiteral("run %1: peer: %2").arg(run + 1).arg(p.note);
            }
        }
        const std::vector<quint64> frames(kCameras, quint64(kRate * opt.seconds));
        double t = MediaBenchCpu::processSeconds();
        MediaBenchFloor::run(clip, frames, QSize());
        decode.stats.add(MediaBenchCpu::processSeconds() - t);
        t = MediaBenchCpu::processSeconds();
        MediaBenchFloor::run(clip, frames, m.cell);
        convert.stats.add(MediaBenchCpu::processSeconds() - t);
        t = MediaBenchCpu::processSeconds();
        MediaBenchFloor::run(clip, frames, m.cell, true);
        const double floor = MediaBenchCpu::processSeconds() - t;
        paced.stats.add(floor);
        toPaced.stats.add(m.cpu / floor);
        // The floors' threads leave their freed memory in malloc's per-thread arenas; given back, so that
        // the next run's peak is the client's own and not the floors' left-overs.
        malloc_trim(0);
    }

    std::printf("cell %dx%d; target %d frames per run (%d fps x %d cameras x %d s); median  min-max over the runs\n",
                cell.width(), cell.height(), kRate * kCameras * opt.seconds, kRate, kCameras, opt.seconds);
    for (const Row* row : {&cpu, &peer, &toPeer, &decode, &convert, &paced, &toPaced, &shown, &dropped, &ffMax,
                           &ffMedian, &rss, &ramp})
        print(*row);
    for (const QString& note : notes)
        std::printf("  note: %s\n", qPrintable(note));
    if (!peerNote.isEmpty())
        std::printf("  GStreamer peer skipped: %s\n", qPrintable(peerNote));
    std::printf("client cpu: user + system time of this process over the measured seconds, from the moment every "
                "camera plays (service and X server not counted);\nframes shown and dropped: in the same time; first frame: from the service's admission of a "
                "camera to its first frame in its stream widget.\n");
    ZEBSocketV2::instance()->slDisconnect();
    return cpu.stats.isEmpty() ? 1 : 0;
}
