/*
 * Turns a decoded frame into RGB32 pixels of a requested size in the caller's buffer. Planar 4:2:0
 * frames are first halved as often as the target allows, then resized bilinearly if the size still
 * differs, and converted to RGB last, so the conversion handles the small picture; other formats
 * go to libswscale in one step. The intermediate planes live in member buffers reused from frame
 * to frame, so one object serves one call at a time.
 */
#include "FrameScaler.h"

#include <algorithm>
#include <cstring>

extern "C" {
#include <libavutil/frame.h>
#include <libavutil/pixfmt.h>
#include <libswscale/swscale.h>
}

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace {
constexpr int kAlign = 64;

int alignUp(int n)
{
    return (n + kAlign - 1) / kAlign * kAlign;
}

int alignUp16(int n)
{
    return (n + 15) / 16 * 16;
}

bool isPlanar420(int format)
{
    return format == AV_PIX_FMT_YUV420P || format == AV_PIX_FMT_YUVJ420P;
}
} // namespace

FrameScaler::~FrameScaler()
{
    sws_freeContext(m_resize);
    sws_freeContext(m_convert);
}

// Counts the halvings that leave both sides at least as large as the target. From 1920x1080 to
// 400x300 it is 1: 960x540 still has the width for another, but 540 is less than 600. An empty
// target gives 0; with a size of 0x0 the loop would otherwise not end.
int FrameScaler::halvings(const QSize& srcSize, const QSize& size)
{
    int n = 0;
    QSize s = srcSize;
    while (!size.isEmpty() && s.width() >= 2 * size.width() && s.height() >= 2 * size.height()) {
        s = QSize(s.width() / 2, s.height() / 2);
        ++n;
    }
    return n;
}

// Averages blocks of 2x2 samples. An odd last row is paired with itself and an odd last column is
// averaged over its two rows, so the output is rounded up in both directions and dst must have
// room for that: a 5x3 plane writes 3x2 samples.
void FrameScaler::halvePlane(const uint8_t* src, int srcStride, int srcWidth, int srcHeight, uint8_t* dst,
                             int dstStride)
{
    const int width = (srcWidth + 1) / 2;
    const int height = (srcHeight + 1) / 2;
    const int pairs = srcWidth / 2;   // output samples with two source columns
    for (int y = 0; y < height; ++y) {
        const uint8_t* a = src + size_t(2 * y) * size_t(srcStride);
        const uint8_t* b = 2 * y + 1 < srcHeight ? a + srcStride : a;
        uint8_t* out = dst + size_t(y) * size_t(dstStride);
        int x = 0;
#ifdef __SSE2__
        const __m128i low = _mm_set1_epi16(0xff);
        const __m128i two = _mm_set1_epi16(2);
        const auto sums = [&low](__m128i r, __m128i s) {
            // Adds four samples per 16-bit lane: the mask takes the even columns, the shift the
            // odd ones. With the rounding 2 a lane reaches at most 4 * 255 + 2 = 1022, so nothing
            // overflows.
            return _mm_add_epi16(_mm_add_epi16(_mm_and_si128(r, low), _mm_srli_epi16(r, 8)),
                                 _mm_add_epi16(_mm_and_si128(s, low), _mm_srli_epi16(s, 8)));
        };
        for (; x + 16 <= pairs; x += 16) {
            const auto* pa = reinterpret_cast<const __m128i*>(a + 2 * x);
            const auto* pb = reinterpret_cast<const __m128i*>(b + 2 * x);
            const __m128i s0 = _mm_srli_epi16(_mm_add_epi16(sums(_mm_loadu_si128(pa), _mm_loadu_si128(pb)), two), 2);
            const __m128i s1 =
                _mm_srli_epi16(_mm_add_epi16(sums(_mm_loadu_si128(pa + 1), _mm_loadu_si128(pb + 1)), two), 2);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x), _mm_packus_epi16(s0, s1));
        }
#endif
        // Finishes the columns short of a full group of 16 with the same rounding, so both paths
        // agree: 10, 11, 12 and 14 give 49 >> 2 = 12.
        for (; x < pairs; ++x)
            out[x] = uint8_t((a[2 * x] + a[2 * x + 1] + b[2 * x] + b[2 * x + 1] + 2) >> 2);
        if (pairs < width)
            out[pairs] = uint8_t((a[2 * pairs] + b[2 * pairs] + 1) >> 1);
    }
}

FrameScaler::Planes FrameScaler::halve(const Planes& in, int step)
{
    // halvePlane writes every half-sample, rounded up; the picture keeps only the whole ones, and its
    // chroma (4:2:0: half the luma, rounded up) always lies within what was written.
    const int chromaWidth = (in.width + 1) / 2;
    const int chromaHeight = (in.height + 1) / 2;
    Planes out;
    out.width = in.width / 2;
    out.height = in.height / 2;
    out.stride[0] = alignUp((in.width + 1) / 2);
    out.stride[1] = out.stride[2] = alignUp((chromaWidth + 1) / 2);
    const size_t lumaBytes = size_t(out.stride[0]) * size_t((in.height + 1) / 2);
    const size_t chromaBytes = size_t(out.stride[1]) * size_t((chromaHeight + 1) / 2);
    // Two buffers take turns because a second halving reads what the first one wrote: step 0
    // writes buffer 0, step 1 reads it and writes buffer 1.
    std::vector<uint8_t>& buffer = m_buffers[step % 2];
    if (buffer.size() < lumaBytes + 2 * chromaBytes)
        buffer.resize(lumaBytes + 2 * chromaBytes);
    uint8_t* planes[3] = {buffer.data(), buffer.data() + lumaBytes, buffer.data() + lumaBytes + chromaBytes};
    halvePlane(in.data[0], in.stride[0], in.width, in.height, planes[0], out.stride[0]);
    for (int p = 1; p < 3; ++p)
        halvePlane(in.data[p], in.stride[p], chromaWidth, chromaHeight, planes[p], out.stride[p]);
    for (int p = 0; p < 3; ++p)
        out.data[p] = planes[p];
    return out;
}

// Replaces planes only on success. The result has a buffer of its own, since the source may lie in
// either halving buffer.
bool FrameScaler::resize(Planes& planes, const QSize& size, int format)
{
    m_resize = sws_getCachedContext(m_resize, planes.width, planes.height, AVPixelFormat(format), size.width(),
                                    size.height(), AVPixelFormat(format), SWS_BILINEAR, nullptr, nullptr, nullptr);
    if (!m_resize)
        return false;
    Planes out;
    out.width = size.width();
    out.height = size.height();
    out.stride[0] = alignUp(size.width());
    out.stride[1] = out.stride[2] = alignUp((size.width() + 1) / 2);
    const size_t lumaBytes = size_t(out.stride[0]) * size_t(size.height());
    const size_t chromaBytes = size_t(out.stride[1]) * size_t((size.height() + 1) / 2);
    if (m_resized.size() < lumaBytes + 2 * chromaBytes)
        m_resized.resize(lumaBytes + 2 * chromaBytes);
    uint8_t* dst[4] = {m_resized.data(), m_resized.data() + lumaBytes, m_resized.data() + lumaBytes + chromaBytes,
                       nullptr};
    if (sws_scale(m_resize, planes.data, planes.stride, 0, planes.height, dst, out.stride) <= 0)
        return false;
    for (int p = 0; p < 3; ++p)
        out.data[p] = dst[p];
    planes = out;
    return true;
}

bool FrameScaler::scale(const AVFrame* src, const QSize& size, uint8_t* dst, int bytesPerLine)
{
    if (!src || src->format < 0 || size.isEmpty() || !dst)
        return false;
    Planes planes;
    planes.width = src->width;
    planes.height = src->height;
    for (int p = 0; p < 3; ++p) {
        planes.data[p] = src->data[p];
        planes.stride[p] = src->linesize[p];
    }
    const bool planar420 = isPlanar420(src->format);
    const int steps = planar420 ? halvings(QSize(src->width, src->height), size) : 0;
    for (int step = 0; step < steps; ++step)
        planes = halve(planes, step);
    if (planar420 && (planes.width != size.width() || planes.height != size.height()) && !resize(planes, size, src->format))
        return false;

    // libswscale's unscaled 4:2:0 converter leaves the last columns of some widths unwritten (widths that
    // are not a multiple of 16): such a picture is converted wider, into a spare buffer, when the planes'
    // strides hold the extra columns, and its rows are copied.
    const int wide = alignUp16(size.width());
    // The stride conditions hold for halved or resized planes, whose strides are rounded up to 64,
    // but can fail for a frame's own planes. For a width of 100, wide is 112, and the strides must
    // be at least 112 and 56.
    const bool widen = planar420 && planes.width == size.width() && planes.height == size.height()
        && wide != size.width() && planes.stride[0] >= wide && planes.stride[1] >= wide / 2
        && planes.stride[2] >= wide / 2;
    const int width = widen ? wide : size.width();
    // For formats other than planar 4:2:0 the planes still have the source size, so this context
    // scales as well as converts. It is kept between frames and replaced when one of the
    // parameters changes.
    m_convert = sws_getCachedContext(m_convert, widen ? wide : planes.width, planes.height, AVPixelFormat(src->format),
                                 width, size.height(), AV_PIX_FMT_RGB32, SWS_BILINEAR, nullptr, nullptr, nullptr);
    if (!m_convert)
        return false;
    if (!widen) {
        uint8_t* out[4] = {dst, nullptr, nullptr, nullptr};
        int lines[4] = {bytesPerLine, 0, 0, 0};
        return sws_scale(m_convert, planes.data, planes.stride, 0, planes.height, out, lines) > 0;
    }
    const size_t wideLine = size_t(wide) * 4;
    m_wide.resize(wideLine * size_t(size.height()));
    uint8_t* out[4] = {m_wide.data(), nullptr, nullptr, nullptr};
    int lines[4] = {int(wideLine), 0, 0, 0};
    if (sws_scale(m_convert, planes.data, planes.stride, 0, planes.height, out, lines) <= 0)
        return false;
    // Drops the extra columns, which came from the stride's padding: for a width of 100 widened to
    // 112, 400 of each row's 448 bytes are copied.
    for (int y = 0; y < size.height(); ++y)
        std::memcpy(dst + size_t(y) * size_t(bytesPerLine), m_wide.data() + size_t(y) * wideLine, size_t(size.width()) * 4);
    return true;
}
