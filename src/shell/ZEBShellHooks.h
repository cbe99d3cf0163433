#pragma once

#include <functional>

class QDialog;
class QWidget;
class ZEBBellPopup;
class ZEBCompanyPopup;
class ZEBHomeScreen;
class ZEBManageScreen;
class ZEBMomentsScreen;
class ZEBPlacePopup;
class ZEBSettingsScreen;

// What the shell needs of the subsystems built on top of it (pages, device services, the download
// bar, the tab screen's screens and the title-bar pop-ups). The program registers these at start-up,
// before the main window exists; tests register stand-ins. An unset hook does nothing.
struct ZEBShellHooks
{
    std::function<QWidget*(QWidget* parent)> createIntroPage;
    std::function<QWidget*()> createLoginPage;
    std::function<void()> initDeviceServices;
    std::function<void()> searchDevices;
    std::function<QWidget*(QWidget* parent)> createPictureInPicture;
    std::function<void()> logoutCameraSessions;
    std::function<QWidget*()> downloadBar;

    // The four screens of the main tab screen, built without parent. Unset: an empty page.
    std::function<ZEBHomeScreen*()> createHomeScreen;
    std::function<ZEBMomentsScreen*()> createMomentsScreen;
    std::function<ZEBManageScreen*()> createManageScreen;
    std::function<ZEBSettingsScreen*()> createSettingsScreen;

    // The session's title-bar pop-ups: the current one, built first when create is set; null when
    // none exists or nothing is registered.
    std::function<ZEBCompanyPopup*(bool create)> companyPopup;
    std::function<ZEBPlacePopup*(bool create)> placePopup;
    std::function<ZEBBellPopup*(bool create)> bellPopup;
    // The account menu's password-change dialog, built without parent; the shell runs and frees it.
    std::function<QDialog*()> createPasswordDialog;
    // Starts the program anew and quits this instance (the service refused the stored session).
    std::function<void()> relaunchProgram;
    // A local recording is being stopped: its file and row are still to come.
    std::function<bool()> recordingStopping;

    static ZEBShellHooks& instance();

    // The pop-ups through their hooks (null when unset).
    static ZEBCompanyPopup* company(bool create = true);
    static ZEBPlacePopup* place(bool create = true);
    static ZEBBellPopup* bell(bool create = true);
};
