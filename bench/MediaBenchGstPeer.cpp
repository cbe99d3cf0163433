/*
 * Runs the same streams through an external GStreamer process and reads its CPU time from outside.
 * run() starts the launcher on the arguments from pipeline(), waits for its playing message, takes
 * a first CPU reading, lets it play for the given seconds and takes a second one. A result counts
 * only when ok is set; otherwise note tells why.
 */
#include "MediaBenchGstPeer.h"

#include "MediaBenchCpu.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QProcess>
#include <QStandardPaths>
#include <QTimer>

#include <algorithm>

namespace {
const char* const kLauncher = "gst-launch-1.0";
constexpr int kStartMs = 30000;   // generous: exec of a program on a busy machine
constexpr int kStopMs = 10000;
// What gst-launch-1.0 prints when it sets the pipeline playing.
const char* const kPlaying = "Setting pipeline to PLAYING";

QString launcher()
{
    // Empty when the program is not in the PATH, which unavailableReason() relies on.
    return QStandardPaths::findExecutable(QLatin1String(kLauncher));
}
} // namespace

QString MediaBenchGstPeer::unavailableReason()
{
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        return QStringLiteral("no X display for ximagesink (run the bench under xvfb-run)");
    if (launcher().isEmpty())
        return QStringLiteral("%1 is missing (tools/install-deps.sh installs gstreamer1.0-tools)").arg(kLauncher);
    return QString();
}

void MediaBenchGstPeer::warmUp()
{
    // The outcome is ignored: this only has to run before the first measurement, and waits two
    // minutes at most.
    QProcess inspect;
    inspect.start(QStandardPaths::findExecutable(QStringLiteral("gst-inspect-1.0")), {QStringLiteral("ximagesink")});
    inspect.waitForFinished(120000);
}

QStringList MediaBenchGstPeer::pipeline(const QString& clip, int count, const QSize& cell)
{
    // gst-launch-1.0 joins its arguments into one description; branches side by side are unlinked
    // chains of one pipeline, all running on the pipeline's clock.
    QStringList args;
    // No "!" follows ximagesink, so the next filesrc opens a new chain. With a count of 2 the
    // arguments hold two complete chains.
    for (int i = 0; i < count; ++i) {
        args << QStringLiteral("filesrc") << QStringLiteral("location=") + clip << QStringLiteral("!")
             << QStringLiteral("tsdemux") << QStringLiteral("!") << QStringLiteral("h264parse") << QStringLiteral("!")
             << QStringLiteral("avdec_h264") << QStringLiteral("max-threads=1") << QStringLiteral("!")
             << QStringLiteral("videoscale") << QStringLiteral("!") << QStringLiteral("videoconvert")
             << QStringLiteral("!")
             << QStringLiteral("video/x-raw,width=%1,height=%2").arg(cell.width()).arg(cell.height())
             << QStringLiteral("!") << QStringLiteral("ximagesink");
    }
    return args;
}

MediaBenchGstPeer::Result MediaBenchGstPeer::run(const QString& clip, int count, const QSize& cell, int seconds)
{
    Result r;
    QProcess gst;
    // Merged so that the playing message is found on either channel and error text ends up in the
    // note.
    gst.setProcessChannelMode(QProcess::MergedChannels);
    gst.start(launcher(), pipeline(clip, count, cell));
    // Measured from the moment the pipeline plays: loading GStreamer and its plugins is the program's
    // start, paid once, not part of showing the streams.
    QByteArray output;
    QElapsedTimer waited;
    waited.start();
    // Output is collected because the message may arrive split over several reads. The loop ends
    // on the message, on the process's exit or at the deadline.
    while (!output.contains(kPlaying) && gst.state() != QProcess::NotRunning && waited.elapsed() < kStartMs) {
        gst.waitForReadyRead(int(kStartMs - waited.elapsed()));
        output += gst.readAll();
    }
    if (!output.contains(kPlaying)) {
        r.note = QStringLiteral("the pipeline did not play: %1").arg(QString::fromUtf8(output).trimmed());
        return r;
    }
    const pid_t pid = pid_t(gst.processId());
    const double cpu0 = MediaBenchCpu::processSeconds(pid);

    QEventLoop loop;
    QTimer::singleShot(seconds * 1000, &loop, &QEventLoop::quit);
    // Ends the wait at once when the process exits before its time.
    QObject::connect(&gst, QOverload<int, QProcess::ExitStatus>::of(&QProcess::finished), &loop, &QEventLoop::quit);
    loop.exec();

    if (gst.state() != QProcess::Running) {
        r.note = QStringLiteral("the pipeline ended early: %1").arg(QString::fromUtf8(output + gst.readAll()).trimmed());
        return r;
    }
    // Read while the process still runs, so that its shutdown is not counted.
    const double cpu1 = MediaBenchCpu::processSeconds(pid);
    gst.terminate();
    // Asks first and kills after the time limit; the last wait has no limit, so the process is
    // gone on return.
    if (!gst.waitForFinished(kStopMs)) {
        gst.kill();
        gst.waitForFinished(-1);
    }
    // A negative reading means there was none, and the difference is then meaningless.
    r.ok = cpu0 >= 0 && cpu1 >= 0;
    r.cpu = cpu1 - cpu0;
    if (!r.ok)
        r.note = QStringLiteral("no CPU figure for the pipeline");
    return r;
}
