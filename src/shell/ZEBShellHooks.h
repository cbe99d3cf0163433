#pragma once

#include <functional>

class QWidget;

// What the shell needs of the subsystems built on top of it (pages, device services, the download
// bar). The program registers these at start-up, before the main window exists; tests register
// stand-ins. An unset hook does nothing.
struct ZEBShellHooks
{
    std::function<QWidget*(QWidget* parent)> createIntroPage;
    std::function<QWidget*()> createLoginPage;
    std::function<void()> initDeviceServices;
    std::function<void()> searchDevices;
    std::function<QWidget*(QWidget* parent)> createPictureInPicture;
    std::function<void()> logoutCameraSessions;
    std::function<QWidget*()> downloadBar;

    static ZEBShellHooks& instance();
};
