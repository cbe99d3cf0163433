#pragma once

#include "ZEBPlayerControl.h"
#include "WindowFrameControl.h"
#include "ZEBTitlePopups.h"

#include <QJsonObject>
#include <QPixmap>
#include <QPointer>
#include <QSize>
#include <QTimer>
#include <QWidget>

class QFrame;
class QHBoxLayout;
class QToolButton;
class QVBoxLayout;
class WindowDragger;
class ZEBAccountMenuActions;
class WindowServiceEvents;
class WindowSessionLayout;
class ZEBCompany;
class ZEBLogoTittle;
class ZEBManageUser;
class ZEBImageUrl;
class ZEBPageView;
class ZEBResPayLoad;
class ZEBSessionEnd;

// The program's only main window: frameless, with its own title bar, a small fixed login layout
// and a resizable logged-in layout.
class FramelessWindow : public QWidget
{
    Q_OBJECT
public:
    static FramelessWindow* instance();
    // Nothing when the window was never created (tests of lower screens, a closing program).
    static FramelessWindow* existing();
    ~FramelessWindow() override;

    void setPageView(ZEBPageView* pageView);
    static void closeTitlePopups();
    // Lost access (1445) or permission (1447) reported in a REST reply: raised as sn_apiError.
    void relayApiError(int code, const QJsonObject& json);
    // Ends the session's screens and returns to a new login page (the saved login is cleared).
    void backToLogin();
    // The user's sign-out (account menu): dialog, sign-out request, back to the login page.
    void logout();
    // The service refused the stored session: the program starts anew, after a running recording is
    // kept when the window exists.
    static void restartProgram();
    // A pushed notification: home reload for company changes, a toast and the bell for the toast groups.
    void onPushNotification(const ZEBResPayLoad& payload);
    ZEBSessionEnd* sessionEnd() const { return m_sessionEnd; }
    ZEBAccountMenuActions* accountMenuActions() const { return m_accountMenu; }

    // The title bar's pop-ups, buttons and company title (ZEBTitlePopups does the work).
    ZEBTitlePopups* titlePopups() const { return m_popups; }
    void closeNotificationPopup() { m_popups->closeNotificationPopup(); }
    bool isPopupOpen() const { return m_popups->isAnyOpen(); }
    void setNotificationIconOn() { m_popups->setNotificationIconOn(); }
    void resetNotificationIcon() { m_popups->resetNotificationIcon(); }
    bool isSettingActive() const { return m_popups->isSettingActive(); }
    void setSettingActive(bool active) { m_popups->setSettingActive(active); }
    void resetSettingButton() { m_popups->resetSettingButton(); }
    // Shows the company of that licence in the title bar; the other values are not used.
    void on_change_mode(const QString& id, const QString& license, int permission, int lic_type)
    {
        m_popups->showCompany(license);
    }
    // "back" or "forward" enabled or not.
    void on_Enable_Item(const QString& item, bool isEnable) { m_popups->enableItem(item, isEnable); }

    bool isLoggedInLayout() const { return m_loggedInLayout; }
    // Edge bands, resizing and window states.
    WindowFrameControl* frameControl() const { return m_frameControl; }
    QSize normalSize() const { return m_normalSize; }
    QSize minimumResizeSize() const { return m_minimumResizeSize; }
    QWidget* blockMask() const { return m_blockMask; }
    QWidget* windowFrame() const { return m_windowFrame; }
    WindowDragger* titleBar() const { return m_titleBar; }
    ZEBManageUser* manageUser() const { return m_manageUser; }
    ZEBCompany* company() const { return m_company; }
    QTimer* lanSearchTimer() { return &m_lanSearchTimer; }
    QPixmap titleIcon() const { return m_titleIcon; }

    ZEBPlayerControl::SpeedRate fullRecordSpeed() const { return m_fullRecordSpeed; }
    void setFullRecordSpeed(ZEBPlayerControl::SpeedRate rate) { m_fullRecordSpeed = rate; }
    ZEBPlayerControl::SpeedRate playerSpeed() const { return m_playerSpeed; }
    void setPlayerSpeed(ZEBPlayerControl::SpeedRate rate) { m_playerSpeed = rate; }

signals:
    void layoutChildWidget();
    void clickSettingInTitle();
    void snFrameMove();
    void snResizing();
    void snCamDragStt();
    void snCamDragEnd();
    void sn_apiError(int code);
    void sn_permission_denied(QJsonObject json);
    void sn_home_reload();

public slots:
    // The open title-bar pop-ups and the open password-change dialog.
    void dlgRaiseOnTop();
    void setConfigFrameless(bool isFullScreen);
    void slShowBlockMask();
    void slHideBlockMask();
    // The settings button's road without its own click (the navigator's settings page).
    void callSettingButton_clicked() { m_popups->selectSettings(); }

private slots:
    // A title-bar click that lands on a resize band was meant for resizing: it only ends the press.
    void on_notificationButton_clicked();
    void on_settingButton_clicked();
    void onManageUser_Click();
    // The company widget makes the band test itself, on its release.
    void onCompany_Click();
    void on_back_clicked();
    void on_forward_clicked();
    void onReplyIconFinished(QByteArray data);
    void on_minimizeButton_clicked() { m_frameControl->unlessOnBand(&WindowFrameControl::minimize); }
    void on_restoreButton_clicked() { m_frameControl->unlessOnBand(&WindowFrameControl::restore); }
    void on_maximizeButton_clicked() { m_frameControl->unlessOnBand(&WindowFrameControl::maximize); }
    void on_closeButton_clicked();
    void on_windowTitlebar_doubleClicked();
    void on_windowTitlebar_clicked(QMouseEvent* event);
    // A press on a window button is a press on the window (pop-ups close, the press state begins);
    // off the resize bands it is also handed on as a real press.
    void on_closeButton_pressed() { pressFromButton(); }
    void on_maximizeButton_pressed() { pressFromButton(); }
    void on_restoreButton_pressed() { pressFromButton(); }
    void on_minimizeButton_pressed() { pressFromButton(); }
    void on_settingButton_pressed() { pressFromButton(); }
    void callMousePress();

protected:
    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void changeEvent(QEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;

private:
    friend class WindowFrameControl;
    friend class WindowSessionLayout;

    FramelessWindow();
    // A press on the window or passed on by the title bar; null from the title-bar buttons.
    void pressWindow(QMouseEvent* event);
    void pressFromButton();
    // Ends the press; true when the click is on a resize band and must be ignored.
    bool releasedOnBand();
    void setupForm();
    void applyContentFrame();
    QToolButton* toolButton(const QString& name);

    QSize m_minimumResizeSize;
    QSize m_normalSize{1024, 576};
    bool m_loggedInLayout = false;
    bool m_contentFrameDone = false;
    bool m_firstShowDone = false;
    ZEBPlayerControl::SpeedRate m_fullRecordSpeed = ZEBPlayerControl::Normal;
    ZEBPlayerControl::SpeedRate m_playerSpeed = ZEBPlayerControl::Normal;

    QWidget* m_blockMask = nullptr;
    QTimer m_lanSearchTimer;
    QPointer<ZEBPageView> m_pageView;
    ZEBImageUrl* m_iconLoader = nullptr;
    QPixmap m_titleIcon;

    QVBoxLayout* m_windowLayout = nullptr;
    QWidget* m_windowFrame = nullptr;
    WindowDragger* m_titleBar = nullptr;
    QHBoxLayout* m_iconLayout = nullptr;
    QHBoxLayout* m_managerUserLayout = nullptr;
    QFrame* m_lineStart = nullptr;
    QFrame* m_line = nullptr;
    QToolButton* m_back = nullptr;
    QToolButton* m_forward = nullptr;
    QToolButton* m_notificationButton = nullptr;
    QToolButton* m_settingButton = nullptr;
    QToolButton* m_minimizeButton = nullptr;
    QToolButton* m_restoreButton = nullptr;
    QToolButton* m_maximizeButton = nullptr;
    QToolButton* m_closeButton = nullptr;
    QWidget* m_windowContent = nullptr;
    QVBoxLayout* m_contentLayout = nullptr;

    ZEBManageUser* m_manageUser = nullptr;
    ZEBCompany* m_company = nullptr;
    ZEBLogoTittle* m_logo = nullptr;
    ZEBTitlePopups* m_popups = nullptr;
    ZEBSessionEnd* m_sessionEnd = nullptr;
    ZEBAccountMenuActions* m_accountMenu = nullptr;
    WindowFrameControl* m_frameControl = nullptr;
    WindowServiceEvents* m_serviceEvents = nullptr;
    WindowSessionLayout* m_sessionLayout = nullptr;
};
