#include "ZEBComFullRecordPlayer.h"

ZEBComFullRecordPlayer::ZEBComFullRecordPlayer(QWidget* parent)
    : ZEBFullRecordPlayerBase(parent)
{
}
