#pragma once

#include "ZEBPlayerControl.h"

// The control bar of the player of recordings kept on a camera: the recording control bar as it is.
class ZEBComSDKPlayerControl : public ZEBPlayerControl
{
    Q_OBJECT
public:
    ZEBComSDKPlayerControl();
};
