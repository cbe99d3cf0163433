#include "ZEBComSDKPlayer.h"

ZEBComSDKPlayer::ZEBComSDKPlayer(QWidget* parent)
    : ZEBFullRecordPlayerBase(parent)
{
}
