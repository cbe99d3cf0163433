#include "ZEBSDKController.h"

QPointer<ZEBSDKController> ZEBSDKController::instance()
{
    static QPointer<ZEBSDKController> controller;
    if (!controller)
        controller = new ZEBSDKController;
    return controller;
}

ZEBSDKController::ZEBSDKController() = default;

void ZEBSDKController::searchDevices()
{
}
