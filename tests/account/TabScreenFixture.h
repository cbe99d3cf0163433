#pragma once

// The main tab screen of a signed-in session against the local service: the real title-bar pop-ups,
// stand-in screens that log what they are asked (ShellStandIns.h).

#include "FramelessWindow.h"
#include "ShellScenario.h"
#include "ShellStandIns.h"
#include "TestHooks.h"
#include "ZEBComVTabBar.h"

#include <QToolButton>

#include <memory>

namespace Shell {
struct TabScreenFixture
{
    SignIn::Harness h;
    FramelessWindow* window = nullptr;
    std::unique_ptr<ZEBComVTabBar> screen;

    // The service with the shell scenario (and these notifications), the program's hooks with the
    // stand-in screens, and the main window in its signed-in layout.
    bool start(const QJsonArray& notifications = QJsonArray())
    {
        if (!Shell::start(h, notifications))
            return false;
        TestHooks::install();
        StandIn::installScreens();
        window = FramelessWindow::instance();
        // As at a sign-in: the title bar follows the place pop-up from now on.
        window->setConfigFrameless(true);
        return true;
    }

    // Before a case: no tab screen, no selection, the title bar at rest, the service as loaded.
    bool beginCase()
    {
        screen.reset();
        Shell::forgetSelection();
        window->resetNotificationIcon();
        window->resetSettingButton();
        StandIn::log().clear();
        return h.service->reset();
    }

    // After a case: nothing of it still on its way when the next one starts counting.
    bool endCase()
    {
        const bool settled =
            QTest::qWaitFor([]() { return ZEBApiSession::instance()->liveRequestCount() == 0; }, EklvTest::kWaitMs);
        ZEBConfig::instance()->setCurrentView(nullptr);
        screen.reset();
        return settled;
    }

    bool bellOn() const
    {
        auto* bell = window->findChild<QToolButton*>(QStringLiteral("notificationButton"));
        return bell && bell->styleSheet().contains(QLatin1String("IMG_NotificationOn"));
    }

    // A new tab screen, shown; true once its first company load has ended.
    bool openTabScreen()
    {
        screen = std::make_unique<ZEBComVTabBar>();
        screen->resize(1000, 700);
        screen->show();
        return QTest::qWaitFor([]() { return StandIn::homeAnswered(); }, EklvTest::kWaitMs);
    }
};
} // namespace Shell
