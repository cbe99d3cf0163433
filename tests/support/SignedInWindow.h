#pragma once

// The main window as a signed-in user has it, for tests that link the shell without the account
// screens: the login page is a stand-in that counts the returns to it.

#include "FramelessWindow.h"
#include "ZEBApiSession.h"
#include "ZEBPageView.h"
#include "ZEBSettingsStore.h"
#include "ZEBShellHooks.h"

#include <QtTest>

namespace SignedInWindow {
// The window with its page container; each return to the login page adds one to *logins.
inline FramelessWindow* create(int* logins)
{
    ZEBShellHooks::instance().createLoginPage = [logins]() {
        ++*logins;
        auto* page = new QWidget;
        page->setObjectName(QStringLiteral("loginStandIn"));
        return page;
    };
    FramelessWindow* window = FramelessWindow::instance();
    window->setPageView(ZEBPageView::instance());
    return window;
}

// A stored session (storedToken as the settings keep it, token for the REST session), the logged-in
// layout on screen and nothing covering it. False when the window was not exposed.
inline bool signIn(FramelessWindow* window, const QString& storedToken, const QString& phone, const QString& token)
{
    ZEBSettingsStore* settings = ZEBSettingsStore::instance();
    settings->setString(settings->keyToken(), storedToken);
    settings->setString(settings->keyPhone(), phone);
    ZEBApiSession::instance()->setToken(token);
    window->slHideBlockMask();
    window->show();
    if (!window->isLoggedInLayout())
        window->setConfigFrameless(true);
    return QTest::qWaitForWindowExposed(window);
}
} // namespace SignedInWindow
