/*
 * Supplies the hover picture base with its two picture names.
 */
#include "ZEBButtonPlay.h"

ZEBButtonPlay::ZEBButtonPlay(QWidget* parent)
    : ZEBHoverPicture(QStringLiteral("IMG_ButtonPlayUpdate"), QStringLiteral("IMG_HButtonPlayUpdate"), 100, parent)
{
}
