#pragma once

#include "ZEBComponentBase.h"

// A spacer that still styles its background and emits the component signals.
class ZEBComEmpty : public ZEBComponentBase
{
    Q_OBJECT
public:
    explicit ZEBComEmpty(QWidget* parent = nullptr);
};
