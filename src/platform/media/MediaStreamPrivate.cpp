#include "MediaStreamPrivate.h"

#include "AnnexBWriter.h"
#include "VideoWindowRegistry.h"

#include <QUrl>

#include <algorithm>
#include <cstring>

#ifdef Q_OS_LINUX
#include <pthread.h>
#include <time.h>
#endif

extern "C" {
#include <libavutil/opt.h>
#include <libavutil/time.h>
}

using Clock = std::chrono::steady_clock;

int MediaStream::Private::interrupt(void* opaque)
{
    auto* p = static_cast<Private*>(opaque);
    if (p->stopRequested.load())
        return 1;
    for (const AVIOContext* pb : p->playlists) {
        if (pb->bytes_read > p->opt.maxPlaylistBytes)
            p->playlistTooLong = true;
    }
    if (p->playlistTooLong)
        return 1;
    const int64_t deadline = p->deadlineUs.load();
    if (deadline && av_gettime_relative() > deadline) {
        p->timedOut = true;
        return 1;
    }
    return 0;
}

// Every connection of the source goes through here: the source itself and what it opens on the way
// (HLS playlists, segments and keys), which get only a few of the options given to the first open.
// FFmpeg's tls accepts any peer unless told otherwise.
int MediaStream::Private::openConnection(AVFormatContext* s, AVIOContext** pb, const char* url, int flags,
                                         AVDictionary** options)
{
    auto* p = static_cast<Private*>(s->opaque);
    if (p->secureOnly && strncmp(url, "https://", 8) != 0 && strncmp(url, "crypto+https://", 15) != 0)
        return AVERROR(EPERM);
    AVDictionary* local = nullptr;
    AVDictionary** dict = options ? options : &local;
    av_dict_set(dict, "tls_verify", "1", 0);
    if (p->secureOnly)
        av_dict_set(dict, "max_redirects", "0", 0);
    if (!p->opt.caFile.isEmpty())
        av_dict_set(dict, "ca_file", p->opt.caFile.constData(), 0);
    // What libavformat's own opener passes on besides the options.
    if (s->protocol_whitelist)
        av_dict_set(dict, "protocol_whitelist", s->protocol_whitelist, 0);
    if (s->protocol_blacklist)
        av_dict_set(dict, "protocol_blacklist", s->protocol_blacklist, 0);
    const int ret = avio_open2(pb, url, flags, &s->interrupt_callback, dict);
    av_dict_free(&local);
    if (ret >= 0 && (flags & AVIO_FLAG_READ)) {
        if (startsAsPlaylist(*pb)) {
            if (p->opt.maxPlaylistBytes > 0)
                p->playlists.push_back(*pb);
        } else if (p->reading) {
            // A new segment answering is the source delivering. One read of HLS may reload the list,
            // open a segment and already the next one: together they may outlast the bound while each
            // answers. A list that stops growing opens no segment, and still ends the read.
            p->restartReadDeadline();
        }
    }
    return ret;
}

bool MediaStream::Private::endedByTimeout(int ret) const
{
    return timedOut.load() || ret == AVERROR(ETIMEDOUT);
}

void MediaStream::Private::restartReadDeadline()
{
    deadlineUs = opt.readTimeoutMs > 0 ? av_gettime_relative() + int64_t(opt.readTimeoutMs) * 1000 : 0;
}

int MediaStream::Private::closeConnection(AVFormatContext* s, AVIOContext* pb)
{
    auto* p = static_cast<Private*>(s->opaque);
    p->playlists.erase(std::remove(p->playlists.begin(), p->playlists.end(), pb), p->playlists.end());
    return avio_close(pb);
}

// HLS playlists begin so (the demuxer takes nothing else); the bytes are read into the connection's
// buffer and handed out again.
bool MediaStream::Private::startsAsPlaylist(AVIOContext* pb)
{
    static const char kTag[] = "#EXTM3U";
    unsigned char head[sizeof(kTag) - 1];
    const int n = avio_read(pb, head, int(sizeof(head)));
    if (n > 0)
        avio_seek(pb, -n, SEEK_CUR);
    return n == int(sizeof(head)) && memcmp(head, kTag, sizeof(head)) == 0;
}

void MediaStream::Private::run()
{
#ifdef Q_OS_LINUX
    pthread_setname_np(pthread_self(), "media-stream");
#endif
    MediaEnd reason = MediaEnd::EndOfStream;
    const bool opened = open(reason);
    if (opened && !stopRequested.load()) {
        {
            std::lock_guard<std::mutex> guard(lock);
            info.width = dec->width;
            info.height = dec->height;
        }
        if (cb.opened)
            cb.opened(info);
    }
    bool ended = !opened;
    if (opened)
        ended = readLoop(reason);
    close();
#ifdef Q_OS_LINUX
    timespec cpu{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &cpu);
    {
        std::lock_guard<std::mutex> guard(lock);
        stats.threadCpuSeconds = double(cpu.tv_sec) + double(cpu.tv_nsec) / 1e9;
    }
#endif
    running = false;
    if (ended && !stopRequested.load())
        finish(reason);
}

void MediaStream::Private::finish(MediaEnd reason)
{
    if (cb.ended)
        cb.ended(reason, hadFrame);
}

bool MediaStream::Private::open(MediaEnd& reason)
{
    if (!opt.allowedSchemes.isEmpty()) {
        const QString scheme = QUrl(opt.source).scheme().toLower();
        if (scheme.isEmpty() || !opt.allowedSchemes.contains(scheme)) {
            reason = MediaEnd::Refused;
            return false;
        }
    }
    fmt = avformat_alloc_context();
    fmt->interrupt_callback.callback = &Private::interrupt;
    fmt->interrupt_callback.opaque = this;
    fmt->opaque = this;
    fmt->io_open = &Private::openConnection;
    fmt->io_close2 = &Private::closeConnection;
    playlistTooLong = false;
    secureOnly = QUrl(opt.source).scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0;
    AVDictionary* dict = nullptr;
    if (!opt.protocolWhitelist.isEmpty())
        av_dict_set(&dict, "protocol_whitelist", opt.protocolWhitelist.constData(), 0);
    if (opt.readTimeoutMs > 0)
        av_dict_set_int(&dict, "rw_timeout", int64_t(opt.readTimeoutMs) * 1000, 0);
    // Given before opening, so that a demuxer that probes inside its own opening (HLS, for its
    // segments) is bounded too. The first frame matters more than exact stream details.
    av_dict_set_int(&dict, "analyzeduration", kAnalyzeUs, 0);
    av_dict_set_int(&dict, "probesize", kProbeBytes, 0);
    // Each playlist on a connection of its own, so that its bound counts that playlist only.
    av_dict_set(&dict, "http_persistent", "0", 0);
    deadlineUs = opt.openTimeoutMs > 0 ? av_gettime_relative() + int64_t(opt.openTimeoutMs) * 1000 : 0;
    const QByteArray url = opt.source.toUtf8();
    int ret = openInput(url.constData(), &dict);
    if (ret >= 0)
        ret = avformat_open_input(&fmt, url.constData(), nullptr, &dict);
    else
        avformat_free_context(fmt);
    av_dict_free(&dict);
    if (ret < 0) {
        fmt = nullptr;   // freed by avformat_open_input, with every connection it opened
        closeInput();
        playlists.clear();
        reason = endedByTimeout(ret) ? MediaEnd::Timeout : MediaEnd::OpenFailed;
        return false;
    }
    fmt->max_analyze_duration = kAnalyzeUs;
    ret = avformat_find_stream_info(fmt, nullptr);
    videoIndex = ret < 0 ? -1 : av_find_best_stream(fmt, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    if (videoIndex < 0) {
        reason = endedByTimeout(ret) ? MediaEnd::Timeout : MediaEnd::OpenFailed;
        return false;
    }
    for (unsigned i = 0; i < fmt->nb_streams; ++i)
        fmt->streams[i]->discard = int(i) == videoIndex ? AVDISCARD_DEFAULT : AVDISCARD_ALL;
    AVStream* st = fmt->streams[videoIndex];
    timeBase = st->time_base;
    sourceStartUs = st->start_time != AV_NOPTS_VALUE ? av_rescale_q(st->start_time, timeBase, AV_TIME_BASE_Q) : 0;
    if (fmt->duration > 0)
        durationMs = fmt->duration / 1000;
    // Unknown (0) rather than a guess: the relay's kept recordings are made at the rate given here.
    const double fps = MediaRates::pictureRate(st->avg_frame_rate.num, st->avg_frame_rate.den, st->r_frame_rate.num,
                                               st->r_frame_rate.den);
    if (fps > 0)
        frameUs = int64_t(1000000 / fps);

    isH264 = st->codecpar->codec_id == AV_CODEC_ID_H264;
    const char* filterName = isH264 ? "h264_mp4toannexb"
        : st->codecpar->codec_id == AV_CODEC_ID_HEVC ? "hevc_mp4toannexb" : "null";
    const AVBitStreamFilter* filter = av_bsf_get_by_name(filterName);
    if (!filter || av_bsf_alloc(filter, &bsf) < 0 || avcodec_parameters_copy(bsf->par_in, st->codecpar) < 0) {
        reason = MediaEnd::OpenFailed;
        return false;
    }
    bsf->time_base_in = timeBase;
    if (av_bsf_init(bsf) < 0) {
        reason = MediaEnd::OpenFailed;
        return false;
    }
    // The decoder reads the filtered (Annex-B) packets, so it gets the filtered parameters.
    const AVCodec* codec = avcodec_find_decoder(bsf->par_out->codec_id);
    dec = codec ? avcodec_alloc_context3(codec) : nullptr;
    if (!dec || avcodec_parameters_to_context(dec, bsf->par_out) < 0) {
        reason = MediaEnd::OpenFailed;
        return false;
    }
    dec->thread_count = qMax(1, opt.decoderThreads);
    dec->pkt_timebase = timeBase;
    if (avcodec_open2(dec, codec, nullptr) < 0) {
        reason = MediaEnd::OpenFailed;
        return false;
    }
    const QString scheme = QUrl(opt.source).scheme();
    const bool localFile = opt.allowedSchemes.isEmpty() && (scheme.size() <= 1 || scheme == QLatin1String("file"));
    // A real-time network source (RTSP) is shown as it arrives: waiting for a batch would add its
    // length as latency. HLS comes in whole segments, so a batch is there at once, as in a file.
    const bool segmented = fmt->iformat && QByteArray(fmt->iformat->name).split(',').contains("hls");
    decodeAhead = opt.pace && (localFile || segmented) ? qMax(1, opt.decodeAhead) : 1;
    pkt = av_packet_alloc();
    filtered = av_packet_alloc();
    frame = av_frame_alloc();

    std::lock_guard<std::mutex> guard(lock);
    info.width = st->codecpar->width;
    info.height = st->codecpar->height;
    info.frameRate = fps;
    info.codec = codec->name;
    if (isH264)
        info.parameterSets = AnnexBWriter::parameterSetsFromExtradata(bsf->par_out->extradata,
                                                                      bsf->par_out->extradata_size);
    return true;
}

void MediaStream::Private::close()
{
    deadlineUs = 0;
    av_frame_free(&frame);
    av_packet_free(&pkt);
    av_packet_free(&filtered);
    avcodec_free_context(&dec);
    av_bsf_free(&bsf);
    if (fmt)
        avformat_close_input(&fmt);
    closeInput();
    playlists.clear();
}

// FFmpeg closes a source connection it opened itself without io_close2, and frees it before its
// transport is shut down, which still calls interrupt(): that would read the freed connection among
// the playlists. So the source's connection is opened here, as avformat_open_input would, and handed
// to the demuxer as custom I/O that it leaves open.
int MediaStream::Private::openInput(const char* url, AVDictionary** options)
{
    // The context's own options (protocol white-list, probing bounds) apply before the connection opens.
    int ret = av_opt_set_dict(fmt, options);
    if (ret < 0)
        return ret;
    // Sources the demuxer connects to by itself (RTSP) are known by their name alone.
    AVProbeData byName{};
    byName.filename = url;
    int score = AVPROBE_SCORE_RETRY;
    if (av_probe_input_format2(&byName, 0, &score))
        return 0;
    // The rest (read time-out, ...) as the demuxer would pass it on; the demuxer still gets the whole.
    AVDictionary* own = nullptr;
    av_dict_copy(&own, *options, 0);
    ret = openConnection(fmt, &input, url, AVIO_FLAG_READ | fmt->avio_flags, &own);
    av_dict_free(&own);
    if (ret < 0)
        return ret;
    fmt->pb = input;
    fmt->flags |= AVFMT_FLAG_CUSTOM_IO;
    return 0;
}

void MediaStream::Private::closeInput()
{
    if (!input)
        return;
    playlists.erase(std::remove(playlists.begin(), playlists.end(), input), playlists.end());
    avio_close(input);
    input = nullptr;
}

bool MediaStream::Private::readLoop(MediaEnd& reason)
{
    while (!stopRequested.load()) {
        runTasks();
        if (seekTargetMs.load() >= 0)
            applySeek();
        if (paused.load()) {
            std::unique_lock<std::mutex> lk(lock);
            wake.wait_for(lk, std::chrono::milliseconds(200));
            continue;
        }
        restartReadDeadline();
        reading = true;
        const int ret = av_read_frame(fmt, pkt);
        reading = false;
        deadlineUs = 0;
        if (ret == AVERROR_EOF || (ret < 0 && fmt->pb && avio_feof(fmt->pb) && !endedByTimeout(ret))) {
            decode(nullptr);   // the frames still inside the decoder
            presentAhead();
            if (stopRequested.load())
                return false;
            if (opt.loop && hadFrame && rewind())
                continue;
            reason = MediaEnd::EndOfStream;
            return true;
        }
        if (ret == AVERROR(EAGAIN))
            continue;
        if (ret < 0) {
            if (stopRequested.load())
                return false;
            reason = endedByTimeout(ret) ? MediaEnd::Timeout : MediaEnd::ReadError;
            return true;
        }
        if (pkt->stream_index != videoIndex) {
            av_packet_unref(pkt);
            continue;
        }
        if (av_bsf_send_packet(bsf, pkt) < 0) {
            av_packet_unref(pkt);
            continue;
        }
        while (av_bsf_receive_packet(bsf, filtered) == 0) {
            handlePacket(filtered);
            av_packet_unref(filtered);
        }
    }
    return false;
}

bool MediaStream::Private::rewind()
{
    // Timestamp seeks of MPEG-TS and raw streams land past the first key frame; their start is byte 0.
    const bool byteStart = (fmt->iformat->flags & (AVFMT_TS_DISCONT | AVFMT_GENERIC_INDEX))
        && !(fmt->iformat->flags & AVFMT_NO_BYTE_SEEK);
    const int64_t start = fmt->streams[videoIndex]->start_time != AV_NOPTS_VALUE ? fmt->streams[videoIndex]->start_time : 0;
    if (!(byteStart && av_seek_frame(fmt, -1, 0, AVSEEK_FLAG_BYTE) >= 0)
        && av_seek_frame(fmt, videoIndex, start, AVSEEK_FLAG_BACKWARD) < 0)
        return false;
    avcodec_flush_buffers(dec);
    av_bsf_flush(bsf);
    // The next pass continues the timeline where this one ended, whether the source's timestamps start
    // again (files) or go on (raw streams): fixed at the pass's first frame.
    if (firstPtsUs != AV_NOPTS_VALUE && lastPtsUs != AV_NOPTS_VALUE)
        nextPassUs = passBaseUs + lastPtsUs - firstPtsUs + frameUs;
    return true;
}

void MediaStream::Private::applySeek()
{
    const int64_t targetMs = seekTargetMs.exchange(-1);
    if (targetMs < 0)
        return;
    const int64_t targetUs = sourceStartUs + targetMs * 1000;
    if (av_seek_frame(fmt, -1, targetUs, AVSEEK_FLAG_BACKWARD) < 0)
        return;
    avcodec_flush_buffers(dec);
    av_bsf_flush(bsf);
    ahead.clear();
    dropUnshown();
    skipUntilUs = targetUs;
    passBaseUs = 0;
    nextPassUs = AV_NOPTS_VALUE;
    lastPtsUs = AV_NOPTS_VALUE;
    resync = true;
}

void MediaStream::Private::handlePacket(AVPacket* packet)
{
    const bool key = packet->flags & AV_PKT_FLAG_KEY;
    const int64_t ptsUs = packet->pts != AV_NOPTS_VALUE ? av_rescale_q(packet->pts, timeBase, AV_TIME_BASE_Q) : 0;
    // Decode order: the time between two packets is the first one's picture time.
    const int64_t stamp = packet->dts != AV_NOPTS_VALUE ? packet->dts : packet->pts;
    const int64_t decodeUs = stamp != AV_NOPTS_VALUE ? av_rescale_q(stamp, timeBase, AV_TIME_BASE_Q) : AV_NOPTS_VALUE;
    QByteArray parameterSets;
    if (isH264 && key)
        parameterSets = AnnexBWriter::extractParameterSets(packet->data, packet->size);

    std::shared_ptr<std::function<void(const MediaPacket&)>> callback;
    std::function<void()> started;
    {
        std::lock_guard<std::mutex> guard(lock);
        ++stats.packets;
        if (!parameterSets.isEmpty() && parameterSets != info.parameterSets)
            info.parameterSets = parameterSets;
        callback = packetCb;
        if (writer) {
            if (writer->write(packet->data, packet->size, key, info.parameterSets))
                started = std::move(recordStarted);
            if (writer->hasStarted() && !writer->hasFailed())
                noteRecorded(decodeUs);
        }
    }
    if (started)
        started();
    if (callback)
        (*callback)(MediaPacket{packet->data, packet->size, key, ptsUs});
    decode(packet);
}

void MediaStream::Private::noteRecorded(int64_t timeUs)
{
    // The first picture counts its own time; a jump (the source looped, or broke off) one picture's.
    const int64_t step = timeUs != AV_NOPTS_VALUE && recorded.lastUs != AV_NOPTS_VALUE ? timeUs - recorded.lastUs : 0;
    recorded.spanUs += step > 0 && step <= kResyncLateUs ? step : frameUs;
    recorded.lastUs = timeUs;
}

void MediaStream::Private::decode(AVPacket* packet)
{
    if (avcodec_send_packet(dec, packet) < 0 && packet)
        return;
    while (!stopRequested.load() && avcodec_receive_frame(dec, frame) == 0) {
        handleFrame(frame);
        av_frame_unref(frame);
    }
}

QImage MediaStream::Private::convert(AVFrame* decoded, const QSize& size)
{
    // The stream's own frames come from its pool; grabFrame (other threads) makes a plain image.
    QImage image = decoded == frame ? pool->image(size) : QImage(size, QImage::Format_RGB32);
    if (image.isNull())
        return image;
    // grabFrame (other threads) uses a scaler of its own.
    FrameScaler other;
    FrameScaler& scaler = decoded == frame ? this->scaler : other;
    if (!scaler.scale(decoded, size, image.bits(), int(image.bytesPerLine())))
        return QImage();
    return image;
}

void MediaStream::Private::handleFrame(AVFrame* decoded)
{
    int64_t pts = decoded->best_effort_timestamp;
    int64_t ptsUs = pts != AV_NOPTS_VALUE ? av_rescale_q(pts, timeBase, AV_TIME_BASE_Q)
        : (lastPtsUs != AV_NOPTS_VALUE ? lastPtsUs + frameUs : sourceStartUs);
    if (skipUntilUs != AV_NOPTS_VALUE) {
        if (ptsUs + frameUs / 2 < skipUntilUs)
            return;   // decoded only to reach the seek target
        skipUntilUs = AV_NOPTS_VALUE;
    }
    if (firstPtsUs == AV_NOPTS_VALUE)
        firstPtsUs = ptsUs;
    if (nextPassUs != AV_NOPTS_VALUE) {
        passBaseUs = nextPassUs - (ptsUs - firstPtsUs);
        nextPassUs = AV_NOPTS_VALUE;
    }
    lastPtsUs = ptsUs;
    {
        std::lock_guard<std::mutex> guard(lock);
        ++stats.decoded;
        av_frame_unref(lastFrame);
        av_frame_ref(lastFrame, decoded);
    }

    Pending p;
    QSize size;
    if (opt.window)
        size = VideoWindowRegistry::instance()->windowSize(opt.window);
    else if (cb.frame)
        size = opt.frameSize.isEmpty() ? QSize(decoded->width, decoded->height) : opt.frameSize;
    if (!size.isEmpty())
        p.image = convert(decoded, size);
    p.mediaUs = passBaseUs + ptsUs - firstPtsUs;
    p.ptsUs = ptsUs;
    p.width = decoded->width;
    p.height = decoded->height;
    ahead.push_back(std::move(p));
    // The first frame goes out at once; later ones in batches when decoding ahead.
    if (!hadFrame || int(ahead.size()) >= decodeAhead)
        presentAhead();
}

void MediaStream::Private::presentAhead()
{
    // Paced frames for a window are handed to the registry with the time they are due, a whole batch
    // at once; this thread then sleeps until one frame is left to show. Otherwise each frame is waited
    // for and handed on at its time.
    const bool scheduled = opt.window && opt.pace;
    bool posted = false;
    Clock::time_point lastDue;
    while (!ahead.empty()) {
        // A pause holds the frames not handed on yet, so the picture stops at once.
        if (scheduled && paused.load() && !waitUntil(Clock::now())) {
            ahead.clear();
            return;
        }
        Pending p = std::move(ahead.front());
        ahead.pop_front();
        const Clock::time_point due = opt.pace ? dueTime(p) : Clock::now();
        if (!scheduled && opt.pace && !waitUntil(due)) {
            ahead.clear();   // stopped or seeking: these frames are not shown
            return;
        }
        deliver(p, due);
        // Paused while this frame was handed on: setPaused may have cleared the window before it came.
        if (scheduled && paused.load())
            dropUnshown();
        posted = true;
        lastDue = due;
    }
    if (scheduled && posted)
        waitUntil(lastDue - std::chrono::microseconds(int64_t(frameUs / speed.load())));
}

Clock::time_point MediaStream::Private::dueTime(const Pending& p)
{
    const double rate = speed.load();
    const auto mediaAt = std::chrono::microseconds(int64_t(p.mediaUs / rate));
    const auto frameAt = std::chrono::microseconds(int64_t(frameUs / rate));
    const auto resyncAt = std::chrono::microseconds(kResyncLateUs);
    const auto now = Clock::now();
    const Clock::time_point due = clockBase + mediaAt;
    if (resync.exchange(false) || now - due > resyncAt) {
        clockBase = now - mediaAt;
    } else if (opt.live && due - lastDue > resyncAt + frameAt) {
        // The timestamps jumped ahead: a live list skipped the segments it had dropped, or the source
        // broke off. Held until its time, the picture would stand still for the skipped span, and a
        // live list, not read meanwhile, would drop as much again. A file's jump is its own time.
        clockBase = std::max(now, lastDue + frameAt) - mediaAt;
    }
    lastDue = clockBase + mediaAt;
    return lastDue;
}

void MediaStream::Private::deliver(Pending& p, Clock::time_point due)
{
    {
        // Trimmed here too: nobody may ever ask a live stream for its position.
        std::lock_guard<std::mutex> guard(lock);
        advanceTimeline(Clock::now());
        timeline.push_back({due, (p.ptsUs - sourceStartUs) / 1000});
    }
    if (!p.image.isNull()) {
        if (opt.window)
            VideoWindowRegistry::instance()->postAt(opt.window, std::move(p.image), due);
        else
            cb.frame(p.image, p.ptsUs);
        std::lock_guard<std::mutex> guard(lock);
        ++stats.converted;
        if (stats.firstFrameMs < 0)
            stats.firstFrameMs = startClock.elapsed();
    }
    if (!hadFrame) {
        hadFrame = true;
        MediaStreamInfo copy;
        {
            std::lock_guard<std::mutex> guard(lock);
            info.width = p.width;
            info.height = p.height;
            copy = info;
        }
        if (cb.firstFrame)
            cb.firstFrame(copy);
    }
}

bool MediaStream::Private::waitUntil(Clock::time_point due)
{
    for (;;) {
        runTasks();
        if (stopRequested.load() || seekTargetMs.load() >= 0)
            return false;
        std::unique_lock<std::mutex> lk(lock);
        if (Clock::now() >= due && !paused.load())
            return true;
        if (paused.load()) {
            wake.wait_for(lk, std::chrono::milliseconds(200));
            if (!paused.load()) {
                lk.unlock();
                resync = true;
                return true;
            }
            continue;
        }
        wake.wait_until(lk, due, [this] {
            return stopRequested.load() || !tasks.empty() || seekTargetMs.load() >= 0 || paused.load();
        });
    }
}

void MediaStream::Private::dropUnshown()
{
    if (opt.window)
        VideoWindowRegistry::instance()->discardQueued(opt.window);
    std::lock_guard<std::mutex> guard(lock);
    advanceTimeline(Clock::now());
    timeline.clear();
}

void MediaStream::Private::advanceTimeline(Clock::time_point now)
{
    while (!timeline.empty() && timeline.front().due <= now) {
        positionMs = timeline.front().positionMs;
        timeline.pop_front();
    }
}

void MediaStream::Private::runTasks()
{
    std::deque<std::function<void()>> pending;
    {
        std::lock_guard<std::mutex> guard(lock);
        pending.swap(tasks);
    }
    for (auto& task : pending) {
        if (stopRequested.load())
            break;
        task();
    }
}
