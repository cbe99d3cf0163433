#include "ZEBAppHooks.h"

#include "ZEBApiHooks.h"
#include "ZEBCameraRegistry.h"
#include "ZEBComFullRecordDownloadBar.h"
#include "ZEBConfig.h"
#include "ZEBDBMViewMode.h"
#include "ZEBDSSController.h"
#include "ZEBInstanceLock.h"
#include "ZEBIntro.h"
#include "ZEBLoginBase.h"
#include "ZEBMotionList.h"
#include "ZEBNotificationDialog.h"
#include "ZEBPageView.h"
#include "ZEBPiP.h"
#include "ZEBProgramRestart.h"
#include "ZEBSDKController.h"
#include "ZEBShellHooks.h"

void ZEBAppHooks::install()
{
    ZEBShellHooks& hooks = ZEBShellHooks::instance();
    // The page container is the pages' owner; they are added to it, not created inside it.
    hooks.createIntroPage = [](QWidget* parent) -> QWidget* {
        return new ZEBIntro(qobject_cast<ZEBPageView*>(parent));
    };
    hooks.createLoginPage = []() -> QWidget* { return new ZEBLoginBase(ZEBPageView::instance()); };
    hooks.initDeviceServices = []() {
        ZEBSDKController::instance();
        ZEBDSSController::initPlayerLibrary();
    };
    hooks.searchDevices = []() {
        if (auto sdk = ZEBSDKController::instance())
            sdk->searchDevices();
    };
    hooks.createPictureInPicture = [](QWidget* parent) -> QWidget* { return new ZEBPiP(parent); };
    hooks.logoutCameraSessions = []() { ZEBCameraRegistry::instance()->clearAll(); };
    hooks.downloadBar = []() -> QWidget* { return ZEBComFullRecordDownloadBar::instance(); };
    // Local view modes belong to the signed-in user, whom only the UI state knows.
    ZEBDBMViewMode::setSignedInPhoneSource([]() { return ZEBConfig::instance()->userPhone(); });

    // What the service core reaches above the shell at sign-out and after a refused session.
    ZEBApiHooks& api = ZEBApiHooks::instance();
    api.restartProgram = []() { ZEBProgramRestart::relaunchAndQuit(ZEBInstanceLock::kRestartVariable); };
    api.hideDownloadBar = []() { ZEBComFullRecordDownloadBar::closeAndReset(); };
    api.clearSessionUi = []() {
        ZEBConfig::instance()->setCurrentPlaceId(QString());
        ZEBConfig::instance()->setCurrentViewModeId(QString());
    };
    api.resetSessionSingletons = []() {
        // The bell pop-up belongs to the session: the one forgotten here is freed (no one holds it),
        // and the next session's first use builds a new one.
        ZEBNotificationDialog* bell = ZEBNotificationDialog::getInstance();
        ZEBNotificationDialog::resetInstance();
        bell->deleteLater();
        ZEBConfig::instance()->reset();
        ZEBMotionList::getInstance()->reset();
    };
}
