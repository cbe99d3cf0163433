/*
 * Turns a raw recording into an MP4 with two child processes in turn: the first counts packets,
 * which give the frame rate the second one needs. The outcome and the file sizes then decide which
 * file stays, and the rest are deleted. Program names and the time-out are shared settings, read
 * once at the start of each conversion.
 */
#include "ZEBRecordConverter.h"

#include "ZEBPrivateFile.h"
#include "desktop/ZEBFfmpegPaths.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <atomic>
#include <mutex>

namespace {

std::mutex g_lock;
QString g_ffprobe;
QString g_ffmpeg;
std::atomic<int> g_timeoutMs{ZEBRecordConverter::kRunTimeoutMs};

qint64 fileSize(const QString& name)
{
    // A missing file gives -1, an empty one 0; neither passes as a finished MP4.
    const QFileInfo info(name);
    return info.exists() ? info.size() : -1;
}

} // namespace

void ZEBRecordConverter::setPrograms(const QString& ffprobe, const QString& ffmpeg)
{
    std::lock_guard<std::mutex> guard(g_lock);
    // An empty name is stored as a null string, because convert() tests isNull() to choose the
    // default program.
    g_ffprobe = ffprobe.isEmpty() ? QString() : ffprobe;
    g_ffmpeg = ffmpeg.isEmpty() ? QString() : ffmpeg;
}

void ZEBRecordConverter::setRunTimeoutMs(int ms)
{
    g_timeoutMs = ms > 0 ? ms : kRunTimeoutMs;
}

ZEBRecordConverter::Run ZEBRecordConverter::run(const QString& program, const QStringList& arguments, int timeoutMs)
{
    Run r;
    QElapsedTimer clock;
    clock.start();
    // An empty program name skips the run; started stays false, so succeeded() is false too.
    if (!program.isEmpty()) {
        QProcess process;
        process.setProcessChannelMode(QProcess::SeparateChannels);
        process.start(program, arguments, QIODevice::ReadWrite);
        r.started = process.waitForStarted(timeoutMs);
        if (r.started) {
            // The child sees the end of its input and cannot sit waiting for more.
            process.closeWriteChannel();
            // Start and run share one limit: 200 ms of 30000 spent starting leaves 29800. The
            // floor of 1 matters because QProcess takes -1 as no time limit.
            r.finished = process.waitForFinished(qMax(1, timeoutMs - int(clock.elapsed())));
            r.output = process.readAllStandardOutput();
            if (r.finished) {
                r.exitedNormally = process.exitStatus() == QProcess::NormalExit;
                r.exitCode = process.exitCode();
            } else {
                // Still running at the time-out: ended here, its result is not trusted.
                process.kill();
                // Lets the killed child end before the QProcess is destroyed.
                process.waitForFinished(3000);
            }
        }
    }
    r.elapsedMs = clock.elapsed();
    return r;
}

ZEBRecordConverter::Result ZEBRecordConverter::convert(const Job& job)
{
    QString ffprobe;
    QString ffmpeg;
    {
        // Held only to copy the names; the child runs happen outside the lock.
        std::lock_guard<std::mutex> guard(g_lock);
        ffprobe = g_ffprobe.isNull() ? ZEBFfmpegPaths::ffprobe() : g_ffprobe;
        ffmpeg = g_ffmpeg.isNull() ? ZEBFfmpegPaths::ffmpeg() : g_ffmpeg;
    }
    const int timeoutMs = g_timeoutMs.load();
    const ZEBRecordFile::Names names = ZEBRecordFile::namesFromJson(job.json);

    Result result;
    result.json = job.json;
    // No file name: returns with ok false and no file touched.
    if (names.h264.isEmpty())
        return result;

    // A failed probe does not end the job: output that is not a number counts as 0 packets, and
    // the fallback rate is used.
    const Run probe = run(ffprobe, ZEBRecordFile::ffprobeArguments(names.h264), timeoutMs);
    result.probeMs = probe.elapsedMs;
    result.packets = ZEBRecordFile::packetCount(probe.output);
    // 250 packets over 10000 ms give 25.00, less 0.01: 24.99.
    result.rate = ZEBRecordFile::frameRate(result.packets, job.lengthMs, job.fallbackRate);
    if (job.relay) {
        // With a player rate of 25 the floor is 12: a rate of 11.99 is replaced by 25, while 12.49
        // stays.
        result.rate = ZEBRecordFile::relayFrameRate(result.rate, job.playerRate);
        result.json.insert(QStringLiteral("endTime"), QString::number(QDateTime::currentMSecsSinceEpoch()));
    }

    // Made owner-only first: ffmpeg overwrites it (-y) and keeps the mode. A file that cannot be made so
    // is not converted; the .h264 stays.
    const Run conversion = ZEBPrivateFile::create(names.mp4)
        ? run(ffmpeg, ZEBRecordFile::ffmpegArguments(result.rate, names.h264, names.mp4), timeoutMs)
        : Run();
    result.convertMs = conversion.elapsedMs;

    // The MP4 was created empty beforehand, so its existence proves nothing; it needs a successful
    // run and a size above 0. Otherwise the raw file stays if it is over 5120 bytes, and at
    // exactly 5120 both go.
    result.kept = ZEBRecordFile::decide(conversion.succeeded(), fileSize(names.mp4), fileSize(names.h264));
    switch (result.kept) {
    case ZEBRecordFile::Keep::Mp4:
        QFile::remove(names.h264);
        break;
    case ZEBRecordFile::Keep::H264:
        QFile::remove(names.mp4);
        break;
    case ZEBRecordFile::Keep::Nothing:
        QFile::remove(names.mp4);
        QFile::remove(names.h264);
        break;
    }
    result.ok = result.kept != ZEBRecordFile::Keep::Nothing;
    if (result.ok)
        result.json.insert(QStringLiteral("lastMod"), QString::number(QDateTime::currentMSecsSinceEpoch()));
    // Marks only a kept file; without the key the recording was not reported as cut short.
    if (result.ok && job.cutShort)
        result.json.insert(QLatin1String(ZEBRecordFile::kCutShortKey), true);
    return result;
}
