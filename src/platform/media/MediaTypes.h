#pragma once

#include <QByteArray>
#include <QSize>
#include <QString>
#include <QStringList>
#include <qwindowdefs.h>

#include <cstdint>
#include <utility>

// Defaults of the open and read time-outs of a source; a stream takes its own values from MediaOptions,
// so callers (and tests) choose shorter ones there.
struct MediaTimings
{
    static constexpr int kOpenTimeoutMs = 10000;
    static constexpr int kReadTimeoutMs = 10000;
};

struct MediaRates
{
    // No camera sends more pictures a second. A probe that could not settle the rate gives the stream's
    // time base instead (90000 for MPEG-TS), which is not a picture rate.
    static constexpr double kMaxPictureRate = 1000;

    // The stream's pictures a second: its average rate, else its base rate; 0 when neither is one.
    static double pictureRate(int averageNum, int averageDen, int baseNum, int baseDen)
    {
        for (const auto& r : {std::pair<int, int>{averageNum, averageDen}, std::pair<int, int>{baseNum, baseDen}}) {
            const double rate = r.first > 0 && r.second > 0 ? double(r.first) / r.second : 0;
            if (rate > 0 && rate < kMaxPictureRate)
                return rate;
        }
        return 0;
    }
};

struct MediaLimits
{
    // An HLS playlist is read whole into memory before it is used: one longer than this (far above a
    // live playlist, or a day of two-second segments) ends the source instead of growing without end.
    static constexpr int64_t kMaxPlaylistBytes = 4 * 1024 * 1024;
};

// What a MediaStream plays and where its frames go.
struct MediaOptions
{
    QString source;                 // a local file path or a URL
    // Empty: any source libavformat opens (the simulated devices' local files). Otherwise the URL's
    // scheme must be one of these, and protocolWhitelist limits every protocol opened on the way
    // (HLS segments, redirects), so that a remote playlist cannot make us read local files.
    QStringList allowedSchemes;
    QByteArray protocolWhitelist;
    // TLS peers (https, and every connection opened on the way) are always verified, host name
    // included: against this PEM file when set, else against the system's trust. A source begun over
    // https stays on https: playlist entries over http are refused, and so are redirects, which FFmpeg
    // follows inside one connection, to http too, before the new scheme could be checked.
    QByteArray caFile;
    // Longest playlist read (0: no bound); tests lower it.
    int64_t maxPlaylistBytes = MediaLimits::kMaxPlaylistBytes;
    bool pace = true;               // show frames at their timestamps instead of as fast as decoded
    bool loop = false;              // start again at the end of the source (files)
    // A live network source (the relay): timestamps that jump ahead mean it skipped what it had dropped,
    // and the picture goes on at once. Files, the simulated cameras' looping ones too, keep their own
    // clock: a slow stretch or a gap in them takes its time.
    bool live = false;
    int openTimeoutMs = MediaTimings::kOpenTimeoutMs;
    int readTimeoutMs = MediaTimings::kReadTimeoutMs;
    WId window = 0;                 // VideoWindowRegistry window that shows the frames; 0 for none
    QSize frameSize;                // without a window: size of frames handed to Callbacks::frame (empty: the stream's)
    int decoderThreads = 1;         // one thread per stream keeps many streams cheap
    int decodeAhead = 8;            // local files: frames decoded in one go before they are shown

    // The network-only policy of relay links: http, https (HLS included) and RTSP.
    static MediaOptions networkOnly(const QString& url);
};

struct MediaStreamInfo
{
    int width = 0;
    int height = 0;
    double frameRate = 0;           // as the stream declares it; 0 when unknown
    QByteArray codec;               // libavcodec's name, e.g. "h264"
    QByteArray parameterSets;       // the newest SPS and PPS as Annex-B (H.264), empty when unknown
};

// One compressed packet in Annex-B form (start codes, parameter sets in-band on key frames where the
// source had them). The data is valid only during the callback.
struct MediaPacket
{
    const uint8_t* data = nullptr;
    int size = 0;
    bool keyFrame = false;
    int64_t ptsUs = 0;
};

enum class MediaEnd {
    Refused,        // scheme or protocol not allowed
    OpenFailed,     // could not open or find a video stream
    Timeout,        // open or read time-out
    ReadError,
    EndOfStream,    // the source ended (never for looping files)
};
