/*
 * Turns a list of images into the bytes of a looping GIF. The encoder writes a fixed 3-3-2
 * palette, then for each frame maps the pixels to palette indexes, packs them as 9-bit codes and
 * cuts the result into blocks. No LZW strings are ever matched, so each pixel costs one code.
 * Palette index 0 must mean transparent in both the mapping and the frame headers.
 */
#include "GifWriter.h"

#include <QColor>

namespace {

class BitWriter
{
public:
    // Packs codes lowest bit first. Code 256 in 9 bits emits 0x00 and keeps a 1; code 5 then emits
    // 0x0b and keeps two zero bits. The code must fit in its width, as nothing masks it.
    void put(int code, int bits)
    {
        m_acc |= quint32(code) << m_count;
        m_count += bits;
        while (m_count >= 8) {
            m_bytes.append(char(m_acc & 0xff));
            m_acc >>= 8;
            m_count -= 8;
        }
    }
    QByteArray finish()
    {
        if (m_count > 0)
            m_bytes.append(char(m_acc & 0xff));
        return m_bytes;
    }

private:
    QByteArray m_bytes;
    quint32 m_acc = 0;
    int m_count = 0;
};

void putShort(QByteArray& out, int v)
{
    out.append(char(v & 0xff));
    out.append(char((v >> 8) & 0xff));
}

// 3-3-2 palette index of a colour; index 0 is kept for transparency.
int paletteIndex(QRgb c)
{
    if (qAlpha(c) < 128)
        return 0;
    // White gives 255. Black would give 0, the transparent index, so it moves to 1, a dark blue.
    int idx = ((qRed(c) >> 5) << 5) | ((qGreen(c) >> 5) << 2) | (qBlue(c) >> 6);
    return idx == 0 ? 1 : idx;
}

} // namespace

QByteArray GifWriter::encode(const QVector<QImage>& frames, int delayCs)
{
    QByteArray out;
    if (frames.isEmpty())
        return out;
    // The first frame sets the size for all, so the frames must match it.
    const int w = frames.first().width();
    const int h = frames.first().height();
    out.append("GIF89a");
    putShort(out, w);
    putShort(out, h);
    out.append(char(0xf7)); // global table, 8 bits
    out.append(char(0));
    out.append(char(0));
    for (int i = 0; i < 256; ++i) {
        out.append(char(((i >> 5) & 7) * 255 / 7));
        out.append(char(((i >> 2) & 7) * 255 / 7));
        out.append(char((i & 3) * 255 / 3));
    }
    // Loop forever.
    out.append("\x21\xff\x0bNETSCAPE2.0\x03\x01", 16);
    putShort(out, 0);
    out.append(char(0));

    for (const QImage& src : frames) {
        const QImage img = src.convertToFormat(QImage::Format_ARGB32);
        out.append("\x21\xf9\x04", 3);
        out.append(char(0x09)); // dispose to background, transparent colour present
        putShort(out, delayCs);
        // The transparent index, matching paletteIndex.
        out.append(char(0));
        out.append(char(0));
        out.append(char(0x2c));
        putShort(out, 0);
        putShort(out, 0);
        putShort(out, w);
        putShort(out, h);
        out.append(char(0));
        out.append(char(8)); // minimum code size

        // Codes stay 9 bits wide: a clear code before the table would grow past 511.
        BitWriter bits;
        const int clear = 256, end = 257;
        int sinceClear = 0;
        bits.put(clear, 9);
        for (int y = 0; y < h; ++y) {
            const QRgb* line = reinterpret_cast<const QRgb*>(img.constScanLine(y));
            for (int x = 0; x < w; ++x) {
                // 250 codes add at most 249 table entries, 258 to 506.
                if (sinceClear >= 250) {
                    bits.put(clear, 9);
                    sinceClear = 0;
                }
                bits.put(paletteIndex(line[x]), 9);
                ++sinceClear;
            }
        }
        bits.put(end, 9);
        const QByteArray data = bits.finish();
        // A block's length is one byte, and a zero length ends the data.
        for (int i = 0; i < data.size(); i += 255) {
            const QByteArray block = data.mid(i, 255);
            out.append(char(block.size()));
            out.append(block);
        }
        out.append(char(0));
    }
    out.append(char(0x3b));
    return out;
}
