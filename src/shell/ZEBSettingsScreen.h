#pragma once

#include "ZEBResNotification.h"
#include "ZEBTabScreen.h"

// What the shell drives of the settings section (stack index 3); resetScreen() is the base's hook.
class ZEBSettingsScreen : public ZEBTabScreen
{
    Q_OBJECT
public:
    using ZEBTabScreen::ZEBTabScreen;

    virtual void cancelRequests() {}
    virtual void showCurrentTab() {}
    // A service notice was opened: the inbox shows the letter it points to.
    virtual void openInboxLetter(const ZEBResNotification& record, const QString& letterId) {}

signals:
    // The user picked another settings tab.
    void sn_ChangeTab();
};
