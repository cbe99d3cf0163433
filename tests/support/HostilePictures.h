#pragma once

// Pictures that announce far more pixels than they carry: a small real JPEG whose frame header is
// rewritten, so that a decoder that trusts it allocates the announced size.

#include <QBuffer>
#include <QByteArray>
#include <QImage>

namespace HostilePictures {
// A real 40x20 JPEG of one colour.
inline QByteArray jpeg(const QColor& colour = Qt::red)
{
    QImage image(40, 20, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPG");
    return bytes;
}

// The same small JPEG announcing width x height in its baseline frame header (SOF0).
inline QByteArray jpegAnnouncing(int width, int height)
{
    QByteArray bytes = jpeg();
    const int sof = bytes.indexOf(QByteArray("\xff\xc0", 2));
    if (sof < 0)
        return QByteArray();
    // marker (2), length (2), precision (1), height (2), width (2)
    bytes[sof + 5] = char((height >> 8) & 0xff);
    bytes[sof + 6] = char(height & 0xff);
    bytes[sof + 7] = char((width >> 8) & 0xff);
    bytes[sof + 8] = char(width & 0xff);
    return bytes;
}
} // namespace HostilePictures
