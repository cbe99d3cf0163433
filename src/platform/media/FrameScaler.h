#pragma once

#include <QSize>

#include <cstdint>
#include <vector>

struct AVFrame;
struct SwsContext;

// Turns decoded frames into RGB32 pictures of a given size, for one thread. A 4:2:0 frame is brought to
// the target's size in 4:2:0 first: halved (2x2 average) as often as it stays at least that size, then
// scaled by libswscale for what is left, and only then converted to RGB32 by libswscale's unscaled
// converter. Several times cheaper than scaling straight into RGB32, whose filters are slow (and very
// slow for widths that are not a multiple of 16), for the usual grid of small cells. Frames of other
// formats are scaled by libswscale alone.
class FrameScaler
{
public:
    FrameScaler() = default;
    ~FrameScaler();

    FrameScaler(const FrameScaler&) = delete;
    FrameScaler& operator=(const FrameScaler&) = delete;

    // Writes src as RGB32 at size into dst (bytesPerLine apart). False when it cannot convert.
    bool scale(const AVFrame* src, const QSize& size, uint8_t* dst, int bytesPerLine);

    // One 8-bit plane halved: each output sample is the rounded mean of its 2x2 block, the last column
    // or row of an odd source doubled. Exposed for tests.
    static void halvePlane(const uint8_t* src, int srcStride, int srcWidth, int srcHeight, uint8_t* dst,
                           int dstStride);

    // How many times a srcSize frame is halved before it is converted to size.
    static int halvings(const QSize& srcSize, const QSize& size);

private:
    struct Planes
    {
        int width = 0;
        int height = 0;
        // Four entries, as libswscale reads them.
        const uint8_t* data[4] = {nullptr, nullptr, nullptr, nullptr};
        int stride[4] = {0, 0, 0, 0};
    };
    Planes halve(const Planes& in, int step);
    bool resize(Planes& planes, const QSize& size, int format);

    SwsContext* m_resize = nullptr;    // 4:2:0 to 4:2:0 at the target's size
    SwsContext* m_convert = nullptr;   // to RGB32
    std::vector<uint8_t> m_resized;
    std::vector<uint8_t> m_buffers[2];   // halving steps alternate between them
    std::vector<uint8_t> m_wide;         // a picture converted wider than asked
};
