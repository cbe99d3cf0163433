/*
 * Answers media and relay paths with a file of the media folder or with content made in memory.
 * serve() hands /relay/ paths to relay(), and both put file names through resolve(), which decides
 * whether a name stays inside the folder. A relay file is treated by its kind: a clip of timed
 * MPEG-TS video becomes a live playlist with numbered segments, an HLS playlist gets its segment
 * names rewritten, and anything else is wrapped as a single segment that ends.
 */
#include "ZEBFakeMedia.h"

#include "ZEBFakeCall.h"
#include "ZEBFakeDesktopImages.h"
#include "ZEBFakeLiveRelay.h"
#include "ZEBFakeWorld.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QUrl>

namespace {
// A playlist made for a single file that is not an MPEG-TS clip; the demuxer reads the whole segment
// whatever its real length.
constexpr int kSegmentSeconds = 10;

ZEBFakeReply relay(const ZEBFakeWorld& world, const ZEBFakeCall& call)
{
    // live<N>.m3u8, live<N>.ts (the file as it is) and live<N>-<segment>.ts (a live segment).
    static const QRegularExpression pattern(QStringLiteral("^/relay/([^/]+)/live(\\d)(?:-(\\d{1,12}))?\\.(m3u8|ts)$"));
    const QRegularExpressionMatch m = pattern.match(call.path);
    if (!m.hasMatch())
        return ZEBFakeReply::notFound();
    const ZEBFakeCamera* camera = world.scenario.camera(m.captured(1));
    // The relay object is keyed by the stream digit. An unknown camera or stream leaves the name
    // empty, which resolve() does not count as unsafe, so the answer is not found.
    const QString file = camera ? camera->raw.value("relay").toObject().value(m.captured(2)).toString() : QString();
    bool unsafe = false;
    const QString path = ZEBFakeMedia::resolve(world.mediaDir, file, &unsafe);
    if (unsafe)
        return ZEBFakeReply::forbidden();
    if (path.isEmpty())
        return ZEBFakeReply::notFound();

    const bool playlistAsked = m.captured(4) == QLatin1String("m3u8");
    const bool playlistFile = file.endsWith(QLatin1String(".m3u8"), Qt::CaseInsensitive);
    const bool segmentAsked = !m.captured(3).isEmpty();
    // The pattern also matches a name like live0-5.m3u8, which stands for nothing.
    if (segmentAsked && playlistAsked)
        return ZEBFakeReply::notFound();
    // An MPEG-TS clip is relayed live, as a camera's relay would: played over and over, never ending.
    const std::shared_ptr<const ZEBFakeLiveRelay::Clip> clip = playlistFile ? nullptr : ZEBFakeLiveRelay::clip(path);
    if (segmentAsked) {
        // The pattern allows at most 12 digits, so the number always fits.
        const qint64 number = m.captured(3).toLongLong();
        // A segment whose time has not come does not exist yet. Older ones can still be fetched
        // after they have left the playlist, since each is computed from its number.
        if (!clip || number > ZEBFakeLiveRelay::newestSegment(*clip, ZEBFakeLiveRelay::elapsedMs()))
            return ZEBFakeReply::notFound();
        return ZEBFakeReply::text(200, ZEBFakeLiveRelay::segment(*clip, number), "video/mp2t");
    }
    if (playlistAsked && clip) {
        // Segment links must keep the form the pattern above matches, such as live0-7.ts.
        const QString base = call.baseUrl + QStringLiteral("relay/%1/live%2-")
                                              .arg(QString::fromLatin1(QUrl::toPercentEncoding(m.captured(1))), m.captured(2));
        const QByteArray list = ZEBFakeLiveRelay::playlist(
            *clip, ZEBFakeLiveRelay::newestSegment(*clip, ZEBFakeLiveRelay::elapsedMs()),
            [&base](int64_t n) { return base + QString::number(n) + QStringLiteral(".ts"); });
        return ZEBFakeReply::text(200, list, "application/vnd.apple.mpegurl");
    }
    if (!playlistAsked) {
        if (playlistFile)
            return ZEBFakeReply::notFound();
        ZEBFakeReply r;
        // The type follows the file's own suffix, not the .ts of the request: an MP4 is sent as
        // video/mp4.
        r.filePath = path;
        r.contentType = ZEBFakeMedia::contentType(path);
        return r;
    }
    QByteArray playlist;
    if (playlistFile) {
        // Segment names in the file are relative to it; they are given back as media URLs.
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly))
            return ZEBFakeReply::notFound();
        // Taken from the name relative to the media folder, not from the resolved path, because
        // media URLs are built on relative names. For cam/a.m3u8, the line seg/1.ts becomes
        // cam/seg/1.ts. For a playlist at the top the folder is ".", which cleanPath removes;
        // resolve() would refuse it later.
        const QString dir = QFileInfo(file).path();
        for (const QByteArray& raw : f.readAll().split('\n')) {
            const QString line = QString::fromUtf8(raw).trimmed();
            if (line.isEmpty())
                continue;
            // Tags, comments and full URLs pass through as they are.
            if (line.startsWith('#') || line.contains(QLatin1String("://")))
                playlist += line.toUtf8() + '\n';
            else
                playlist += call.mediaUrl(QDir::cleanPath(dir + '/' + line)).toUtf8() + '\n';
        }
    } else {
        playlist = QStringLiteral("#EXTM3U\n#EXT-X-VERSION:3\n#EXT-X-TARGETDURATION:%1\n#EXT-X-MEDIA-SEQUENCE:0\n"
                                  "#EXTINF:%1.0,\n%2\n#EXT-X-ENDLIST\n")
                       .arg(kSegmentSeconds)
                       .arg(call.mediaUrl(file))
                       .toUtf8();
    }
    return ZEBFakeReply::text(200, playlist, "application/vnd.apple.mpegurl");
}
} // namespace

QString ZEBFakeMedia::relayPlayUrl(const QString& baseUrl, const QString& serial)
{
    // baseUrl has to end with a slash, as the path is joined on directly.
    return baseUrl + QStringLiteral("relay/%1/live0.m3u8").arg(serial);
}

QString ZEBFakeMedia::resolve(const QString& root, const QString& relative, bool* unsafe)
{
    if (unsafe)
        *unsafe = false;
    // An empty name is merely not found, so the unsafe flag stays false.
    if (root.isEmpty() || relative.isEmpty())
        return {};
    // Empty parts are kept by the split, so a leading slash, as in /a/b, and a double one, as in
    // a//b, are both caught below.
    const QStringList parts = relative.split('/');
    bool bad = relative.contains('\\') || relative.contains(QChar(0));
    for (const QString& p : parts)
        bad = bad || p.isEmpty() || p == QLatin1String(".") || p == QLatin1String("..");
    if (bad) {
        if (unsafe)
            *unsafe = true;
        return {};
    }
    // The canonical form has links resolved and is empty for a path that does not exist. Both
    // sides need it for the comparison to hold.
    const QString base = QFileInfo(root).canonicalFilePath();
    const QFileInfo target(base + '/' + relative);
    const QString real = target.canonicalFilePath();
    if (base.isEmpty() || real.isEmpty())
        return {};
    // A link inside the folder must not lead out of it either.
    if (!real.startsWith(base + '/')) {
        // The slash in the test above matters: with the root /srv/media, a link to /srv/media2/x
        // would otherwise count as inside.
        if (unsafe)
            *unsafe = true;
        return {};
    }
    return QFileInfo(real).isFile() ? real : QString();
}

QByteArray ZEBFakeMedia::contentType(const QString& path)
{
    // Only the last suffix counts, in any case: A.JPG is image/jpeg.
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == QLatin1String("ts"))
        return "video/mp2t";
    if (suffix == QLatin1String("m3u8"))
        return "application/vnd.apple.mpegurl";
    if (suffix == QLatin1String("mp4"))
        return "video/mp4";
    if (suffix == QLatin1String("jpg") || suffix == QLatin1String("jpeg"))
        return "image/jpeg";
    if (suffix == QLatin1String("png"))
        return "image/png";
    if (suffix == QLatin1String("bmp"))
        return "image/bmp";
    if (suffix == QLatin1String("h264"))
        return "video/h264";
    return "application/octet-stream";
}

ZEBFakeReply ZEBFakeMedia::serve(const ZEBFakeWorld& world, const ZEBFakeCall& call)
{
    if (call.path.startsWith(QLatin1String("/relay/")))
        return relay(world, call);
    bool unsafe = false;
    // Cuts by length without looking at the prefix, so paths other than /relay/ have to arrive
    // here with /media/ in front.
    const QString relative = call.path.mid(int(qstrlen("/media/")));
    const QString path = resolve(world.mediaDir, relative, &unsafe);
    if (unsafe)
        return ZEBFakeReply::forbidden();
    if (path.isEmpty()) {
        // The client's own pictures by key: drawn here unless the media folder has the file.
        static const QString desktop = QStringLiteral("images/desktop/");
        if (relative.startsWith(desktop)) {
            // An empty result means there is no picture for the key, and the request ends as not
            // found.
            const QByteArray png = ZEBFakeDesktopImages::png(relative.mid(desktop.size()));
            if (!png.isEmpty())
                return ZEBFakeReply::text(200, png, "image/png");
        }
        return ZEBFakeReply::notFound();
    }
    ZEBFakeReply r;
    r.filePath = path;
    r.contentType = contentType(path);
    return r;
}
