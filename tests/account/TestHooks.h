#pragma once

#include "FramelessWindow.h"
#include "ZEBAppHooks.h"
#include "ZEBPageView.h"
#include "ZEBShellHooks.h"

#include <QtTest>

namespace TestHooks {
// Restarts the client asked for since the test began.
inline int& restartsAsked()
{
    static int count = 0;
    return count;
}

// The program's own hooks, except that the relaunch of a restart the client makes (a reply refused
// with a session still stored) is counted instead of made: it would start a second copy of the test
// executable, writing to the same output and holding it open after this one ends.
inline void install()
{
    ZEBAppHooks::install();
    ZEBShellHooks::instance().relaunchProgram = [] { ++restartsAsked(); };
}

// The client's main window with its pages (the sign-in first), on the hooks above; false when it is
// not shown.
inline bool showMainWindow(FramelessWindow*& window, ZEBPageView*& view)
{
    install();
    window = FramelessWindow::instance();
    view = ZEBPageView::instance();
    window->setPageView(view);
    window->activateWindow();
    return QTest::qWaitForWindowExposed(window);
}
} // namespace TestHooks
