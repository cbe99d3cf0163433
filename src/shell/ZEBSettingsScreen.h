#pragma once

#include "ZEBTabScreen.h"

// What the shell drives of the settings section (stack index 3); resetScreen() is the base's hook.
class ZEBSettingsScreen : public ZEBTabScreen
{
    Q_OBJECT
public:
    using ZEBTabScreen::ZEBTabScreen;

    virtual void cancelRequests() {}
    virtual void showCurrentTab() {}

signals:
    // The user picked another settings tab.
    void sn_ChangeTab();
};
