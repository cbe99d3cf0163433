#include "ZEBAppHooks.h"

#include "ZEBApiHooks.h"
#include "ZEBCameraRegistry.h"
#include "ZEBComCamGrid.h"
#include "ZEBComCameraView_V2.h"
#include "ZEBComFullRecordDownloadBar.h"
#include "ZEBCompanyDialog.h"
#include "ZEBConfig.h"
#include "ZEBDBMViewMode.h"
#include "ZEBDSSController.h"
#include "ZEBDlgChangePassword.h"
#include "ZEBFilterWidget.h"
#include "ZEBInstanceLock.h"
#include "ZEBIntro.h"
#include "ZEBLoginBase.h"
#include "ZEBManagUserDialog.h"
#include "ZEBManageCamera.h"
#include "ZEBMoments.h"
#include "ZEBMotionList.h"
#include "ZEBNotificationDialog.h"
#include "ZEBPageView.h"
#include "ZEBPiP.h"
#include "ZEBPlaceDialog.h"
#include "ZEBProgramRestart.h"
#include "ZEBSDKController.h"
#include "ZEBScreenHomeSection.h"
#include "ZEBSetting.h"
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
    hooks.createHomeScreen = []() -> ZEBHomeScreen* { return new ZEBScreenHomeSection; };
    hooks.createMomentsScreen = []() -> ZEBMomentsScreen* { return new ZEBMoments; };
    hooks.createManageScreen = []() -> ZEBManageScreen* { return new ZEBManageCamera; };
    hooks.createSettingsScreen = []() -> ZEBSettingsScreen* { return new ZEBSetting(nullptr); };
    hooks.companyPopup = [](bool create) -> ZEBCompanyPopup* {
        return create ? ZEBCompanyDialog::instance() : ZEBCompanyDialog::existing();
    };
    hooks.placePopup = [](bool create) -> ZEBPlacePopup* {
        return create ? ZEBPlaceDialog::instance() : ZEBPlaceDialog::existing();
    };
    hooks.bellPopup = [](bool create) -> ZEBBellPopup* {
        return create ? ZEBNotificationDialog::getInstance() : ZEBNotificationDialog::existing();
    };
    hooks.createPasswordDialog = []() -> QDialog* { return new ZEBDlgChangePassword(nullptr); };
    // Local view modes belong to the signed-in user, whom only the UI state knows.
    ZEBDBMViewMode::setSignedInPhoneSource([]() { return ZEBConfig::instance()->userPhone(); });

    // What the service core reaches above the shell at sign-out and after a refused session.
    ZEBApiHooks& api = ZEBApiHooks::instance();
    api.restartProgram = []() { ZEBProgramRestart::relaunchAndQuit(ZEBInstanceLock::kRestartVariable); };
    api.hideDownloadBar = []() { ZEBComFullRecordDownloadBar::closeAndReset(); };
    api.clearSessionUi = []() {
        ZEBConfig::instance()->setCurrentPlaceId(QString());
        ZEBConfig::instance()->setCurrentViewModeId(QString());
        if (ZEBCompanyDialog* companies = ZEBCompanyDialog::existing())
            companies->clearMarks();
        if (ZEBPlaceDialog* places = ZEBPlaceDialog::existing())
            places->clearMarks();
    };
    api.resetSessionSingletons = []() {
        // The pop-ups belong to the session: the ones forgotten here are freed (no one holds them, and
        // their handlers go with them), and the next session's first use builds new ones.
        ZEBNotificationDialog* bell = ZEBNotificationDialog::getInstance();
        ZEBNotificationDialog::resetInstance();
        bell->deleteLater();
        if (ZEBPlaceDialog* places = ZEBPlaceDialog::existing())
            places->deleteLater();
        ZEBPlaceDialog::resetInstance();
        if (ZEBCompanyDialog* companies = ZEBCompanyDialog::existing())
            companies->deleteLater();
        ZEBCompanyDialog::resetInstance();
        ZEBManagUserDialog::resetInstance();
        ZEBConfig::instance()->reset();
        ZEBMotionList::getInstance()->reset();
    };
}
