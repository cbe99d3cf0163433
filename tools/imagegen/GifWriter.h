#pragma once

#include <QByteArray>
#include <QImage>
#include <QVector>

// Minimal animated GIF89a writer: one global 256-colour palette, LZW with frequent clear codes
// (larger than a real encoder's output, but valid and simple).
class GifWriter
{
public:
    static QByteArray encode(const QVector<QImage>& frames, int delayCs);
};
