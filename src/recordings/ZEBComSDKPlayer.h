#pragma once

#include "ZEBFullRecordPlayerBase.h"

// The player of recordings kept on the camera itself.
class ZEBComSDKPlayer : public ZEBFullRecordPlayerBase
{
    Q_OBJECT
public:
    explicit ZEBComSDKPlayer(QWidget* parent = nullptr);
};
