/*
 * Switches the main window between its signed-in and login layouts, and takes the session back to
 * login. Both layouts work on the same title-bar widgets, size limits and layout flag, so what one
 * of them changes the other has to set back. The return to login has two parts: the socket, the
 * navigation and the saved login are dealt with at once, while the pop-ups and the new login page
 * wait for a callback. A running recording holds all this up, and backToLogin must then be called
 * again after it is saved.
 */
#include "WindowSessionLayout.h"

#include "FramelessWindow.h"
#include "WindowDragger.h"
#include "ZEBConfig.h"
#include "ZEBConfigV2.h"
#include "ZEBNavigator.h"
#include "ZEBPageView.h"
#include "ZEBSessionReset.h"
#include "ZEBSettingsStore.h"
#include "ZEBShellHooks.h"
#include "ZEBSocketV2.h"
#include "ZEBTitlePopups.h"
#include "ZEBTitleWidgets.h"

#include <QGuiApplication>
#include <QScreen>
#include <QToolButton>

WindowSessionLayout::WindowSessionLayout(FramelessWindow* window)
    : QObject(window)
    , m_window(window)
{
}

void WindowSessionLayout::applySignedIn()
{
    FramelessWindow* win = m_window;
    QScreen* screen = QGuiApplication::primaryScreen();
    // Switched before the geometry is touched, because the events that follow are handled
    // according to the layout.
    win->m_loggedInLayout = true;
    QRect g = win->geometry();
    g.setWidth(1024);
    g.setHeight(576);
    win->setGeometry(g);
    // These minimums last only when there is no primary screen; otherwise the screen-based ones
    // below replace them.
    win->setMinimumHeight(576);
    win->setMinimumWidth(1024);
    win->m_titleBar->setFixedHeight(48);
    win->m_maximizeButton->setStyleSheet(QStringLiteral("#maximizeButton{width:34px; height: 48px; padding: 8px;}"));
    win->m_restoreButton->setStyleSheet(QStringLiteral("#restoreButton{width:34px; height: 48px; padding: 8px;}"));
    win->m_minimizeButton->setStyleSheet(QStringLiteral("#minimizeButton{width:34px; height: 48px; padding: 8px;}"));
    win->m_closeButton->setStyleSheet(QStringLiteral("#closeButton{width:34px; height: 48px; padding: 8px;}"));

    QString phone = ZEBSettingsStore::instance()->stringValue(QStringLiteral("PHONE"), QString());
    // Shows the number in its national form: +84901 becomes 0901.
    phone.replace(QStringLiteral("+84"), QStringLiteral("0"));
    win->m_manageUser->setText(phone);

    // The window ends up maximised below, so restore is the button on offer.
    win->m_restoreButton->setVisible(true);
    win->m_restoreButton->setEnabled(true);
    win->m_maximizeButton->setVisible(false);
    win->m_maximizeButton->setEnabled(true);
    win->m_maximizeButton->setStyleSheet(QStringLiteral(
        "#maximizeButton{\n  background-color:none;\n  border:none;\n image:url(':/Resources/Images/TilteBar/png/"
        "IMG_MaximinzeBtn@3x.png');\n}\n#maximizeButton:hover{\n  background-color:#161618;\n}\n"
        "#maximizeButton:pressed{\n  background-color:palette(alternate-base);\n}"));
    win->m_restoreButton->setStyleSheet(QStringLiteral(
        "#restoreButton{background-color:none; image:url(':/Resources/Images/TilteBar/png/IMG_Resize@3x.png');\n}\n"
        "#restoreButton:hover{\n  background-color:#161618;\n}\n#restoreButton:pressed{\n  "
        "background-color:palette(alternate-base);\n}"));
    win->m_settingButton->setVisible(true);
    win->m_notificationButton->setVisible(true);
    win->m_lineStart->setVisible(true);
    for (QToolButton* b : {win->m_back, win->m_forward}) {
        b->setVisible(true);
        b->setEnabled(false);
        // Without focus, a click on these buttons does not take the keyboard from an input being
        // edited.
        b->setFocusPolicy(Qt::NoFocus);
    }
    win->m_line->setVisible(true);
    win->m_manageUser->setVisible(true);
    win->m_company->setVisible(true);
    win->m_logo->setLoggedInForm(true);

    if (screen) {
        const QRect sg = screen->geometry();
        // Each step rounded half up, as integers.
        const int w = (sg.width() * 95 + 50) / 100;
        // On a 1366 by 768 screen, w is (129770 + 50) / 100 = 1298 and h is (72960 + 50) / 100 =
        // 730, which puts the window at (34, 19).
        const int h = (sg.height() * 95 + 50) / 100;
        win->m_normalSize = QSize(w, h);
        // Minimum and normal size start out equal, so a restored window can be dragged larger but
        // not below 95 percent of the screen.
        win->m_minimumResizeSize = win->m_normalSize;
        win->move((sg.width() - w) / 2, (sg.height() - h) / 2);
    }
    // The work area first, so that the window fills it also where no window manager maximises
    // it. No fixed size: a window manager does not maximise a window whose size hints fix it.
    if (screen) {
        const QRect ag = screen->availableGeometry();
        // The work area can be smaller than 95 percent of the screen: with a 40 px task bar on a
        // 768 px high screen it has 728 px, less than the 730 above. An unbounded minimum would
        // push the window past it.
        win->setMinimumSize(win->m_minimumResizeSize.boundedTo(ag.size()));
        win->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        win->resize(ag.size());
        // This is the work area's top-left corner: topRight() lies at left + width - 1, and width
        // - 1 is taken off again.
        win->move(ag.topRight() - QPoint(ag.width() - 1, 0));
    }
    win->showMaximized();
    win->applyContentFrame();
    win->m_popups->connectSession();
    ZEBSocketV2::instance()->slGetSocketInfo();
}

void WindowSessionLayout::applyLogin()
{
    FramelessWindow* win = m_window;
    QScreen* screen = QGuiApplication::primaryScreen();
    win->m_loggedInLayout = false;
    // Undo a fixed size left by the logged-in layout before the login minimum applies.
    win->setMinimumSize(0, 0);
    win->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    win->setMinimumHeight(520);
    win->setMinimumWidth(924);
    win->m_titleBar->setFixedHeight(32);
    win->m_restoreButton->setStyleSheet(QStringLiteral("#restoreButton{width:45px; height: 32px; padding: 0px;}"));
    win->m_minimizeButton->setStyleSheet(QStringLiteral("#minimizeButton{width:45px; height: 32px; padding: 0px;}"));
    win->m_closeButton->setStyleSheet(QStringLiteral("#closeButton{width:45px; height: 32px; padding: 0px;}"));
    win->m_manageUser->setText(QString());
    win->m_restoreButton->setVisible(false);
    win->m_restoreButton->setEnabled(false);
    for (QWidget* w : {static_cast<QWidget*>(win->m_lineStart), static_cast<QWidget*>(win->m_back),
                       static_cast<QWidget*>(win->m_forward), static_cast<QWidget*>(win->m_line)})
        w->setVisible(false);
    // The login window is not maximised from its title bar: the button keeps its place but is
    // disabled and has an image of its own.
    win->m_maximizeButton->setEnabled(false);
    win->m_maximizeButton->setVisible(true);
    win->m_maximizeButton->setStyleSheet(QStringLiteral(
        "#maximizeButton{background-color:none; image:url(':/Resources/Images/TilteBar/png/IMG_DMaximinzeBtn@3x.png');"
        " border:none; width:45px; height: 32px; padding: 0px;}"));
    win->m_settingButton->setVisible(false);
    win->m_notificationButton->setVisible(false);
    win->m_manageUser->setVisible(false);
    win->m_company->setVisible(false);
    win->m_logo->setLoggedInForm(false);

    // Leaves the maximised state of the session first, so that the login size is given to a normal
    // window.
    win->setWindowState(Qt::WindowNoState);
    win->resize(924, 520);
    if (screen) {
        const QRect sg = screen->geometry();
        // The screen's origin is added because a primary screen need not start at (0, 0). At 1920
        // by 1080 the offsets are 498 and 280.
        win->move(sg.x() + (sg.width() - 924) / 2, sg.y() + (sg.height() - 520) / 2);
    }
    // The login layout keeps the frame at its fixed height.
    win->m_windowFrame->setFixedHeight(520);
}

void WindowSessionLayout::backToLogin()
{
    // Stays set until the callback below has run, so a second request during the wait does not
    // start another reset.
    if (m_returningToLogin)
        return;
    FramelessWindow* win = m_window;
    // Every road out of the session keeps a running recording first: the camera process comes back
    // here once it is saved. The session is over already, so its login goes now: a reply the service
    // refuses meanwhile must not restart the program under the recording.
    if (ZEBConfig::instance()->stopRecordingForSessionEnd(ZEBConfig::StopByLogout)) {
        clearSavedLogin();
        // The mask stays up until the callback of the later call hides it. m_returningToLogin is
        // still false here, so that call gets past the guard.
        win->slShowBlockMask();
        return;
    }
    m_returningToLogin = true;
    ZEBSocketV2::instance()->slDisconnect();
    ZEBNavigator::instance()->reset();
    clearSavedLogin();
    // The rest waits for the sign-out pause; the window stays responsive meanwhile.
    resetSessionSingletons(win, [this, win]() {
        hideFullRecordDownloadBar();
        win->m_popups->resetForLogin();
        if (auto config = ZEBConfigV2::instance())
            config->setPersonal(false);
        win->slHideBlockMask();
        // Cleared before the early return below; otherwise a missing page view or login hook would
        // block every later return to login.
        m_returningToLogin = false;
        const auto& createLogin = ZEBShellHooks::instance().createLoginPage;
        if (!win->m_pageView || !createLogin)
            return;
        // The page has to be handed over before changePage switches to it.
        win->m_pageView->setNextPage(createLogin(), ZEBPageView::PageLogin);
        win->m_pageView->changePage(true);
    });
}
