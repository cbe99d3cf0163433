// Decoded frames to RGB32 at a cell's size: the 2x2 halving against a plain reference (the vector path,
// its tail and odd edges), how often a frame is halved, and the pictures against libswscale's own
// scaling for 4:2:0 frames (halved and scaled in 4:2:0 first) and other formats (scaled directly).
#include "EklvTest.h"

#include "media/FrameScaler.h"

#include <QImage>

#include <cstdlib>
#include <vector>

extern "C" {
#include <libavutil/frame.h>
#include <libswscale/swscale.h>
}

namespace {

// A planar YUV picture owned by the test, seen as an AVFrame.
struct Picture
{
    // frame.data points into these vectors, so a Picture has to stay where it was built: a copy's
    // frame would still point at the first one's samples.
    std::vector<uint8_t> planes[3];
    AVFrame frame{};

    // Padding as a decoder gives it: room for the widest row the converter reads.
    Picture(int width, int height, AVPixelFormat format, int padding = 32)
    {
        // Every format but 4:4:4 is laid out with chroma halved both ways, so only planar 8-bit
        // 4:2:0 and 4:4:4 formats fit this struct.
        const bool subsampled = format != AV_PIX_FMT_YUV444P;
        frame.width = width;
        frame.height = height;
        frame.format = format;
        for (int p = 0; p < 3; ++p) {
            // Chroma rounds up so that an odd last luma column or row still has its sample:
            // 645x363 gets chroma planes of 323x182.
            const int w = p && subsampled ? (width + 1) / 2 : width;
            const int h = p && subsampled ? (height + 1) / 2 : height;
            // The stride is wider than the row, so a reader that steps by width instead of
            // linesize takes wrong samples and the pictures no longer match.
            frame.linesize[p] = w + padding;
            planes[p].assign(size_t(frame.linesize[p]) * size_t(h), 0);
            frame.data[p] = planes[p].data();
        }
    }
    // Must round as the constructor does, since paint() writes as many samples as these two
    // report.
    int planeWidth(int p) const { return p && frame.format != AV_PIX_FMT_YUV444P ? (frame.width + 1) / 2 : frame.width; }
    int planeHeight(int p) const { return p && frame.format != AV_PIX_FMT_YUV444P ? (frame.height + 1) / 2 : frame.height; }
    // Left half one colour, right half another (Y, U, V), split at luma column splitX.
    void paint(int splitX, const int left[3], const int right[3])
    {
        for (int p = 0; p < 3; ++p) {
            // A plane as wide as the frame is split at splitX itself, a halved one at half of it;
            // an even splitX keeps the luma and chroma edges in the same place.
            const int split = planeWidth(p) == frame.width ? splitX : splitX / 2;
            for (int y = 0; y < planeHeight(p); ++y)
                for (int x = 0; x < planeWidth(p); ++x)
                    frame.data[p][y * frame.linesize[p] + x] = uint8_t(x < split ? left[p] : right[p]);
        }
    }
};

// The reference: libswscale's exact (plain C) path, which fills every width.
QImage bySwscale(const AVFrame& f, const QSize& size)
{
    QImage image(size, QImage::Format_RGB32);
    SwsContext* ctx = sws_getCachedContext(nullptr, f.width, f.height, AVPixelFormat(f.format), size.width(),
                                           size.height(), AV_PIX_FMT_RGB32,
                                           SWS_BILINEAR | SWS_ACCURATE_RND | SWS_BITEXACT, nullptr, nullptr, nullptr);
    // Format_RGB32 and AV_PIX_FMT_RGB32 are both native-endian 32-bit pixels, so the rows go
    // straight into the image; a packed format uses only the first plane.
    uint8_t* dst[4] = {image.bits(), nullptr, nullptr, nullptr};
    int lines[4] = {int(image.bytesPerLine()), 0, 0, 0};
    sws_scale(ctx, f.data, f.linesize, 0, f.height, dst, lines);
    sws_freeContext(ctx);
    return image;
}

// The largest difference among red, green and blue, alpha left out: (130,130,130) against
// (128,131,130) gives 2.
int channelDistance(QRgb a, QRgb b)
{
    return std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b))});
}

} // namespace

// Tests FrameScaler from its parts up to whole pictures: the halving of one plane, the choice of
// how often to halve, then scale() compared with libswscale, reused across sizes and given input
// it must refuse. The comparisons with libswscale allow small rounding differences, while the
// halving must match exactly.
class TestFrameScaler : public QObject
{
    Q_OBJECT
private slots:
    void halvePlaneMatchesTheMeanOfEachBlock_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::newRow("wide even: vector path and its tail") << 100 << 6;
        QTest::newRow("odd width: last column doubled") << 67 << 4;
        QTest::newRow("odd height: last row doubled") << 40 << 5;
        QTest::newRow("one sample") << 1 << 1;
        QTest::newRow("one column, three rows") << 1 << 3;
    }
    void halvePlaneMatchesTheMeanOfEachBlock()
    {
        QFETCH(int, width);
        QFETCH(int, height);
        // Source and output strides differ from their widths by unlike amounts, so mixing up the
        // two strides or a stride and a width shows.
        const int stride = width + 13;
        std::vector<uint8_t> src(size_t(stride) * size_t(height));
        // A fixed seed gives the same samples on each run, so a failure can be repeated.
        std::srand(7);
        for (uint8_t& v : src)
            v = uint8_t(std::rand());
        const int outWidth = (width + 1) / 2;
        const int outHeight = (height + 1) / 2;
        const int outStride = outWidth + 5;
        std::vector<uint8_t> out(size_t(outStride) * size_t(outHeight), 0xEE);
        FrameScaler::halvePlane(src.data(), stride, width, height, out.data(), outStride);
        for (int y = 0; y < outHeight; ++y) {
            for (int x = 0; x < outWidth; ++x) {
                // Past an odd edge the last sample stands in for the missing one: at width 67 the
                // last block has x = 33, and 2 * 33 + 1 = 67 is brought back to 66, which then
                // counts twice.
                const int x1 = std::min(2 * x + 1, width - 1);
                const int y1 = std::min(2 * y + 1, height - 1);
                const auto at = [&](int xx, int yy) { return int(src[size_t(yy * stride + xx)]); };
                const int sum = at(2 * x, 2 * y) + at(x1, 2 * y) + at(2 * x, y1) + at(x1, y1);
                // One rounding over all four samples: 0, 1, 0, 0 gives (1 + 2) / 4 = 0. Averaging
                // in pairs, rounding up each time, would give 1 and fail here.
                QCOMPARE(int(out[size_t(y * outStride + x)]), (sum + 2) / 4);
            }
            // Nothing written past the row's samples.
            for (int x = outWidth; x < outStride; ++x)
                QCOMPARE(int(out[size_t(y * outStride + x)]), 0xEE);
        }
    }

    void halvingsFitTheTarget_data()
    {
        QTest::addColumn<QSize>("source");
        QTest::addColumn<QSize>("target");
        QTest::addColumn<int>("halvings");
        QTest::newRow("a 16-cell grid's cell") << QSize(640, 360) << QSize(320, 180) << 1;
        QTest::newRow("HD into the same cell") << QSize(1280, 720) << QSize(320, 180) << 2;
        // A halving is allowed while the result still covers the target: 1280x720 goes to 640x360
        // and 320x180, which covers 300x170, but 160x90 would not.
        QTest::newRow("HD into a smaller cell") << QSize(1280, 720) << QSize(300, 170) << 2;
        QTest::newRow("just too wide a cell") << QSize(640, 360) << QSize(321, 180) << 0;
        QTest::newRow("just too tall a cell") << QSize(640, 360) << QSize(320, 181) << 0;
        QTest::newRow("its own size") << QSize(640, 360) << QSize(640, 360) << 0;
        QTest::newRow("larger than the frame") << QSize(640, 360) << QSize(1280, 720) << 0;
        // A default QSize is -1 by -1, which any halved size would cover, so comparing sizes alone
        // could not give the 0 expected here.
        QTest::newRow("no target") << QSize(640, 360) << QSize() << 0;
    }
    void halvingsFitTheTarget()
    {
        QFETCH(QSize, source);
        QFETCH(QSize, target);
        QFETCH(int, halvings);
        QCOMPARE(FrameScaler::halvings(source, target), halvings);
    }

    void picturesMatchLibswscale_data()
    {
        QTest::addColumn<QSize>("source");
        QTest::addColumn<QSize>("target");
        QTest::addColumn<int>("format");
        QTest::newRow("4:2:0 halved once, converted unscaled") << QSize(640, 360) << QSize(320, 180) << int(AV_PIX_FMT_YUV420P);
        QTest::newRow("4:2:0 halved twice, then scaled") << QSize(1280, 720) << QSize(300, 170) << int(AV_PIX_FMT_YUV420P);
        QTest::newRow("4:2:0 halved, then scaled to an odd width") << QSize(640, 360) << QSize(291, 162) << int(AV_PIX_FMT_YUV420P);
        QTest::newRow("4:2:0 enlarged") << QSize(320, 180) << QSize(641, 361) << int(AV_PIX_FMT_YUV420P);
        QTest::newRow("4:2:0 odd sizes") << QSize(645, 363) << QSize(161, 90) << int(AV_PIX_FMT_YUV420P);
        // Widths the unscaled converter does not fill by itself.
        QTest::newRow("4:2:0 halved to 318 wide") << QSize(636, 358) << QSize(318, 179) << int(AV_PIX_FMT_YUV420P);
        QTest::newRow("4:2:0 own size, 150 wide") << QSize(150, 90) << QSize(150, 90) << int(AV_PIX_FMT_YUV420P);
        // Full-range luma spans 0 to 255 rather than 16 to 235; a conversion that ignored the
        // range would differ from the reference in contrast.
        QTest::newRow("full-range 4:2:0") << QSize(640, 360) << QSize(320, 180) << int(AV_PIX_FMT_YUVJ420P);
        QTest::newRow("4:2:0 not halved") << QSize(640, 360) << QSize(400, 300) << int(AV_PIX_FMT_YUV420P);
        QTest::newRow("4:4:4 scaled directly") << QSize(640, 360) << QSize(320, 180) << int(AV_PIX_FMT_YUV444P);
    }
    void picturesMatchLibswscale()
    {
        QFETCH(QSize, source);
        QFETCH(QSize, target);
        QFETCH(int, format);
        Picture picture(source.width(), source.height(), AVPixelFormat(format));
        const int orange[3] = {150, 60, 200};
        const int teal[3] = {110, 170, 70};
        // Division binds before the mask, so the split is half the width rounded down to a
        // multiple of 4: 645 gives 322, then 320. The luma edge thus stays on a block boundary
        // through two halvings, and no block mixes the colours.
        picture.paint(source.width() / 2 & ~3, orange, teal);

        QImage image(target, QImage::Format_RGB32);
        // A colour far from both halves, so a pixel that scale() leaves unwritten fails the
        // comparison.
        image.fill(qRgb(1, 2, 3));
        FrameScaler scaler;
        QVERIFY(scaler.scale(&picture.frame, target, image.bits(), int(image.bytesPerLine())));
        const QImage reference = bySwscale(picture.frame, target);
        QVERIFY(qRed(reference.pixel(2, 2)) > qBlue(reference.pixel(2, 2)));   // the two halves differ
        QVERIFY(qRed(reference.pixel(target.width() - 3, 2)) < qBlue(reference.pixel(target.width() - 3, 2)));
        // Alike away from the split (the filters differ only across it), every row and the edges included.
        const int border = 3;
        // The skipped band is seven columns wide: for a target 320 wide, columns 157 to 163.
        for (int y = 0; y < target.height(); ++y) {
            for (int x = 0; x < target.width(); ++x) {
                if (std::abs(x - target.width() / 2) <= border)
                    continue;
                const int d = channelDistance(image.pixel(x, y), reference.pixel(x, y));
                if (d > 3)
                    QFAIL(qPrintable(QStringLiteral("pixel %1,%2 differs by %3").arg(x).arg(y).arg(d)));
            }
        }
    }

    void repeatedFramesReuseTheScalerAcrossSizes()
    {
        // A resized window: the same scaler serves both sizes, each picture right.
        Picture picture(640, 360, AV_PIX_FMT_YUV420P);
        // Neutral chroma adds no colour, and limited-range luma 128 becomes (128 - 16) * 255 /
        // 219, about 130, the grey expected below.
        const int grey[3] = {128, 128, 128};
        // With the split at column 0 the whole picture takes the second colour.
        picture.paint(0, grey, grey);
        FrameScaler scaler;
        // The sizes call for one, no, two and again one halving of 640x360, so the scaler must
        // leave a size and come back to it with nothing stale.
        for (const QSize& size : {QSize(320, 180), QSize(500, 300), QSize(160, 90), QSize(320, 180)}) {
            QImage image(size, QImage::Format_RGB32);
            image.fill(qRgb(255, 0, 0));
            QVERIFY(scaler.scale(&picture.frame, size, image.bits(), int(image.bytesPerLine())));
            // The bottom right pixel is the one a short row or a missing last row would leave red,
            // 130 away from the grey.
            QVERIFY(channelDistance(image.pixel(size.width() - 1, size.height() - 1), qRgb(130, 130, 130)) <= 2);
        }
    }

    void refusesWhatItCannotConvert()
    {
        Picture picture(64, 36, AV_PIX_FMT_YUV420P);
        QImage image(QSize(32, 18), QImage::Format_RGB32);
        FrameScaler scaler;
        // Each call spoils one argument and keeps the others usable, so a refusal can only come
        // from that one.
        QVERIFY(!scaler.scale(nullptr, image.size(), image.bits(), int(image.bytesPerLine())));
        QVERIFY(!scaler.scale(&picture.frame, QSize(), image.bits(), int(image.bytesPerLine())));
        QVERIFY(!scaler.scale(&picture.frame, image.size(), nullptr, int(image.bytesPerLine())));
        // Changed last, because it stays in the picture; the planes and sizes remain valid,
        // leaving the format as the sole reason to refuse.
        picture.frame.format = AV_PIX_FMT_NONE;
        QVERIFY(!scaler.scale(&picture.frame, image.size(), image.bits(), int(image.bytesPerLine())));
    }
};

// A Q_OBJECT class defined in a .cpp needs its moc output included after the definition, as below;
// without it the meta-object is not linked in.
EKLV_TEST_MAIN(TestFrameScaler)
#include "tst_framescaler.moc"
