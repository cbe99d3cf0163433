#pragma once

#include "media/VideoFrameWidget.h"

// The widget whose native window a camera's video is drawn into by the device SDK or the relay
// player. It is a registered video window, so both treat it as alive while it exists. The cell's
// layout decides its size.
class ZEBGridUIStream : public VideoFrameWidget
{
    Q_OBJECT
public:
    explicit ZEBGridUIStream(QWidget* parent = nullptr);
};
