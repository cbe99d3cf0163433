// The live benchmark through the real home section: signed in against the local service with the demo
// scenario, the home section opens the villa place's 16-cell view "Toàn cảnh" on an X server and plays
// it, through one road per invocation:
//  - sdk: every camera admitted without a relay link, played by the simulated device SDK;
//  - relay: every camera admitted with a relay link, played as HLS by the relay player.
// The cameras keep the scenario's channels, and each stream is a clip of the size and encoding the demo
// gives it, so the cells end on the stream they end on in the demo. Each run is followed, from the
// clip the cells ended on, by the GStreamer peer (16 branches into ximagesink windows of the cell's size)
// and the floor: the same frames decoded on one thread. Then the user switches between the place's 4-
// and 16-cell views, and the memory after each switch shows whether switching keeps any.
//
//   xvfb-run -a -s "-screen 0 1920x1080x24" eklv-live-bench [--road sdk|relay] [--seconds 10] [--runs 3]
//                                    [--window 1280x720] [--switches 20] [--scenario tools/demo/scenario.json]

#include "LiveBenchHome.h"
#include "LiveBenchRelayOpen.h"
#include "LiveBenchService.h"
#include "LiveBenchSwitch.h"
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
// Starts of one relay link alone, after the runs.
constexpr int kRelayOpens = 5;
// The other view of the place the user switches to.
const char* const kSmallView = "cv-villa-4";

// The demo's stream sizes (tools/demo/run-demo.sh and make-media.sh): relay links "0" and "1", and the
// simulated devices' main and sub media.
const QSize kRelaySize[2] = {QSize(1280, 720), QSize(640, 360)};
const QSize kDeviceSize[2] = {QSize(640, 360), QSize(320, 180)};

struct Options
{
    LiveBenchService::Road road = LiveBenchService::Sdk;
    int seconds = 10;
    int runs = 3;
    QSize window{1280, 720};
    int switches = 20;
    QString scenario = QStringLiteral(EKLV_DEMO_SCENARIO);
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
        else if (args[i] == "--switches")
            o.switches = std::max(0, args[i + 1].toInt());
        else if (args[i] == "--scenario")
            o.scenario = args[i + 1];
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
// Switches between the 16- and 4-cell views and prints the memory after each switch.
bool switchViews(const Options& opt)
{
    malloc_trim(0);
    std::printf("view switching: %s and %s, %d switches; memory %d ms after every cell of the new view plays\n",
                LiveBenchService::kView, kSmallView, opt.switches, 1500);
    std::fflush(stdout);
    const LiveBenchSwitch::Result r =
        LiveBenchSwitch::run(opt.window, QLatin1String(LiveBenchService::kView), QLatin1String(kSmallView), opt.switches);
    const LiveBenchSwitch::Sample* first[2] = {nullptr, nullptr};
    const LiveBenchSwitch::Sample* last[2] = {nullptr, nullptr};
    for (const LiveBenchSwitch::Sample& s : r.samples) {
        const int big = s.view == QLatin1String(LiveBenchService::kView) ? 0 : 1;
        if (!first[big])
            first[big] = &s;
        last[big] = &s;
    }
    for (int big = 0; big < 2; ++big) {
        if (!first[big])
            continue;
        std::printf("  %-12s %2d cells: RSS %4.0f -> %4.0f MB (%+.0f), heap in use %4.0f -> %4.0f MB (%+.0f), "
                    "playing %lld ms after the first switch there, %lld ms after the last\n",
                    qPrintable(first[big]->view), first[big]->cells, first[big]->rssMb, last[big]->rssMb,
                    last[big]->rssMb - first[big]->rssMb, first[big]->heapMb, last[big]->heapMb,
                    last[big]->heapMb - first[big]->heapMb, static_cast<long long>(first[big]->readyMs),
                    static_cast<long long>(last[big]->readyMs));
    }
    if (!r.ok)
        std::printf("  note: %s\n", qPrintable(r.note));
    return r.ok;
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
    QMap<QString, QString> clips;   // by size
    const auto clipOf = [&](const QSize& size) {
        const QString key = QStringLiteral("%1x%2").arg(size.width()).arg(size.height());
        if (!clips.contains(key))
            clips[key] = MediaBenchClip::make(dir.filePath(key + QStringLiteral(".ts")), opt.seconds + kClipSpareSeconds,
                                              kRate, size, true);
        return clips[key];
    };
    const QSize* sizes = opt.road == LiveBenchService::Relay ? kRelaySize : kDeviceSize;
    LiveBenchService::Media media;
    for (int stream = 0; stream < 2; ++stream) {
        media.relay[stream] = clipOf(kRelaySize[stream]);
        media.device[stream] = clipOf(kDeviceSize[stream]);
        if (media.relay[stream].isEmpty() || media.device[stream].isEmpty()) {
            std::fprintf(stderr, "could not generate the clips with ffmpeg\n");
            return 1;
        }
    }
    const auto streamClip = [&](int stream) {
        return opt.road == LiveBenchService::Relay ? media.relay[stream == 0 ? 0 : 1] : media.device[stream == 0 ? 0 : 1];
    };
    LiveBenchService service;
    QString error;
    const QString program = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("eklv-fake-service"));
    if (!service.start(program, opt.scenario, media, opt.road, &error)) {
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
    std::printf("road %s: %d cameras of %s, view %s, window %dx%d, streams 0 and 1 of %dx%d and %dx%d %d fps H.264 "
                "(as the demo's), %d s per run, %d runs, %d CPUs\nscenario %s\n",
                opt.road == LiveBenchService::Relay ? "relay" : "sdk", kCameras, LiveBenchService::kPlace,
                LiveBenchService::kView, opt.window.width(), opt.window.height(), sizes[0].width(), sizes[0].height(),
                sizes[1].width(), sizes[1].height(), kRate, opt.seconds, opt.runs, QThread::idealThreadCount(),
                qPrintable(opt.scenario));
    std::fflush(stdout);

    Row cpu{"client cpu s", "%.2f", {}}, peer{"GStreamer peer cpu s", "%.2f", {}},
        decode{"decode only, one thread s", "%.2f", {}}, toPeer{"client / GStreamer peer", "%.2f", {}},
        toDecode{"client / decode only", "%.2f", {}}, shown{"frames shown", "%.0f", {}},
        dropped{"frames dropped", "%.0f", {}}, ffMax{"first frame after admission max ms", "%.0f", {}},
        ffMedian{"first frame after admission median ms", "%.0f", {}}, rss{"peak RSS MB", "%.0f", {}},
        endRss{"RSS at the end MB", "%.0f", {}}, ramp{"load to all playing s", "%.1f", {}};
    QStringList notes;
    QSize cell;
    QStringList endedOn;
    QStringList stages;   // where the first frames' time goes
    int lastStream = 1;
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
        endRss.stats.add(m.endRssMb);
        ramp.stats.add(m.allPlayingMs / 1000.0);

        // The peer and the floor play what the cells ended on: the stream most of them play, and the
        // floor every cell's own.
        int mostPlayed = m.streams.isEmpty() ? 0 : m.streams.firstKey();
        QStringList on;
        for (auto it = m.streams.constBegin(); it != m.streams.constEnd(); ++it) {
            if (it.value() > m.streams.value(mostPlayed))
                mostPlayed = it.key();
            const QSize size = sizes[it.key() == 0 ? 0 : 1];
            on << QStringLiteral("%1 cells on stream %2 \"%3\" (%4x%5)").arg(it.value()).arg(it.key())
                      .arg(m.streamLabels.value(it.key())).arg(size.width()).arg(size.height());
        }
        endedOn << QStringLiteral("run %1: %2").arg(run + 1).arg(on.join(QStringLiteral(", ")));
        lastStream = mostPlayed;
        stages << QStringLiteral("run %1: slowest %2 ms = %3 to play + %4 to decoded + %5 to painted; medians %6 + %7 + %8 ms")
                      .arg(run + 1)
                      .arg(m.firstFrameMs.back())
                      .arg(m.slowest.toPlay)
                      .arg(m.slowest.toDecoded)
                      .arg(m.slowest.toPainted)
                      .arg(m.medians.toPlay)
                      .arg(m.medians.toDecoded)
                      .arg(m.medians.toPainted);
        if (peerNote.isEmpty()) {
            const MediaBenchGstPeer::Result p = MediaBenchGstPeer::run(streamClip(mostPlayed), kCameras, m.cell,
                                                                       opt.seconds);
            if (p.ok && p.cpu > 0) {
                peer.stats.add(p.cpu);
                toPeer.stats.add(m.cpu / p.cpu);
            } else {
                notes << QStringLiteral("run %1: peer: %2").arg(run + 1).arg(p.note);
            }
        }
        double floor = 0;
        for (auto it = m.streams.constBegin(); it != m.streams.constEnd(); ++it)
            floor += MediaBenchFloor::decodeOnOneThread(
                streamClip(it.key()), std::vector<quint64>(size_t(it.value()), quint64(kRate * opt.seconds)));
        decode.stats.add(floor);
        if (floor > 0)
            toDecode.stats.add(m.cpu / floor);
        // The deleted home section's and the floor's freed memory stays in malloc's arenas; given back, so
        // that every run starts from the same memory.
        malloc_trim(0);
    }

    std::printf("cell %dx%d; target %d frames per run (%d fps x %d cameras x %d s); median  min-max over the runs\n",
                cell.width(), cell.height(), kRate * kCameras * opt.seconds, kRate, kCameras, opt.seconds);
    for (const QString& line : endedOn)
        std::printf("  %s\n", qPrintable(line));
    for (const Row* row : {&cpu, &peer, &decode, &toPeer, &toDecode, &shown, &dropped, &ffMax, &ffMedian, &rss,
                           &endRss, &ramp})
        print(*row);
    std::printf("first frames from admission: to the play started, to the player's first frame reported, to its paint\n");
    for (const QString& line : stages)
        std::printf("  %s\n", qPrintable(line));
    if (opt.road == LiveBenchService::Relay && !service.cameras().isEmpty()) {
        // The relay player's part alone, nothing else playing: what is left is the client's.
        QString base = service.baseUrl();
        if (!base.endsWith('/'))
            base += '/';
        const QString url = base + QStringLiteral("relay/%1/live%2.m3u8").arg(service.cameras().first()).arg(lastStream);
        MediaBenchStats opened, decoded;
        for (const LiveBenchRelayOpen::Times& t : LiveBenchRelayOpen::run(url, kRelayOpens)) {
            if (t.openedMs >= 0)
                opened.add(double(t.openedMs));
            if (t.decodedMs >= 0)
                decoded.add(double(t.decodedMs));
        }
        std::printf("  relay link alone, %d starts: opened (playlist, segment, probe) %s, then first frame decoded %s ms\n",
                    kRelayOpens, qPrintable(opened.isEmpty() ? QStringLiteral("-") : QStringLiteral("%1 (%2-%3)")
                        .arg(opened.median(), 0, 'f', 0).arg(opened.min(), 0, 'f', 0).arg(opened.max(), 0, 'f', 0)),
                    qPrintable(decoded.isEmpty() ? QStringLiteral("-") : QStringLiteral("%1 (%2-%3)")
                        .arg(decoded.median(), 0, 'f', 0).arg(decoded.min(), 0, 'f', 0).arg(decoded.max(), 0, 'f', 0)));
        const LiveBenchRelayOpen::Fetch f = LiveBenchRelayOpen::fetch(url);
        std::printf("  the service alone: playlist %lld ms, then the newest segment's first bytes %lld ms, all of it "
                    "(%.1f MB) %lld ms\n",
                    static_cast<long long>(f.playlistMs), static_cast<long long>(f.segmentFirstByteMs),
                    double(f.segmentBytes) / (1024.0 * 1024.0), static_cast<long long>(f.segmentMs));
    }
    for (const QString& note : notes)
        std::printf("  note: %s\n", qPrintable(note));
    if (!peerNote.isEmpty())
        std::printf("  GStreamer peer skipped: %s\n", qPrintable(peerNote));
    std::printf("client cpu: user + system time of this process over the measured seconds, from the moment every "
                "camera plays (service and X server not counted);\ndecode only: the same number of frames of the "
                "streams the cells ended on, decoded one stream after the other on one thread by a single-threaded "
                "decoder,\nwhat any player of these streams spends; frames shown and dropped: in the measured time; "
                "first frame: from the service's admission of a camera to its first frame in its stream widget.\n");
    std::fflush(stdout);

    bool switched = true;
    if (opt.switches > 0)
        switched = switchViews(opt);
    ZEBSocketV2::instance()->slDisconnect();
    return cpu.stats.isEmpty() || !switched ? 1 : 0;
}
