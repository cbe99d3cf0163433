#pragma once

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>

// Media fixtures made at test time with the ffmpeg program (lavfi test pattern, H.264).
namespace MediaFixtures {

inline QString ffmpegProgram()
{
    return QStandardPaths::findExecutable(QStringLiteral("ffmpeg"));
}

// libx264 when ffmpeg has it, else another software H.264 encoder.
inline QString h264Encoder()
{
    static QString encoder = [] {
        QProcess p;
        p.start(ffmpegProgram(), {QStringLiteral("-hide_banner"), QStringLiteral("-encoders")});
        p.waitForFinished(30000);
        const QString out = QString::fromUtf8(p.readAllStandardOutput());
        for (const char* name : {"libx264", "libopenh264"}) {
            if (out.contains(QLatin1String(name)))
                return QString::fromLatin1(name);
        }
        return QStringLiteral("h264");
    }();
    return encoder;
}

// Runs ffmpeg on testsrc (its lavfi options) and encodes to path with H.264, a key frame every gop
// pictures; format by the extension (.mp4, .ts, .h264) or "hls" (path is the playlist). Returns an
// empty string on failure.
inline QString encodeTestSource(const QString& path, const QString& source, const QStringList& options, int gop,
                                bool bFrames)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QStringList args{QStringLiteral("-y"), QStringLiteral("-hide_banner"), QStringLiteral("-loglevel"),
                     QStringLiteral("error"), QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                     QStringLiteral("testsrc=%1").arg(source)};
    args << options << QStringLiteral("-pix_fmt") << QStringLiteral("yuv420p") << QStringLiteral("-c:v") << h264Encoder()
         << QStringLiteral("-g") << QString::number(gop);
    if (!bFrames)
        args << QStringLiteral("-bf") << QStringLiteral("0");
    if (h264Encoder() == QLatin1String("libx264"))
        args << QStringLiteral("-preset") << QStringLiteral("veryfast");
    if (path.endsWith(QLatin1String(".m3u8")))
        args << QStringLiteral("-f") << QStringLiteral("hls") << QStringLiteral("-hls_time") << QStringLiteral("1")
             << QStringLiteral("-hls_list_size") << QStringLiteral("0") << QStringLiteral("-hls_playlist_type")
             << QStringLiteral("vod");
    else if (path.endsWith(QLatin1String(".ts")))
        args << QStringLiteral("-f") << QStringLiteral("mpegts");
    args << path;
    QProcess p;
    p.start(ffmpegProgram(), args);
    if (!p.waitForFinished(120000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return QString();
    return path;
}

// A clip of seconds of testsrc at size and rate, a key frame every gop frames; format by the extension
// (.mp4, .ts, .h264) or "hls" (path is the playlist). Without bFrames, pictures are sent in the order
// they are shown, as live cameras do: a raw recording of them keeps its timing. Returns an empty
// string on failure.
inline QString makeClip(const QString& path, double seconds, const QString& size = QStringLiteral("640x360"),
                        int rate = 25, int gop = 25, bool bFrames = true)
{
    return encodeTestSource(path, QStringLiteral("size=%1:rate=%2").arg(size).arg(rate),
                            {QStringLiteral("-t"), QString::number(seconds)}, gop, bFrames);
}

// pictures of testsrc (320x180, in the order shown) whose timestamps, in seconds, are secondsOfN of the
// picture's number N (an FFmpeg expression, multiples of 1/25 s): a camera that slowed down, or a gap.
inline QString makeRetimedClip(const QString& path, int pictures, const QString& secondsOfN)
{
    return encodeTestSource(path, QStringLiteral("size=320x180:rate=25"),
                            {QStringLiteral("-frames:v"), QString::number(pictures), QStringLiteral("-vf"),
                             QStringLiteral("setpts='(%1)/TB'").arg(secondsOfN), QStringLiteral("-fps_mode"),
                             QStringLiteral("vfr")},
                            25, false);
}

// ffprobe's value of one stream or format entry, e.g. ("format=duration") or ("stream=nb_read_packets").
inline QString probe(const QString& file, const QString& entry, bool countPackets = false)
{
    QStringList args{QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-select_streams"),
                     QStringLiteral("v:0")};
    if (countPackets)
        args << QStringLiteral("-count_packets");
    args << QStringLiteral("-show_entries") << entry << QStringLiteral("-of") << QStringLiteral("csv=p=0") << file;
    QProcess p;
    p.start(QStandardPaths::findExecutable(QStringLiteral("ffprobe")), args);
    p.waitForFinished(60000);
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

// Pictures (packets) in a video file, also one still being written; 0 when none can be read.
inline int pictureCount(const QString& file)
{
    return probe(file, QStringLiteral("stream=nb_read_packets"), true).toInt();
}

// What ffmpeg reports when it decodes every picture of a video file (a broken picture: "error while
// decoding MB ..."); empty when all decode cleanly. An unreadable file or a failed run is reported too.
inline QString decodeErrors(const QString& file)
{
    QProcess p;
    p.start(ffmpegProgram(), {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-i"), file,
                              QStringLiteral("-f"), QStringLiteral("null"), QStringLiteral("-")});
    if (!p.waitForFinished(120000) || p.exitStatus() != QProcess::NormalExit)
        return QStringLiteral("ffmpeg did not finish on %1").arg(file);
    const QString errors = QString::fromUtf8(p.readAllStandardError()).trimmed();
    if (errors.isEmpty() && p.exitCode() != 0)
        return QStringLiteral("ffmpeg ended with %1 on %2").arg(p.exitCode()).arg(file);
    return errors;
}

// Empty when the MP4 plays at the speed of its stream (rate pictures a second): it lasts what its
// pictures cover, within a few per cent and never less than one picture's time. Else what was found.
inline QString speedMismatch(const QString& mp4, int rate)
{
    const int pictures = pictureCount(mp4);
    const double covered = double(pictures) / rate;
    const double duration = probe(mp4, QStringLiteral("format=duration")).toDouble();
    if (pictures > 0 && qAbs(duration - covered) <= qMax(0.03 * covered, 1.0 / rate))
        return QString();
    return QStringLiteral("%1 s for %2 pictures (%3 s at %4 a second)").arg(duration).arg(pictures).arg(covered).arg(rate);
}

} // namespace MediaFixtures
