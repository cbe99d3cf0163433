/*
 * Defines functions under FFmpeg's own names with C linkage, so calls in the program bind to these
 * and not to a library linked at start. Each forwarding function asks FFmpegLibrary::symbol for
 * the real address once, keeps it in a static, and passes arguments and result through unchanged.
 * The first such call on any thread opens all four libraries together; later ones cost a check of
 * that static and an indirect call. A library or function that cannot be found ends the process
 * through qFatal, so callers get no separate error for it.
 */
#include "FFmpegLibrary.h"

#include <QtGlobal>

#include <atomic>
#include <mutex>

#include <dlfcn.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavcodec/bsf.h>
#include <libavformat/avformat.h>
#include <libavutil/dict.h>
#include <libavutil/frame.h>
#include <libavutil/log.h>
#include <libavutil/mathematics.h>
#include <libavutil/opt.h>
#include <libavutil/time.h>
#include <libswscale/swscale.h>
}

namespace {
// Set by the thread that opens the libraries and read by isLoaded outside the once flag, hence
// atomic.
std::atomic<bool> s_loaded{false};

// The versions the program was built against, by their sonames.
const char* const kNames[] = {
    "libavutil.so." AV_STRINGIFY(LIBAVUTIL_VERSION_MAJOR),
    "libavcodec.so." AV_STRINGIFY(LIBAVCODEC_VERSION_MAJOR),
    "libavformat.so." AV_STRINGIFY(LIBAVFORMAT_VERSION_MAJOR),
    "libswscale.so." AV_STRINGIFY(LIBSWSCALE_VERSION_MAJOR),
};

// Opens all four libraries on the first call, whichever one is asked for, and returns the handle
// at the enum's index. kNames and the Library enum must therefore keep the same order: Format is
// 2, and kNames[2] is the libavformat soname. Threads that arrive during the opening wait in
// call_once until it is done.
void* handle(FFmpegLibrary::Library library)
{
    static void* handles[4] = {};
    static std::once_flag opened;
    std::call_once(opened, [] {
        for (int i = 0; i < 4; ++i) {
            // RTLD_NOW resolves the library's undefined symbols here, so a broken installation
            // shows at the opening and not in the middle of a picture. RTLD_LOCAL keeps its names
            // out of the global scope, where the forwarding functions may carry the same ones.
            // Nothing here closes the handles, so the addresses kept in the statics stay valid.
            handles[i] = dlopen(kNames[i], RTLD_NOW | RTLD_LOCAL);
            if (!handles[i])
                qFatal("cannot open %s: %s", kNames[i], dlerror());
        }
        // Reached once the fourth library is open; a failure has already ended the process in
        // qFatal.
        s_loaded = true;
    });
    return handles[library];
}
} // namespace

void* FFmpegLibrary::symbol(Library library, const char* name)
{
    // Searching by handle covers that library and its dependencies, not the program itself. A
    // lookup in the default scope could find the forwarding function of the same name, which would
    // then call itself without end.
    void* fn = dlsym(handle(library), name);
    if (!fn)
        qFatal("%s has no %s", kNames[library], name);
    return fn;
}

bool FFmpegLibrary::isLoaded()
{
    return s_loaded;
}

// The library's function, looked up once.
#define EKLV_FFMPEG(library, name)                                                                         \
    ([] {                                                                                                  \
        static const auto fn = reinterpret_cast<decltype(&name)>(FFmpegLibrary::symbol(FFmpegLibrary::library, #name)); \
        return fn;                                                                                         \
    }())

extern "C" {

// libavutil
int av_dict_copy(AVDictionary** dst, const AVDictionary* src, int flags)
{
    // The macro's lambda is a distinct type at each place it is written, so each forwarding
    // function has a static pointer of its own, and C++ makes its first initialisation
    // thread-safe. decltype takes the pointer type from FFmpeg's header, so the arguments are
    // checked against the declared signature although dlsym returns a bare void*.
    return EKLV_FFMPEG(Util, av_dict_copy)(dst, src, flags);
}
void av_dict_free(AVDictionary** m) { EKLV_FFMPEG(Util, av_dict_free)(m); }
int av_dict_set(AVDictionary** pm, const char* key, const char* value, int flags)
{
    return EKLV_FFMPEG(Util, av_dict_set)(pm, key, value, flags);
}
int av_dict_set_int(AVDictionary** pm, const char* key, int64_t value, int flags)
{
    return EKLV_FFMPEG(Util, av_dict_set_int)(pm, key, value, flags);
}
AVFrame* av_frame_alloc(void) { return EKLV_FFMPEG(Util, av_frame_alloc)(); }
void av_frame_free(AVFrame** frame) { EKLV_FFMPEG(Util, av_frame_free)(frame); }
int av_frame_ref(AVFrame* dst, const AVFrame* src) { return EKLV_FFMPEG(Util, av_frame_ref)(dst, src); }
void av_frame_unref(AVFrame* frame) { EKLV_FFMPEG(Util, av_frame_unref)(frame); }
int64_t av_gettime_relative(void) { return EKLV_FFMPEG(Util, av_gettime_relative)(); }
int av_log_get_level(void) { return EKLV_FFMPEG(Util, av_log_get_level)(); }
// Counts as a first call like the rest: setting the log level at start-up would open the libraries
// then.
void av_log_set_level(int level) { EKLV_FFMPEG(Util, av_log_set_level)(level); }
int av_opt_set_dict(void* obj, AVDictionary** options) { return EKLV_FFMPEG(Util, av_opt_set_dict)(obj, options); }
int64_t av_rescale_q(int64_t a, AVRational bq, AVRational cq) { return EKLV_FFMPEG(Util, av_rescale_q)(a, bq, cq); }

// libavcodec
int av_bsf_alloc(const AVBitStreamFilter* filter, AVBSFContext** ctx) { return EKLV_FFMPEG(Codec, av_bsf_alloc)(filter, ctx); }
void av_bsf_flush(AVBSFContext* ctx) { EKLV_FFMPEG(Codec, av_bsf_flush)(ctx); }
void av_bsf_free(AVBSFContext** ctx) { EKLV_FFMPEG(Codec, av_bsf_free)(ctx); }
const AVBitStreamFilter* av_bsf_get_by_name(const char* name) { return EKLV_FFMPEG(Codec, av_bsf_get_by_name)(name); }
int av_bsf_init(AVBSFContext* ctx) { return EKLV_FFMPEG(Codec, av_bsf_init)(ctx); }
int av_bsf_receive_packet(AVBSFContext* ctx, AVPacket* pkt) { return EKLV_FFMPEG(Codec, av_bsf_receive_packet)(ctx, pkt); }
int av_bsf_send_packet(AVBSFContext* ctx, AVPacket* pkt) { return EKLV_FFMPEG(Codec, av_bsf_send_packet)(ctx, pkt); }
// Packets belong to libavcodec while frames belong to libavutil, so the library named here
// matters. Asking Util for av_packet_alloc would compile and link, then stop the program at the
// first call.
AVPacket* av_packet_alloc(void) { return EKLV_FFMPEG(Codec, av_packet_alloc)(); }
void av_packet_free(AVPacket** pkt) { EKLV_FFMPEG(Codec, av_packet_free)(pkt); }
void av_packet_unref(AVPacket* pkt) { EKLV_FFMPEG(Codec, av_packet_unref)(pkt); }
AVCodecContext* avcodec_alloc_context3(const AVCodec* codec) { return EKLV_FFMPEG(Codec, avcodec_alloc_context3)(codec); }
const AVCodec* avcodec_find_decoder(enum AVCodecID id) { return EKLV_FFMPEG(Codec, avcodec_find_decoder)(id); }
void avcodec_flush_buffers(AVCodecContext* avctx) { EKLV_FFMPEG(Codec, avcodec_flush_buffers)(avctx); }
void avcodec_free_context(AVCodecContext** avctx) { EKLV_FFMPEG(Codec, avcodec_free_context)(avctx); }
int avcodec_open2(AVCodecContext* avctx, const AVCodec* codec, AVDictionary** options)
{
    return EKLV_FFMPEG(Codec, avcodec_open2)(avctx, codec, options);
}
int avcodec_parameters_copy(AVCodecParameters* dst, const AVCodecParameters* src)
{
    return EKLV_FFMPEG(Codec, avcodec_parameters_copy)(dst, src);
}
int avcodec_parameters_to_context(AVCodecContext* codec, const AVCodecParameters* par)
{
    return EKLV_FFMPEG(Codec, avcodec_parameters_to_context)(codec, par);
}
int avcodec_receive_frame(AVCodecContext* avctx, AVFrame* frame) { return EKLV_FFMPEG(Codec, avcodec_receive_frame)(avctx, frame); }
int avcodec_send_packet(AVCodecContext* avctx, const AVPacket* avpkt) { return EKLV_FFMPEG(Codec, avcodec_send_packet)(avctx, avpkt); }

// libavformat
int av_find_best_stream(AVFormatContext* ic, enum AVMediaType type, int wanted_stream_nb, int related_stream,
                        const AVCodec** decoder_ret, int flags)
{
    // With C linkage, a definition whose parameters differ from the header's declaration does not
    // compile, so a changed FFmpeg signature shows up here and not as a wrong call.
    return EKLV_FFMPEG(Format, av_find_best_stream)(ic, type, wanted_stream_nb, related_stream, decoder_ret, flags);
}
const AVInputFormat* av_probe_input_format2(const AVProbeData* pd, int is_opened, int* score_max)
{
    return EKLV_FFMPEG(Format, av_probe_input_format2)(pd, is_opened, score_max);
}
int av_read_frame(AVFormatContext* s, AVPacket* pkt) { return EKLV_FFMPEG(Format, av_read_frame)(s, pkt); }
int av_seek_frame(AVFormatContext* s, int stream_index, int64_t timestamp, int flags)
{
    return EKLV_FFMPEG(Format, av_seek_frame)(s, stream_index, timestamp, flags);
}
AVFormatContext* avformat_alloc_context(void) { return EKLV_FFMPEG(Format, avformat_alloc_context)(); }
void avformat_close_input(AVFormatContext** s) { EKLV_FFMPEG(Format, avformat_close_input)(s); }
void avformat_free_context(AVFormatContext* s) { EKLV_FFMPEG(Format, avformat_free_context)(s); }
int avformat_find_stream_info(AVFormatContext* ic, AVDictionary** options)
{
    return EKLV_FFMPEG(Format, avformat_find_stream_info)(ic, options);
}
int avformat_network_init(void) { return EKLV_FFMPEG(Format, avformat_network_init)(); }
int avformat_open_input(AVFormatContext** ps, const char* url, const AVInputFormat* fmt, AVDictionary** options)
{
    return EKLV_FFMPEG(Format, avformat_open_input)(ps, url, fmt, options);
}
int avio_feof(AVIOContext* s) { return EKLV_FFMPEG(Format, avio_feof)(s); }
int avio_open2(AVIOContext** s, const char* url, int flags, const AVIOInterruptCB* int_cb, AVDictionary** options)
{
    return EKLV_FFMPEG(Format, avio_open2)(s, url, flags, int_cb, options);
}

int avio_close(AVIOContext* s)
{
    return EKLV_FFMPEG(Format, avio_close)(s);
}

int avio_read(AVIOContext* s, unsigned char* buf, int size)
{
    return EKLV_FFMPEG(Format, avio_read)(s, buf, size);
}

int64_t avio_seek(AVIOContext* s, int64_t offset, int whence)
{
    return EKLV_FFMPEG(Format, avio_seek)(s, offset, whence);
}

// libswscale
void sws_freeContext(struct SwsContext* swsContext) { EKLV_FFMPEG(Scale, sws_freeContext)(swsContext); }
struct SwsContext* sws_getCachedContext(struct SwsContext* context, int srcW, int srcH, enum AVPixelFormat srcFormat,
                                        int dstW, int dstH, enum AVPixelFormat dstFormat, int flags,
                                        SwsFilter* srcFilter, SwsFilter* dstFilter, const double* param)
{
    return EKLV_FFMPEG(Scale, sws_getCachedContext)(context, srcW, srcH, srcFormat, dstW, dstH, dstFormat, flags,
                                                    srcFilter, dstFilter, param);
}
int sws_scale(struct SwsContext* c, const uint8_t* const srcSlice[], const int srcStride[], int srcSliceY,
              int srcSliceH, uint8_t* const dst[], const int dstStride[])
{
    return EKLV_FFMPEG(Scale, sws_scale)(c, srcSlice, srcStride, srcSliceY, srcSliceH, dst, dstStride);
}

} // extern "C"
