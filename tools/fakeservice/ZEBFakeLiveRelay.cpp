/*
 * Turns an MPEG-TS file into an endless stream by rewriting timestamps and counters inside its
 * packets. clip() reads and caches a file, scan() measures one pass of it, and segment() computes
 * any pass from the clip and a number, so nothing is remembered between segments. newestSegment()
 * and playlist() work out from the elapsed time what can be listed. The only shared state is the
 * clip cache, under a mutex, and the clock.
 */
#include "ZEBFakeLiveRelay.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QMutex>

#include <algorithm>
#include <cmath>

namespace {
constexpr int kPacket = 188;
constexpr int kNullPid = 0x1fff;
constexpr int64_t kTimeMask = (int64_t(1) << 33) - 1;

// The 33-bit PTS/DTS of a PES header, between its marker bits.
int64_t readTimestamp(const uchar* b)
{
    // The 33 bits lie as 3, 8, 7, 8 and 7 over five bytes. The lowest bit of the first, third and
    // fifth byte is a marker and is shifted out.
    return (int64_t((b[0] >> 1) & 7) << 30) | (int64_t(b[1]) << 22) | (int64_t(b[2] >> 1) << 15)
        | (int64_t(b[3]) << 7) | int64_t(b[4] >> 1);
}

void writeTimestamp(uchar* b, int64_t v)
{
    // Keeps the upper four bits, which tell a PTS from a DTS, and the marker bit.
    b[0] = uchar((b[0] & 0xf1) | ((v >> 29) & 0x0e));
    b[1] = uchar(v >> 22);
    b[2] = uchar(((v >> 14) & 0xfe) | 1);
    b[3] = uchar(v >> 7);
    b[4] = uchar(((v << 1) & 0xfe) | 1);
}

// The PCR's 33-bit base; its 9-bit extension stays as it is.
int64_t readPcr(const uchar* b)
{
    return (int64_t(b[0]) << 25) | (int64_t(b[1]) << 17) | (int64_t(b[2]) << 9) | (int64_t(b[3]) << 1)
        | int64_t(b[4] >> 7);
}

void writePcr(uchar* b, int64_t v)
{
    b[0] = uchar(v >> 25);
    b[1] = uchar(v >> 17);
    b[2] = uchar(v >> 9);
    b[3] = uchar(v >> 1);
    // Only the top bit of this byte belongs to the base; the lower seven are kept.
    b[4] = uchar((b[4] & 0x7f) | ((v & 1) << 7));
}

// Where a packet's timestamps lie; -1 for none.
struct Fields
{
    int pid = 0;
    bool payload = false;
    int pcr = -1;
    int pts = -1;
    int dts = -1;
    bool video = false;
};

Fields fields(const uchar* p)
{
    Fields f;
    f.pid = ((p[1] & 0x1f) << 8) | p[2];
    const int control = (p[3] >> 4) & 3;
    f.payload = control & 1;
    int pos = 4;
    if (control & 2) {
        const int length = p[4];
        // A PCR needs at least 7 bytes of adaptation field: one of flags and six of PCR, which
        // starts at byte 6 of the packet.
        if (length >= 7 && 5 + length <= kPacket && (p[5] & 0x10))
            f.pcr = 6;
        pos = 5 + length;
    }
    // A PES start with the optional header (audio, video, private stream 1) may carry PTS and DTS.
    if (f.payload && (p[1] & 0x40) && pos + 19 <= kPacket) {
        const uchar* q = p + pos;
        const int id = q[3];
        if (q[0] == 0 && q[1] == 0 && q[2] == 1 && (id == 0xbd || (id >= 0xc0 && id <= 0xef))) {
            // 2 means a PTS alone, 3 a PTS followed by a DTS. The 19 bytes checked above are 9 of
            // fixed header and 5 for each.
            const int flags = q[7] >> 6;
            if (flags & 2)
                f.pts = pos + 9;
            if (flags == 3)
                f.dts = pos + 14;
            f.video = id >= 0xe0;
        }
    }
    return f;
}

std::function<int64_t()>& testClock()
{
    static std::function<int64_t()> clock;
    return clock;
}
} // namespace

ZEBFakeLiveRelay::Clip ZEBFakeLiveRelay::scan(const QByteArray& ts)
{
    Clip clip;
    const int packets = ts.size() / kPacket;
    if (packets == 0)
        return clip;
    // A cut-off packet at the end is dropped: 400 bytes give 2 packets, 376 bytes.
    clip.data = ts.left(packets * kPacket);
    const auto* data = reinterpret_cast<const uchar*>(clip.data.constData());
    int64_t first = -1, last = -1;
    int frames = 0;
    for (int i = 0; i < packets; ++i) {
        const uchar* p = data + i * kPacket;
        if (p[0] != 0x47)
            return Clip();
        const Fields f = fields(p);
        // Continuity counters step only on packets with payload, and null packets have no
        // meaningful counter.
        if (f.payload && f.pid != kNullPid)
            ++clip.payloadPackets[f.pid];
        if (f.video && f.pts >= 0) {
            const int64_t pts = readTimestamp(p + f.pts);
            // Frames may be stored out of display order, so the earliest and latest PTS are
            // sought, not the first and last met.
            first = first < 0 ? pts : std::min(first, pts);
            last = std::max(last, pts);
            ++frames;
        }
    }
    // One pass lasts from its first frame to the end of its last, at the clip's steady frame rate.
    if (frames >= 2 && last > first)
        clip.durationTicks = (last - first) + (last - first) / (frames - 1);
    else
        clip.data.clear();
    return clip;
}

QByteArray ZEBFakeLiveRelay::segment(const Clip& clip, int64_t pass)
{
    QByteArray out = clip.data;
    if (pass <= 0 || !clip.isValid())
        return out;
    // Timestamps wrap at 33 bits, which divide the 64 of an unsigned product: masked, it is exact.
    const int64_t shift = int64_t(uint64_t(clip.durationTicks) * uint64_t(pass) & uint64_t(kTimeMask));
    // data() detaches the copy, so the cached clip that other requests share stays unchanged.
    auto* data = reinterpret_cast<uchar*>(out.data());
    for (int i = 0; i < out.size() / kPacket; ++i) {
        uchar* p = data + i * kPacket;
        const Fields f = fields(p);
        if (f.pid == kNullPid)
            continue;
        // With 35 payload packets, pass 3 steps the counter by 105 % 16 = 9, so 14 becomes 7.
        const int steps = int((pass % 16) * clip.payloadPackets.value(f.pid) % 16);
        p[3] = uchar((p[3] & 0xf0) | (((p[3] & 0x0f) + steps) & 0x0f));
        if (f.pcr >= 0)
            writePcr(p + f.pcr, (readPcr(p + f.pcr) + shift) & kTimeMask);
        if (f.pts >= 0)
            writeTimestamp(p + f.pts, (readTimestamp(p + f.pts) + shift) & kTimeMask);
        if (f.dts >= 0)
            writeTimestamp(p + f.dts, (readTimestamp(p + f.dts) + shift) & kTimeMask);
    }
    return out;
}

int64_t ZEBFakeLiveRelay::newestSegment(const Clip& clip, int64_t elapsedMs)
{
    if (!clip.isValid() || elapsedMs <= 0)
        return 0;
    // With a clip of 180000 ticks, 5000 ms are 450000 ticks, so segment 2 is the newest.
    return elapsedMs * (kTicksPerSecond / 1000) / clip.durationTicks;
}

QByteArray ZEBFakeLiveRelay::playlist(const Clip& clip, int64_t newest,
                                      const std::function<QString(int64_t)>& segmentUrl)
{
    const double seconds = double(clip.durationTicks) / kTicksPerSecond;
    // With newest 7 the list holds 5, 6 and 7; with newest 1 just 0 and 1. The first number is
    // also the media sequence, by which a player matches a reloaded list to the one before.
    const int64_t first = std::max<int64_t>(0, newest - kWindow + 1);
    // No end tag: the player reloads the list for the segments that follow.
    QByteArray list = QStringLiteral("#EXTM3U\n#EXT-X-VERSION:3\n#EXT-X-TARGETDURATION:%1\n#EXT-X-MEDIA-SEQUENCE:%2\n")
                          .arg(int(std::ceil(seconds)))
                          .arg(first)
                          .toUtf8();
    for (int64_t n = first; n <= newest; ++n)
        list += QStringLiteral("#EXTINF:%1,\n%2\n").arg(seconds, 0, 'f', 3).arg(segmentUrl(n)).toUtf8();
    return list;
}

std::shared_ptr<const ZEBFakeLiveRelay::Clip> ZEBFakeLiveRelay::clip(const QString& path)
{
    struct Cached
    {
        QDateTime modified;
        qint64 size = -1;
        std::shared_ptr<const Clip> clip;
    };
    static QMutex lock;
    static QHash<QString, Cached> cache;
    const QFileInfo info(path);
    // Held through reading and scanning, so threads asking for the same new file scan it once.
    QMutexLocker guard(&lock);
    Cached& entry = cache[path];
    if (entry.clip && entry.modified == info.lastModified() && entry.size == info.size())
        return entry.clip;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return nullptr;
    auto scanned = std::make_shared<const Clip>(scan(file.readAll()));
    if (!scanned->isValid())
        return nullptr;
    // Reached only by a valid clip; a failed file is tried again at the next call. Holders of a
    // replaced clip keep it alive through their own pointer.
    entry = {info.lastModified(), info.size(), scanned};
    return scanned;
}

int64_t ZEBFakeLiveRelay::elapsedMs()
{
    if (testClock())
        return testClock()();
    // Starts at the first call that has no test clock. All clips count their segments from this
    // one start.
    static QElapsedTimer* since = [] {
        auto* t = new QElapsedTimer;
        t->start();
        return t;
    }();
    return since->elapsed();
}

void ZEBFakeLiveRelay::setClockForTest(std::function<int64_t()> clock)
{
    testClock() = std::move(clock);
}
