#pragma once

#include "ZEBHoverPicture.h"

// The play picture laid over a moment's player; brighter while the mouse is over it.
class ZEBButtonPlay : public ZEBHoverPicture
{
    Q_OBJECT
public:
    explicit ZEBButtonPlay(QWidget* parent = nullptr);
};
