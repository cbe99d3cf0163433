#pragma once

#include <QJsonObject>
#include <QString>
#include <QStringList>

// The rules of a local recording: its record JSON, file names, length, frame rate, the ffprobe and
// ffmpeg argument lists, and which file remains after the conversion. Pure functions, any thread.
class ZEBRecordFile
{
public:
    // A raw file at most this large holds nothing worth keeping.
    static constexpr qint64 kKeepRawMinBytes = 5120;
    // The MP4 holds at most this much: the 90-s limit's stop comes a second after it.
    static constexpr int kOutputSeconds = 91;
    // Record JSON key, true when the kept file ends before the recording did (a write failed).
    static constexpr const char* kCutShortKey = "cutShort";

    struct Names
    {
        QString path;   // location before its last "/", as given (placeholder not expanded)
        QString file;   // location after its last "/"
        QString h264;   // expanded full name + ".h264"
        QString mp4;    // expanded full name + ".mp4"
        QString fullName() const { return h264.left(h264.size() - 5); }
    };
    static Names namesFor(const QString& location);
    static Names namesFor(const QString& path, const QString& file);
    static Names namesFromJson(const QJsonObject& json);

    struct Context
    {
        QString license;
        QString placeId;
        QString userPhone;
    };
    // The relay variant: sttTime and createTime are the moment the player reported the start.
    static QJsonObject relayJson(const QString& location, const Context& context, qint64 startedMs);
    // The SDK variant.
    static QJsonObject sdkJson(const QString& location, int streamMode, const Context& context, qint64 sttTimeMs,
                               qint64 createTimeMs);

    // The length a recording's rate is taken over, in ms: a second when there is none. Not cut to whole
    // seconds (a 1.8-s recording counted as 1 s would play almost twice as fast), nor to the 90-s limit:
    // all the pictures divided by 90 s would play a longer recording too fast; ffmpeg cuts the output.
    // spanMs, what the pictures cover by their own timestamps when the writer knows it, goes before
    // lengthMs: the file starts at a key frame after the start and may end before the stop.
    static qint64 recordLengthMs(qint64 lengthMs, qint64 spanMs = 0);
    // packets per second of lengthMs to two decimals, less 0.01. No packets counted: the fallback
    // (the stream's rate).
    static float frameRate(qint64 packets, qint64 lengthMs, float fallbackRate);
    // Relay: a rate below half the player's rate (integer half) is not believed.
    static float relayFrameRate(float rate, int playerRate);
    // ffprobe's output: the packet count, 0 when it is not a number.
    static qint64 packetCount(const QByteArray& output);

    static QStringList ffprobeArguments(const QString& h264);
    static QStringList ffmpegArguments(float rate, const QString& h264, const QString& mp4);

    enum class Keep { Mp4, H264, Nothing };
    // converted: ffmpeg exited normally with code 0. mp4Size / h264Size: -1 when the file is missing.
    static Keep decide(bool converted, qint64 mp4Size, qint64 h264Size);
};
