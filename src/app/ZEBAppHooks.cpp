#include "ZEBAppHooks.h"

#include "FramelessWindow.h"
#include "ZEBApiBodies.h"
#include "ZEBApiHooks.h"
#include "ZEBApiSession.h"
#include "ZEBApiUrls.h"
#include "ZEBCamProcessV2.h"
#include "ZEBCameraRegistry.h"
#include "ZEBComCamGrid.h"
#include "ZEBComCameraView_V2.h"
#include "ZEBComFullRecordDownloadBar.h"
#include "ZEBCompanyDialog.h"
#include "ZEBCompanyList.h"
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
#include "ZEBNotificationEvents.h"
#include "ZEBNotificationSystem.h"
#include "ZEBPageView.h"
#include "ZEBPiP.h"
#include "ZEBPlaceDialog.h"
#include "ZEBProgramRestart.h"
#include "ZEBSDKController.h"
#include "ZEBScreenHomeSection.h"
#include "ZEBSetting.h"
#include "ZEBShellHooks.h"

namespace {
// A clicked push toast's company must be in the company pop-up's list before the notification opens:
// when it is not cached, the list is fetched again (kept when the service answers) and the click goes
// on whatever the answer. A reply after the session's pop-up is gone does nothing. The client's own
// toasts name no company of the list.
void checkToastCompany(const QString& companyId, std::function<void()> then)
{
    ZEBCompanyDialog* companies = ZEBCompanyDialog::instance();
    if (companyId == ZEBNotificationEvents::kOwnToastCompany || companies->hasCompany(companyId)) {
        then();
        return;
    }
    ZEBRequest* request = ZEBApiSession::instance()->postMap(urlCompanyPlaceList(), ZEBApiBodies::companyPlaceList());
    QObject::connect(request, &ZEBRequest::sendSignal, companies,
                     [companies, then](const QJsonObject& reply, int status) {
                         if (status == 200)
                             companies->setCompanies(ZEBCompanyList::fromReply(reply));
                         then();
                     });
}
} // namespace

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
    ZEBNotificationSystem::setCompanyCheck(&checkToastCompany);
    hooks.createPasswordDialog = []() -> QDialog* { return new ZEBDlgChangePassword(nullptr); };
    // Local view modes belong to the signed-in user, whom only the UI state knows.
    ZEBDBMViewMode::setSignedInPhoneSource([]() { return ZEBConfig::instance()->userPhone(); });

    // What the service core reaches above the shell at sign-out and after a refused session.
    ZEBApiHooks& api = ZEBApiHooks::instance();
    hooks.relaunchProgram = []() { ZEBProgramRestart::relaunchAndQuit(ZEBInstanceLock::kRestartVariable); };
    hooks.recordingStopping = []() { return ZEBCamProcessV2::anyRecordStopping(); };
    api.restartProgram = &FramelessWindow::restartProgram;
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
        // Device logins of the session end with it, not only when the next home page opens.
        ZEBCameraRegistry::instance()->clearAll();
        ZEBSDKController::logoutSession();
    };
}
