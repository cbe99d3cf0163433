#pragma once

#include "FramelessWindow.h"
#include "ZEBApiHooks.h"
#include "ZEBAppHooks.h"
#include "ZEBPageView.h"

#include <QtTest>

namespace TestHooks {
// Restarts the client asked for since the test began.
inline int& restartsAsked()
{
    static int count = 0;
    return count;
}

// The program's own hooks, except that a restart the client asks for (a reply refused with a session
// still stored) is counted instead of made: a relaunch would start a second copy of the test
// executable, writing to the same output and holding it open after this one ends.
inline void install()
{
    ZEBAppHooks::install();
    ZEBApiHooks::instance().restartProgram = [] { ++restartsAsked(); };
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
