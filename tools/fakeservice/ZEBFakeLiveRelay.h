#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>

// A relay stream served the way a live camera's relay serves it: one MPEG-TS clip played over and over
// as a sliding HLS playlist without an end. Each pass of the clip is one segment whose timestamps (PTS,
// DTS, PCR) and continuity counters go on from the pass before, so a player follows the stream for as
// long as it plays, across passes, without reopening it and without a jump in time. A new segment
// appears every clip length, counted from the service's first live playlist.
class ZEBFakeLiveRelay
{
public:
    // Segments a playlist lists; players start at the third from the end.
    static constexpr int kWindow = 3;
    static constexpr int64_t kTicksPerSecond = 90000;

    struct Clip
    {
        QByteArray data;                // whole 188-byte packets
        int64_t durationTicks = 0;      // one pass, 90 kHz
        QHash<int, int> payloadPackets; // per PID: packets carrying payload (each steps its counter)
        bool isValid() const { return durationTicks > 0; }
    };

    // Invalid when ts is not MPEG-TS with timed video.
    static Clip scan(const QByteArray& ts);
    // Pass `pass` of the clip: its timestamps later by pass clip lengths, its counters following on.
    static QByteArray segment(const Clip& clip, int64_t pass);
    // The newest segment at elapsedMs since the stream began, and the playlist listing up to it.
    static int64_t newestSegment(const Clip& clip, int64_t elapsedMs);
    static QByteArray playlist(const Clip& clip, int64_t newest, const std::function<QString(int64_t)>& segmentUrl);

    // The clip of a file, read and scanned once (again when the file changes); any thread. Null when
    // the file cannot be read or is not a clip of timed video.
    static std::shared_ptr<const Clip> clip(const QString& path);
    // Milliseconds since the service's first live playlist; tests set the time.
    static int64_t elapsedMs();
    static void setClockForTest(std::function<int64_t()> clock);
};
