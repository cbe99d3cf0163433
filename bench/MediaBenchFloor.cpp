/*
 * Decodes a given number of frames per stream directly with FFmpeg, to show the least CPU time
 * that work costs. decodeOne() does the work for one stream and can also convert and pace the
 * frames. run() gives each stream its own thread and leaves the measuring to its caller, while
 * decodeOnOneThread() takes the streams one after the other and sums the thread's own CPU time.
 */
#include "MediaBenchFloor.h"

#include "MediaBenchCpu.h"

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswscale/swscale.h>
}

namespace {

// decodeCpu, when given, adds this thread's CPU time spent after the clip was opened and probed.
quint64 decodeOne(const QString& clip, quint64 wanted, QSize convertTo, bool paced, double* decodeCpu = nullptr)
{
    AVFormatContext* fmt = nullptr;
    if (avformat_open_input(&fmt, clip.toUtf8().constData(), nullptr, nullptr) < 0)
        return 0;
    avformat_find_stream_info(fmt, nullptr);
    const int index = av_find_best_stream(fmt, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    const AVCodec* codec = avcodec_find_decoder(fmt->streams[index]->codecpar->codec_id);
    AVCodecContext* dec = avcodec_alloc_context3(codec);
    avcodec_parameters_to_context(dec, fmt->streams[index]->codecpar);
    // Keeps the decoding in the calling thread, which is the only one threadSeconds() counts.
    dec->thread_count = 1;
    avcodec_open2(dec, codec, nullptr);
    AVPacket* pkt = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();
    SwsContext* sws = nullptr;
    // RGB32 takes 4 bytes a pixel: 320x180 needs 230400 bytes. An invalid size, such as QSize(),
    // means no conversion and no buffer.
    std::vector<uint8_t> rgb(convertTo.isValid() ? size_t(convertTo.width()) * convertTo.height() * 4 : 0);
    quint64 got = 0;
    const double cpu0 = decodeCpu ? MediaBenchCpu::threadSeconds() : 0;
    const auto start = std::chrono::steady_clock::now();
    auto drain = [&] {
        while (got < wanted && avcodec_receive_frame(dec, frame) == 0) {
            ++got;
            // Each deadline counts from the start, not from the previous frame, so delays do not
            // add up: frame 25 is due at 1000 ms. A late frame does not sleep.
            if (paced)
                std::this_thread::sleep_until(start + std::chrono::milliseconds(40 * got));
            if (convertTo.isValid()) {
                sws = sws_getCachedContext(sws, frame->width, frame->height, AVPixelFormat(frame->format),
                                           convertTo.width(), convertTo.height(), AV_PIX_FMT_RGB32, SWS_BILINEAR,
                                           nullptr, nullptr, nullptr);
                uint8_t* dst[4] = {rgb.data(), nullptr, nullptr, nullptr};
                int lines[4] = {convertTo.width() * 4, 0, 0, 0};
                sws_scale(sws, frame->data, frame->linesize, 0, frame->height, dst, lines);
            }
            av_frame_unref(frame);
        }
    };
    while (got < wanted) {
        const int ret = av_read_frame(fmt, pkt);
        if (ret < 0) {
            // At the end of the clip the null packet makes the decoder give out the frames it
            // still holds. After that it takes no packets until flushed, so the flush must come
            // before the next pass. With 375 frames in the clip and 500 wanted, the second pass
            // supplies 125.
            avcodec_send_packet(dec, nullptr);
            drain();
            av_seek_frame(fmt, index, 0, AVSEEK_FLAG_BACKWARD);
            avcodec_flush_buffers(dec);
            continue;
        }
        // Draining after each accepted packet empties the decoder, so it has room for the next
        // one.
        if (pkt->stream_index == index && avcodec_send_packet(dec, pkt) == 0)
            drain();
        av_packet_unref(pkt);
    }
    if (decodeCpu)
        *decodeCpu += MediaBenchCpu::threadSeconds() - cpu0;
    sws_freeContext(sws);
    av_frame_free(&frame);
    av_packet_free(&pkt);
    avcodec_free_context(&dec);
    avformat_close_input(&fmt);
    return got;
}

} // namespace

quint64 MediaBenchFloor::run(const QString& clip, const std::vector<quint64>& framesPerStream, const QSize& convertTo,
                             bool paced)
{
    std::atomic<quint64> total{0};
    std::vector<std::thread> threads;
    // wanted is copied because the loop variable changes while the threads run; the rest may be
    // captured by reference since all threads are joined before returning.
    for (quint64 wanted : framesPerStream)
        threads.emplace_back([&, wanted] { total += decodeOne(clip, wanted, convertTo, paced); });
    for (auto& t : threads)
        t.join();
    return total.load();
}

double MediaBenchFloor::decodeOnOneThread(const QString& clip, const std::vector<quint64>& framesPerStream)
{
    double cpu = 0;
    // The invalid size and false leave decoding alone; opening and probing the clip are not in the
    // sum.
    for (quint64 wanted : framesPerStream)
        decodeOne(clip, wanted, QSize(), false, &cpu);
    return cpu;
}
