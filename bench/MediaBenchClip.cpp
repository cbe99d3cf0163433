/*
 * Asks ffmpeg which H.264 encoder it has, then has it render the test picture to the given path.
 */
#include "MediaBenchClip.h"

#include <QProcess>
#include <QStandardPaths>
#include <QStringList>

QString MediaBenchClip::make(const QString& path, int seconds, int rate, const QSize& size, bool demoEncoding)
{
    const QString ffmpeg = QStandardPaths::findExecutable(QStringLiteral("ffmpeg"));
    QProcess probe;
    probe.start(ffmpeg, {QStringLiteral("-hide_banner"), QStringLiteral("-encoders")});
    probe.waitForFinished(30000);
    const bool x264 = probe.readAllStandardOutput().contains("libx264");
    QStringList args{"-y", "-hide_banner", "-loglevel", "error", "-f", "lavfi", "-i",
                     QStringLiteral("testsrc=size=%1x%2:rate=%3").arg(size.width()).arg(size.height()).arg(rate),
                     "-t", QString::number(seconds), "-pix_fmt", "yuv420p", "-c:v", x264 ? "libx264" : "libopenh264"};
    // demoEncoding takes effect only with libx264. At rate 25 it gives a key frame every 25
    // frames, otherwise every 50.
    if (demoEncoding && x264)
        args << "-preset" << "ultrafast" << "-g" << QString::number(rate);
    else
        args << "-g" << "50";
    args << "-f" << "mpegts" << path;
    QProcess p;
    p.start(ffmpeg, args);
    // If ffmpeg is not installed the process never starts, the wait returns false and the path
    // comes back empty.
    if (!p.waitForFinished(300000) || p.exitCode() != 0)
        return QString();
    return path;
}
