/*
 * Builds a video widget whose size hints the layout ignores.
 */
#include "ZEBGridUIStream.h"

ZEBGridUIStream::ZEBGridUIStream(QWidget* parent)
    : VideoFrameWidget(parent)
{
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
}
