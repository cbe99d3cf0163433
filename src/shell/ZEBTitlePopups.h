#pragma once

#include <QObject>
#include <QPointer>

class QToolButton;
class QWidget;
class ZEBCompany;
class ZEBManageUser;

// The title bar's pop-ups (bell, account menu, company with its place pop-up) on behalf of the main
// window: which is open, opening one closes the others, the bell and settings button looks, back and
// forward, and the company shown. GUI thread only.
class ZEBTitlePopups : public QObject
{
    Q_OBJECT
public:
    struct Parts
    {
        QWidget* frame = nullptr; // the pop-ups' owner
        ZEBCompany* company = nullptr;
        ZEBManageUser* user = nullptr;
        QToolButton* bell = nullptr;
        QToolButton* setting = nullptr;
        QToolButton* back = nullptr;
        QToolButton* forward = nullptr;
    };

    ZEBTitlePopups(const Parts& parts, QObject* parent);

    bool isNotificationOpen() const { return m_notificationOpen; }
    bool isSettingActive() const { return m_settingActive; }
    bool isAccountMenuOpen() const { return m_accountMenuOpen; }
    bool isCompanyOpen() const { return m_companyOpen; }
    // Set by the company widget before it asks for its pop-up.
    void setCompanyOpen(bool open) { m_companyOpen = open; }

    void toggleBell();
    void toggleAccountMenu();
    void toggleCompany();
    // The settings button: from the save question on (the band test is the window's).
    void selectSettings();
    void setSettingActive(bool active);
    void resetSettingButton();

    void closeAll();
    // Toggles the bell pop-up closed when it is open.
    void closeNotificationPopup();
    bool isAnyOpen() const;
    void raiseOpen();
    void setNotificationIconOn();
    void resetNotificationIcon();

    // Company name and family/company icon of the title bar for a licence.
    void showCompany(const QString& license);
    // "back" or else "forward": enabled and its look.
    void enableItem(const QString& item, bool enabled);

    // The session's pop-ups and the navigator, connected once each (called whenever the logged-in
    // layout is applied).
    void connectSession();
    // Returning to the login page: setting and bell at rest, the company title emptied.
    void resetForLogin();

signals:
    void clickSettingInTitle();
    // An item of the session's account menu was chosen.
    void accountMenuItem(int item);

private slots:
    void onPlaceItemClose();
    void onChangeMode(const QString& idPlace, const QString& license, int permission, int licenseType);
    void onEnableBack(bool enabled);
    void onEnableForward(bool enabled);

private:
    enum class Popup { Bell, AccountMenu, Company, Settings };
    // After one pop-up opened or closed, or Settings was chosen: the others close, the settings button
    // is dimmed while a pop-up is open over it, and no company row stays hovered.
    void settle(Popup changed, bool open);
    void closeAccountMenu();
    void closeCompany();
    void closeBell();
    void applyBell(const char* style);
    void applySetting(const char* style);
    void highlightNoCompanyRow();

    Parts m_parts;
    bool m_notificationOpen = false;
    bool m_settingActive = false;
    bool m_accountMenuOpen = false;
    bool m_companyOpen = false;
};
