#pragma once

#include "ZEBScreenBase.h"

// The login container: holds one login page at a time.
class ZEBLoginBase : public ZEBScreenBase
{
    Q_OBJECT
public:
    explicit ZEBLoginBase(QWidget* parent = nullptr);

signals:
    void snchangePage();
};
