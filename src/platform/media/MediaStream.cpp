#include "MediaStream.h"

#include "AnnexBWriter.h"
#include "MediaStreamPrivate.h"
#include "VideoWindowRegistry.h"

extern "C" {
#include <libavutil/log.h>
}

#ifdef __GLIBC__
#include <malloc.h>
#endif

using Clock = std::chrono::steady_clock;

namespace {
// Picture buffers (decoded frames, converted window images) are hundreds of KB each and live as long as
// their stream, in its pools. glibc raises its mmap threshold to the size of the first such block freed
// and from then on carves them from the stream threads' heaps, where a stopped stream's buffers stay
// resident as holes: every grid replaced by another kept tens of MB more. With the threshold fixed at its
// default they are mapped, and given back when their stream ends.
constexpr int kMmapThreshold = 128 * 1024;

void keepPicturesOutOfHeaps()
{
#ifdef __GLIBC__
    static std::once_flag once;
    std::call_once(once, [] { mallopt(M_MMAP_THRESHOLD, kMmapThreshold); });
#endif
}
} // namespace

MediaOptions MediaOptions::networkOnly(const QString& url)
{
    MediaOptions o;
    o.source = url;
    o.allowedSchemes = QStringList{QStringLiteral("http"), QStringLiteral("https"), QStringLiteral("rtsp")};
    // Nested protocols too: HLS segments, TLS under https, RTP/UDP under RTSP.
    o.protocolWhitelist = "http,https,tls,tcp,crypto,rtsp,rtp,udp";
    return o;
}

MediaStream::MediaStream(const MediaOptions& options, const Callbacks& callbacks)
    : d(new Private)
{
    d->opt = options;
    d->cb = callbacks;
    d->lastFrame = av_frame_alloc();
    // Damaged input is normal for live sources; its outcome reaches the callbacks, not stderr.
    static std::once_flag quiet;
    std::call_once(quiet, [] {
        if (av_log_get_level() == AV_LOG_INFO)
            av_log_set_level(AV_LOG_FATAL);
    });
    keepPicturesOutOfHeaps();
}

MediaStream::~MediaStream()
{
    stop();
    stopRecording();
    av_frame_free(&d->lastFrame);
}

void MediaStream::start()
{
    if (d->thread.joinable())
        return;
    d->stopRequested = false;
    d->running = true;
    d->startClock.start();
    d->thread = std::thread([p = d.get()] { p->run(); });
}

void MediaStream::stop()
{
    d->stopRequested = true;
    {
        std::lock_guard<std::mutex> guard(d->lock);
        d->wake.notify_all();
    }
    if (d->thread.joinable()) {
        Q_ASSERT(d->thread.get_id() != std::this_thread::get_id());
        d->thread.join();
    }
    // Frames handed to the registry for later must not appear after the stream stopped.
    d->dropUnshown();
    std::lock_guard<std::mutex> guard(d->lock);
    d->tasks.clear();
}

bool MediaStream::isRunning() const { return d->running.load(); }
MediaOptions MediaStream::options() const { return d->opt; }

MediaStreamInfo MediaStream::info() const
{
    std::lock_guard<std::mutex> guard(d->lock);
    return d->info;
}

MediaStream::Stats MediaStream::stats() const
{
    std::lock_guard<std::mutex> guard(d->lock);
    return d->stats;
}

void MediaStream::setPacketCallback(std::function<void(const MediaPacket&)> callback)
{
    auto holder = callback ? std::make_shared<std::function<void(const MediaPacket&)>>(std::move(callback)) : nullptr;
    std::lock_guard<std::mutex> guard(d->lock);
    d->packetCb = std::move(holder);
}

bool MediaStream::startRecording(const QString& path, std::function<void()> started)
{
    std::lock_guard<std::mutex> guard(d->lock);
    if (d->writer)
        return false;
    auto writer = std::make_unique<AnnexBWriter>();
    if (!writer->open(path))
        return false;
    d->writer = std::move(writer);
    d->recorded = {};
    d->recordStarted = std::move(started);
    return true;
}

MediaStream::RecordingEnd MediaStream::stopRecording()
{
    std::unique_ptr<AnnexBWriter> writer;
    RecordingEnd end;
    {
        // The stream thread writes under this lock: once taken here, no write is half done.
        std::lock_guard<std::mutex> guard(d->lock);
        writer = std::move(d->writer);
        d->recordStarted = nullptr;
        end.spanMs = d->recorded.spanUs / 1000;
    }
    if (!writer)
        return {};
    end.ran = true;
    end.cutShort = !writer->close();
    return end;
}

bool MediaStream::isRecording() const
{
    std::lock_guard<std::mutex> guard(d->lock);
    return d->writer != nullptr;
}

QImage MediaStream::grabFrame() const
{
    AVFrame* copy = av_frame_alloc();
    {
        std::lock_guard<std::mutex> guard(d->lock);
        if (d->lastFrame->data[0])
            av_frame_ref(copy, d->lastFrame);
    }
    QImage image;
    if (copy->data[0])
        image = d->convert(copy, QSize(copy->width, copy->height));
    av_frame_free(&copy);
    return image;
}

void MediaStream::post(std::function<void()> task)
{
    std::lock_guard<std::mutex> guard(d->lock);
    if (!d->running.load() || d->stopRequested.load())
        return;
    d->tasks.push_back(std::move(task));
    d->wake.notify_all();
}

void MediaStream::setPaused(bool paused)
{
    d->paused = paused;
    d->resync = true;
    if (paused)
        d->dropUnshown();   // the picture stops now, not after the frames already handed on
    std::lock_guard<std::mutex> guard(d->lock);
    d->wake.notify_all();
}

bool MediaStream::isPaused() const { return d->paused.load(); }

void MediaStream::setSpeed(double speed)
{
    if (speed <= 0)
        return;
    d->speed = speed;
    d->resync = true;
}

void MediaStream::seekTo(qint64 positionMs)
{
    d->seekTargetMs = qMax<qint64>(0, positionMs);
    std::lock_guard<std::mutex> guard(d->lock);
    d->wake.notify_all();
}

qint64 MediaStream::positionMs() const
{
    std::lock_guard<std::mutex> guard(d->lock);
    d->advanceTimeline(Clock::now());
    return d->positionMs.load();
}
qint64 MediaStream::durationMs() const { return d->durationMs.load(); }

