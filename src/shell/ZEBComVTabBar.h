#pragma once

#include "ZEBResCompany.h"
#include "ZEBScreenBase.h"

#include <QJsonObject>
#include <QList>
#include <QPointer>

class QHBoxLayout;
class QLabel;
class QMovie;
class QStackedWidget;
class QVBoxLayout;
class ZEBComEmpty;
class ZEBComTabItem;
class ZEBHomeScreen;
class ZEBManageScreen;
class ZEBMomentsScreen;
class ZEBNotificationEvents;
class ZEBPageView;
class ZEBPermissionEvents;
class ZEBPlaceSelection;
class ZEBSettingsScreen;

// The main tab screen shown once a user is signed in: a left column of tabs (Home, Moments,
// Management) and a stack of four screens (the three and Settings, opened from the title bar). It
// decides which screen is visible, asks to save a modified grid before leaving Home, records every
// change of destination in the navigator, and routes company and place selection (ZEBPlaceSelection)
// lost access (ZEBPermissionEvents) and opened notifications (ZEBNotificationEvents) to the screens.
class ZEBComVTabBar : public ZEBScreenBase
{
    Q_OBJECT
public:
    enum Screen { HomeIndex = 0, MomentsIndex = 1, ManagementIndex = 2, SettingsIndex = 3 };

    explicit ZEBComVTabBar(ZEBPageView* owner = nullptr);
    ~ZEBComVTabBar() override;
    // The tab screen built last; null once it is gone.
    static ZEBComVTabBar* instance();

    ZEBComTabItem* homeTab() const { return m_homeTab; }
    ZEBComTabItem* momentTab() const { return m_momentTab; }
    ZEBComTabItem* managementTab() const { return m_managementTab; }
    ZEBHomeScreen* homeScreen() const { return m_home; }
    ZEBMomentsScreen* momentsScreen() const { return m_moments; }
    ZEBManageScreen* manageScreen() const { return m_management; }
    ZEBSettingsScreen* settingsScreen() const { return m_settings; }
    QStackedWidget* stack() const { return m_stack; }
    QLabel* loadingLabel() const { return m_loadingLabel; }
    ZEBPlaceSelection* selection() const { return m_selection; }
    ZEBPermissionEvents* permissionEvents() const { return m_permissions; }
    ZEBNotificationEvents* notificationEvents() const { return m_notifications; }

    int currentIndex() const;
    // Stack index of the screen that shows an access-error page; -1 when none.
    int errorIndex() const { return m_errorIndex; }
    void setErrorIndex(int index) { m_errorIndex = index; }

    // Back to Home without reloading the company; companyIndex >= 0 also marks that company row.
    void resetToHome(int companyIndex);
    // Shows the screen of that index with its tab selected (none for Settings) and resets the screen
    // left; the history is the caller's.
    void showScreen(int index);
    // The navigator's history restarted at the screen shown now.
    void restartHistory();
    void showLoading();
    void hideLoading();

signals:
    // The page container listens to every page for this; the tab screen never asks for a change.
    void snchangePage();
    void snApiFinish();
    void snApiFail();

private slots:
    void s_permission_denied(QJsonObject json);
    void s_reloadCompanyPlace(QList<ZEBResCompany> value);
    void snChangeCompany(ZEBResCompany* company, int index);
    void openSettings();

protected:
    void showEvent(QShowEvent* event) override;
    void buildUi() override;
    void initConnections() override;

private:
    void onTabClicked(int index, bool push);
    void resetScreenLeft(int index);
    void setTabStates(int selectedIndex);

    int m_errorIndex = -1;
    QPointer<ZEBPageView> m_owner;
    QHBoxLayout* m_mainLayout = nullptr;
    ZEBComEmpty* m_leftColumn = nullptr;
    QVBoxLayout* m_leftLayout = nullptr;
    ZEBComTabItem* m_homeTab = nullptr;
    ZEBComTabItem* m_momentTab = nullptr;
    ZEBComTabItem* m_managementTab = nullptr;
    QStackedWidget* m_stack = nullptr;
    ZEBHomeScreen* m_home = nullptr;
    ZEBMomentsScreen* m_moments = nullptr;
    ZEBManageScreen* m_management = nullptr;
    ZEBSettingsScreen* m_settings = nullptr;
    QMovie* m_loadingMovie = nullptr;
    QLabel* m_loadingLabel = nullptr;
    bool m_shown = false;
    QList<ZEBComTabItem*> m_tabs;
    ZEBPlaceSelection* m_selection = nullptr;
    ZEBPermissionEvents* m_permissions = nullptr;
    ZEBNotificationEvents* m_notifications = nullptr;
};
