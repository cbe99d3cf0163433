/*
 * Lets ZEBNavigator replay a visited destination: go() activates its tab or the settings button,
 * and name() identifies it.
 */
#pragma once

#include "IZEBPage.h"

// The four destinations of the main tab screen's history: one class per destination.

class ZEBGotoHome : public IZEBPage
{
    Q_OBJECT
public:
    void go() override;
    // Must match kHome in ZEBNavigator.cpp, or back() stops undoing the home views first.
    QString name() const override { return QStringLiteral("ZEBGotoHome"); }
};

class ZEBGotoMoment : public IZEBPage
{
    Q_OBJECT
public:
    void go() override;
    QString name() const override { return QStringLiteral("ZEBGotoMoment"); }
};

class ZEBGotoManage : public IZEBPage
{
    Q_OBJECT
public:
    void go() override;
    QString name() const override { return QStringLiteral("ZEBGotoManage"); }
};

class ZEBGotoSetting : public IZEBPage
{
    Q_OBJECT
public:
    void go() override;
    QString name() const override { return QStringLiteral("ZEBGotoSetting"); }
};
