#pragma once

#include "FramePool.h"
#include "FrameScaler.h"
#include "MediaStream.h"

#include <QElapsedTimer>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavcodec/bsf.h>
#include <libavformat/avformat.h>
}

class AnnexBWriter;

// The state of one MediaStream: what its public calls share with its thread (under lock or atomic),
// and what only the thread touches.
struct MediaStream::Private
{
    using Clock = std::chrono::steady_clock;

    // A stream that falls this far behind its timestamps (stalled network, slow machine) restarts its
    // clock instead of rushing to catch up; a live one whose timestamps jump further ahead goes on at once.
    static constexpr int64_t kResyncLateUs = 1000000;
    // How much of a source is read to learn its streams before playing.
    static constexpr int64_t kAnalyzeUs = 1000000;
    // At most this much is read for it too. MPEG-TS keeps that many bytes of its source to seek back in
    // (inside HLS as well): FFmpeg's default of 5 MB in every stream was a third of a 16-cell grid's memory.
    static constexpr int64_t kProbeBytes = 1 << 20;
    static constexpr int64_t kDefaultFrameUs = 40000;

    MediaOptions opt;
    Callbacks cb;
    std::thread thread;
    std::atomic<bool> stopRequested{false};
    std::atomic<bool> running{false};
    QElapsedTimer startClock;

    // Interrupt deadline for libavformat's blocking calls (av_gettime_relative clock, 0 for none).
    std::atomic<int64_t> deadlineUs{0};
    std::atomic<bool> timedOut{false};
    // Ours, or the transport's own read bound (rw_timeout), which may run out first.
    bool endedByTimeout(int ret) const;
    // Inside a read (not the open): its deadline bounds the source's silence (decode thread only).
    bool reading = false;
    void restartReadDeadline();
    // The source began over https: every connection on the way must be https, without redirects.
    bool secureOnly = false;
    // Open connections whose body is a playlist (decode thread only: FFmpeg opens, reads, closes and
    // calls interrupt() there); one read past opt.maxPlaylistBytes ends the source.
    std::vector<AVIOContext*> playlists;
    bool playlistTooLong = false;

    mutable std::mutex lock;
    std::condition_variable wake;
    MediaStreamInfo info;
    Stats stats;
    std::shared_ptr<std::function<void(const MediaPacket&)>> packetCb;
    std::unique_ptr<AnnexBWriter> writer;
    std::function<void()> recordStarted;
    // The time the recording's written pictures cover, by their timestamps.
    struct Recorded
    {
        int64_t lastUs = AV_NOPTS_VALUE;
        int64_t spanUs = 0;
    } recorded;
    AVFrame* lastFrame = nullptr;
    std::deque<std::function<void()>> tasks;

    std::atomic<bool> paused{false};
    std::atomic<double> speed{1.0};
    std::atomic<int64_t> seekTargetMs{-1};
    std::atomic<bool> resync{true};
    std::atomic<int64_t> positionMs{0};
    std::atomic<int64_t> durationMs{0};

    // Decode thread only.
    AVFormatContext* fmt = nullptr;
    // The source's own connection, opened and closed here rather than by the demuxer (none for
    // sources the demuxer connects to itself).
    AVIOContext* input = nullptr;
    AVCodecContext* dec = nullptr;
    AVBSFContext* bsf = nullptr;
    FrameScaler scaler;
    std::shared_ptr<FramePool> pool = std::make_shared<FramePool>();
    AVPacket* pkt = nullptr;
    AVPacket* filtered = nullptr;
    AVFrame* frame = nullptr;
    int videoIndex = -1;
    AVRational timeBase{1, 1000000};
    int64_t sourceStartUs = 0;
    int64_t frameUs = kDefaultFrameUs;
    int64_t firstPtsUs = AV_NOPTS_VALUE;
    int64_t lastPtsUs = AV_NOPTS_VALUE;
    int64_t passBaseUs = 0;
    int64_t nextPassUs = AV_NOPTS_VALUE;   // media time of the first frame after a rewind
    int64_t skipUntilUs = AV_NOPTS_VALUE;
    Clock::time_point clockBase;
    Clock::time_point lastDue;   // of the frame handed on last
    bool hadFrame = false;
    bool isH264 = false;

    static int interrupt(void* opaque);
    static int openConnection(AVFormatContext* s, AVIOContext** pb, const char* url, int flags,
                              AVDictionary** options);
    static int closeConnection(AVFormatContext* s, AVIOContext* pb);
    static bool startsAsPlaylist(AVIOContext* pb);
    int openInput(const char* url, AVDictionary** options);
    void closeInput();
    void run();
    bool open(MediaEnd& reason);
    void close();
    void finish(MediaEnd reason);
    bool readLoop(MediaEnd& reason);
    bool rewind();
    void handlePacket(AVPacket* packet);
    void noteRecorded(int64_t timeUs);
    void decode(AVPacket* packet);
    void handleFrame(AVFrame* decoded);
    struct Pending
    {
        QImage image;
        int64_t mediaUs = 0;
        int64_t ptsUs = 0;
        int width = 0;
        int height = 0;
    };
    // Frames decoded but not yet shown: local files are decoded in short bursts, which keeps the
    // decoder's working set in cache instead of waking it cold for every frame.
    std::deque<Pending> ahead;
    int decodeAhead = 1;
    void presentAhead();
    Clock::time_point dueTime(const Pending& p);
    void deliver(Pending& p, Clock::time_point due);
    // When each frame handed on is (or was) shown, for positionMs().
    struct Shown
    {
        Clock::time_point due;
        int64_t positionMs;
    };
    std::deque<Shown> timeline;
    // Takes the frames shown by now off the timeline into positionMs; called with lock held.
    void advanceTimeline(Clock::time_point now);
    void dropUnshown();
    bool waitUntil(Clock::time_point due);
    void runTasks();
    void applySeek();
    QImage convert(AVFrame* decoded, const QSize& size);
};
