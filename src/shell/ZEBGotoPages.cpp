#include "ZEBGotoPages.h"

#include "FramelessWindow.h"
#include "ZEBComTabItem.h"
#include "ZEBComVTabBar.h"

namespace {
// The tab screen may be gone (signed out): then there is nowhere to go.
void activateTab(ZEBComTabItem* (ZEBComVTabBar::*tab)() const)
{
    if (ZEBComVTabBar* screen = ZEBComVTabBar::instance()) {
        if (ZEBComTabItem* item = (screen->*tab)())
            item->activate();
    }
}
} // namespace

void ZEBGotoHome::go()
{
    activateTab(&ZEBComVTabBar::homeTab);
}

void ZEBGotoMoment::go()
{
    activateTab(&ZEBComVTabBar::momentTab);
}

void ZEBGotoManage::go()
{
    activateTab(&ZEBComVTabBar::managementTab);
}

void ZEBGotoSetting::go()
{
    if (FramelessWindow* window = FramelessWindow::existing())
        window->callSettingButton_clicked();
}
