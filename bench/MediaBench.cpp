// Plays N streams of a generated 640x360, 25 fps clip into offscreen stream widgets of a grid's cell
// size and compares, from one run, the CPU time of the stand-ins' pipeline with the CPU time of merely
// decoding the same frames and of decoding plus converting them to the widgets' pixel format and size.
//
//   eklv-media-bench [--seconds 10] [--counts 1,4,16] [--grid 1280x720]

#include "MediaBenchFloor.h"
#include "media/MediaStream.h"
#include "media/VideoFrameWidget.h"
#include "media/VideoWindowRegistry.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <sys/resource.h>
#include <time.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

double threadCpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

double cpuSeconds()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

// Resident set size in MB, from /proc.
double rssMb()
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : f.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toDouble() / 1024.0;
    }
    return 0;
}

QString makeClip(const QString& path, int seconds)
{
    const QString ffmpeg = QStandardPaths::findExecutable(QStringLiteral("ffmpeg"));
    QProcess probe;
    probe.start(ffmpeg, {QStringLiteral("-hide_banner"), QStringLiteral("-encoders")});
    probe.waitForFinished(30000);
    const bool x264 = probe.readAllStandardOutput().contains("libx264");
    QStringList args{"-y", "-hide_banner", "-loglevel", "error", "-f", "lavfi", "-i",
                     "testsrc=size=640x360:rate=25", "-t", QString::number(seconds), "-pix_fmt", "yuv420p",
                     "-c:v", x264 ? "libx264" : "libopenh264", "-g", "50"};
    args << path;
    QProcess p;
    p.start(ffmpeg, args);
    if (!p.waitForFinished(120000) || p.exitCode() != 0)
        return QString();
    return path;
}

struct StandInRun
{
    double cpu = 0;
    double guiCpu = 0;   // the GUI thread alone: registry flushes and painting
    double streamCpu = 0; // the stream threads: read, decode, convert, hand on
    quint64 decoded = 0;
    quint64 painted = 0;
    quint64 dropped = 0;
    quint64 droppedUnpainted = 0;   // of them: handed to the widget but replaced before a paint
    double peakRssMb = 0;
    std::vector<quint64> framesPerStream;
    std::vector<qint64> firstFrameMs;
    QSize cell;
};

StandInRun runStandIns(const QString& clip, int n, const QSize& grid, int seconds)
{
    StandInRun r;
    const int cols = int(std::ceil(std::sqrt(double(n))));
    r.cell = QSize(grid.width() / cols, grid.height() / cols);

    QWidget window;
    window.resize(grid);
    std::vector<std::unique_ptr<VideoFrameWidget>> widgets;
    for (int i = 0; i < n; ++i) {
        auto w = std::make_unique<VideoFrameWidget>(&window);
        w->setGeometry((i % cols) * r.cell.width(), (i / cols) * r.cell.height(), r.cell.width(), r.cell.height());
        widgets.push_back(std::move(w));
    }
    window.show();
    QCoreApplication::processEvents();
    const auto registryBefore = VideoWindowRegistry::instance()->totals();

    r.firstFrameMs.assign(size_t(n), -1);
    std::vector<QElapsedTimer> started{size_t(n)};
    for (int i = 0; i < n; ++i) {
        QObject::connect(widgets[size_t(i)].get(), &VideoFrameWidget::firstFrame, [&r, &started, i] {
            r.firstFrameMs[size_t(i)] = started[size_t(i)].elapsed();
        });
    }

    const double cpu0 = cpuSeconds();
    const double gui0 = threadCpuSeconds();
    std::vector<std::unique_ptr<MediaStream>> streams;
    for (int i = 0; i < n; ++i) {
        MediaOptions o;
        o.source = clip;
        o.loop = true;
        o.window = widgets[size_t(i)]->videoWindowId();
        streams.push_back(std::make_unique<MediaStream>(o, MediaStream::Callbacks()));
        started[size_t(i)].start();
        streams.back()->start();
    }

    QTimer sampler;
    QObject::connect(&sampler, &QTimer::timeout, [&r] { r.peakRssMb = std::max(r.peakRssMb, rssMb()); });
    sampler.start(50);
    QEventLoop loop;
    QTimer::singleShot(seconds * 1000, &loop, &QEventLoop::quit);
    loop.exec();
    sampler.stop();

    for (auto& s : streams) {
        s->stop();
        r.framesPerStream.push_back(s->stats().decoded);
        r.decoded += s->stats().decoded;
        r.streamCpu += s->stats().threadCpuSeconds;
    }
    QCoreApplication::processEvents();
    r.cpu = cpuSeconds() - cpu0;
    r.guiCpu = threadCpuSeconds() - gui0;
    r.peakRssMb = std::max(r.peakRssMb, rssMb());

    const auto registryAfter = VideoWindowRegistry::instance()->totals();
    r.dropped = registryAfter.dropped - registryBefore.dropped;
    for (auto& w : widgets) {
        r.painted += w->framesPainted();
        r.dropped += w->framesSkipped();
        r.droppedUnpainted += w->framesSkipped();
    }
    return r;
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);

    int seconds = 10;
    QList<int> counts{1, 4, 16};
    QSize grid(1280, 720);
    const QStringList args = app.arguments();
    for (int i = 1; i + 1 < args.size(); i += 2) {
        if (args[i] == "--seconds")
            seconds = std::max(1, args[i + 1].toInt());
        else if (args[i] == "--counts") {
            counts.clear();
            for (const QString& c : args[i + 1].split(','))
                counts << std::max(1, c.toInt());
        } else if (args[i] == "--grid") {
            const QStringList wh = args[i + 1].split('x');
            if (wh.size() == 2)
                grid = QSize(wh[0].toInt(), wh[1].toInt());
        }
    }

    QTemporaryDir dir;
    const QString clip = makeClip(dir.filePath("bench.mp4"), 10);
    if (clip.isEmpty()) {
        std::fprintf(stderr, "could not generate the clip with ffmpeg\n");
        return 1;
    }
    std::printf("clip 640x360 25 fps H.264 (10 s, looped), grid %dx%d, %d s per run, %d CPUs\n\n", grid.width(),
                grid.height(), seconds, QThread::idealThreadCount());
    std::printf("%3s %9s %8s | %7s %7s %7s %9s %8s %8s %6s | %7s %7s %7s | %9s %9s | %8s\n", "N", "cell", "frames",
                "cpu s", "gui s", "strm s", "decode s", "floor s", "paced s", "ratio", "shown", "dropped", "target", "ttff max", "ttff med", "peak MB");

    for (int n : counts) {
        const StandInRun r = runStandIns(clip, n, grid, seconds);
        double cpu = cpuSeconds();
        MediaBenchFloor::run(clip, r.framesPerStream, QSize());
        const double decodeOnly = cpuSeconds() - cpu;
        cpu = cpuSeconds();
        MediaBenchFloor::run(clip, r.framesPerStream, r.cell);
        const double floor = cpuSeconds() - cpu;
        cpu = cpuSeconds();
        MediaBenchFloor::run(clip, r.framesPerStream, r.cell, true);
        const double pacedFloor = cpuSeconds() - cpu;

        std::vector<qint64> ttff = r.firstFrameMs;
        std::sort(ttff.begin(), ttff.end());
        const qint64 expected = qint64(n) * 25 * seconds;
        std::printf("%3d %4dx%-4d %8llu | %7.2f %7.2f %7.2f %9.2f %8.2f %8.2f %6.2f | %7llu %7llu %7lld | %7lldms %7lldms | %8.0f\n", n,
                    r.cell.width(), r.cell.height(), static_cast<unsigned long long>(r.decoded), r.cpu, r.guiCpu, r.streamCpu, decodeOnly,
                    floor, pacedFloor, floor > 0 ? r.cpu / floor : 0.0, static_cast<unsigned long long>(r.painted),
                    static_cast<unsigned long long>(r.dropped), static_cast<long long>(expected),
                    static_cast<long long>(ttff.back()), static_cast<long long>(ttff[ttff.size() / 2]), r.peakRssMb);
        if (r.dropped)
            std::printf("    dropped in the registry %llu, unpainted in the widgets %llu\n",
                        static_cast<unsigned long long>(r.dropped - r.droppedUnpainted),
                        static_cast<unsigned long long>(r.droppedUnpainted));
        std::fflush(stdout);
    }
    std::printf("\ncpu s: the stand-ins (decode threads, registry, painting); decode s: decoding alone; floor s: "
                "decoding plus converting to RGB32 at the cell size;\npaced s: the same floor paced at 25 fps frame by "
                "frame, as real-time playback must; ratio = cpu / floor;\nshown: frames painted; "
                "dropped: frames replaced before they were painted; target: %d fps x N x seconds; "
                "ttff: play to first frame in the widget.\n", 25);
    return 0;
}
