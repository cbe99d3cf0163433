#include "ZEBRecordFile.h"

#include "ZEBDBMUserMoment.h"

#include <QDate>

namespace {
const QString kSeparator = QStringLiteral("|");
}

ZEBRecordFile::Names ZEBRecordFile::namesFor(const QString& location)
{
    const int cut = location.lastIndexOf(QLatin1Char('/'));
    if (cut < 0)
        return namesFor(QString(), location);
    return namesFor(location.left(cut), location.mid(cut + 1));
}

ZEBRecordFile::Names ZEBRecordFile::namesFor(const QString& path, const QString& file)
{
    Names n;
    n.path = path;
    n.file = file;
    const QString full = expandStoredPath(path, file);
    if (!full.isEmpty()) {
        n.h264 = full + QStringLiteral(".h264");
        n.mp4 = full + QStringLiteral(".mp4");
    }
    return n;
}

ZEBRecordFile::Names ZEBRecordFile::namesFromJson(const QJsonObject& json)
{
    return namesFor(json.value(QStringLiteral("path")).toString(), json.value(QStringLiteral("file")).toString());
}

QJsonObject ZEBRecordFile::relayJson(const QString& location, const Context& context, qint64 startedMs)
{
    const Names n = namesFor(location);
    QJsonObject json;
    json.insert(QStringLiteral("att_license"), context.license);
    json.insert(QStringLiteral("att_place_id"), context.placeId);
    json.insert(QStringLiteral("userPhone"), context.userPhone);
    json.insert(QStringLiteral("path"), n.path);
    json.insert(QStringLiteral("file"), n.file);
    json.insert(QStringLiteral("sttTime"), QString::number(startedMs));
    json.insert(QStringLiteral("createTime"), QString::number(startedMs));
    json.insert(QStringLiteral("createDate"), QDate::currentDate().toString(QStringLiteral("yyyyMMdd")));
    return json;
}

QJsonObject ZEBRecordFile::sdkJson(const QString& location, int streamMode, const Context& context,
                                   qint64 sttTimeMs, qint64 createTimeMs)
{
    QJsonObject json = relayJson(location, context, sttTimeMs);
    json.insert(QStringLiteral("streamMode"), streamMode);
    json.insert(QStringLiteral("createTime"), QString::number(createTimeMs));
    return json;
}

qint64 ZEBRecordFile::recordLengthMs(qint64 lengthMs, qint64 spanMs)
{
    if (spanMs > 0)
        lengthMs = spanMs;
    return lengthMs > 0 ? lengthMs : 1000;
}

float ZEBRecordFile::frameRate(qint64 packets, qint64 lengthMs, float fallbackRate)
{
    // Without packets the formula would give -0.01, which ffmpeg refuses.
    if (packets <= 0 || lengthMs <= 0)
        return fallbackRate;
    const float perSecond = float(packets) / (float(lengthMs) / 1000.0f);
    const int hundredths = int(perSecond * 100.0f);
    return float(hundredths) / 100.0f - 0.01f;
}

float ZEBRecordFile::relayFrameRate(float rate, int playerRate)
{
    return rate < float(playerRate / 2) ? float(playerRate) : rate;
}

qint64 ZEBRecordFile::packetCount(const QByteArray& output)
{
    QByteArray text = output;
    text.replace("\r\n", "");
    bool ok = false;
    const qint64 count = text.toLongLong(&ok);
    return ok ? count : 0;
}

QStringList ZEBRecordFile::ffprobeArguments(const QString& h264)
{
    // The name is added after the split: a name holding "|" stays one argument.
    return QStringLiteral("-v|error|-select_streams|v:0|-count_packets|-show_entries|stream=nb_read_packets|-of|csv=p=0")
               .split(kSeparator, Qt::SkipEmptyParts)
        << h264;
}

QStringList ZEBRecordFile::ffmpegArguments(float rate, const QString& h264, const QString& mp4)
{
    // Built as a list, not a template split at "|": a name holding "|" stays one argument. -xerror: an
    // MP4 ffmpeg could not write whole (a full disk) must fail the run; without it ffmpeg ends with 0
    // and the raw file would be deleted for a broken MP4.
    // Every recording is cut at the bound, not only one ended by the limit: a stop that came late (a
    // starved machine) must not make a longer file either. No "-ss 00:00:00": on a stream with B-frames
    // it dropped the pictures before the second key frame.
    return {QStringLiteral("-y"), QStringLiteral("-xerror"), QStringLiteral("-r"), QString::number(double(rate), 'g', 6),
            QStringLiteral("-i"), h264, QStringLiteral("-codec"), QStringLiteral("copy"), QStringLiteral("-t"),
            QString::number(kOutputSeconds), mp4};
}

ZEBRecordFile::Keep ZEBRecordFile::decide(bool converted, qint64 mp4Size, qint64 h264Size)
{
    // The .mp4 counts only from a run that ended well: a crashed or failed ffmpeg may leave a broken one.
    if (converted && mp4Size > 0)
        return Keep::Mp4;
    return h264Size > kKeepRawMinBytes ? Keep::H264 : Keep::Nothing;
}
