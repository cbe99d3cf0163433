#pragma once

#include "ZEBScreenBase.h"

// The main tab screen (Home, Moments, Management) shown once a user is signed in.
class ZEBComVTabBar : public ZEBScreenBase
{
    Q_OBJECT
public:
    explicit ZEBComVTabBar(QWidget* parent = nullptr);

signals:
    void snchangePage();
};
