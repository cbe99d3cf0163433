/*
 * Turns a loss of access into an error page on the section shown. Denial messages enter through
 * onPermissionDenied, which checks them against the current company, the current place or the
 * cameras in use; a match goes through raiseApiError and ends in handleApiError, where error codes
 * arrive too. The screen's error index remembers which section already has its page, and the UI's
 * permission-place flag tells a first place loss from a repeated one. Both are shared with the
 * place selection, which clears them when a new place is chosen.
 */
#include "ZEBPermissionEvents.h"

#include "FramelessWindow.h"
#include "IZEBCamGrid.h"
#include "ZEBApiBodies.h"
#include "ZEBApiSession.h"
#include "ZEBApiUrls.h"
#include "ZEBBellPopup.h"
#include "ZEBComVTabBar.h"
#include "ZEBCompanyList.h"
#include "ZEBCompanyPopup.h"
#include "ZEBConfig.h"
#include "ZEBDialog.h"
#include "ZEBHomeScreen.h"
#include "ZEBManageScreen.h"
#include "ZEBMomentsScreen.h"
#include "ZEBPlaceSelection.h"
#include "ZEBResponseData.h"
#include "ZEBSettingsScreen.h"
#include "ZEBShellHooks.h"

namespace {
IZEBCamGrid* currentGrid()
{
    // The cast gives null when the current view is not a camera grid, so callers have to check the
    // result.
    return dynamic_cast<IZEBCamGrid*>(ZEBConfig::instance()->currentView());
}

bool anyOf(const QStringList& serials, const QStringList& among)
{
    for (const QString& serial : serials) {
        if (among.contains(serial))
            return true;
    }
    return false;
}

// The first data item of a permission-denied message, as a record.
template<typename Record>
Record firstItem(const QJsonObject& json)
{
    ZEBSocketResponseData<Record> message(json);
    // The record is copied before deleteRecords frees the message's own ones. A message without
    // items gives a default record.
    const Record record = message.first() ? *message.first() : Record();
    message.deleteRecords();
    return record;
}
} // namespace

ZEBPermissionEvents::ZEBPermissionEvents(ZEBComVTabBar* screen)
    : QObject(screen)
    , m_screen(screen)
{
}

void ZEBPermissionEvents::raiseApiError(int code)
{
    if (FramelessWindow* window = FramelessWindow::existing())
        window->relayApiError(code, QJsonObject());
    else
        handleApiError(code);
}

void ZEBPermissionEvents::handleApiError(int code)
{
    m_screen->restartHistory();
    if (ZEBBellPopup* bell = ZEBShellHooks::bell(false)) {
        if (bell->isVisible())
            bell->showAccessError(code);
    }
    // An open save question is ended with a result code of its own before the page below it
    // changes.
    if (ZEBDialog* question = ZEBConfig::instance()->saveChangesDialog())
        question->done(ZEBConfig::kClosedByApiError);

    FramelessWindow* window = FramelessWindow::existing();
    if (code == ZEBApiCodes::kCompanyLost && window) {
        window->resetNotificationIcon();
    } else if (code == ZEBApiCodes::kPermissionLost) {
        // The bell goes back to normal when the current company is gone as well.
        ZEBRequest* request =
            ZEBApiSession::instance()->postMap(urlCompanyPlaceList(), ZEBApiBodies::companyPlaceList());
        // The reply only decides about the notification icon; the rest of handleApiError runs
        // without waiting for it. A status other than 200 leaves the icon as it is.
        connect(request, &ZEBRequest::sendSignal, this, [](const QJsonObject& reply, int status) {
            if (status != 200)
                return;
            const QList<ZEBResCompany> companies = ZEBCompanyList::fromReply(reply);
            if (!ZEBCompanyList::ofLicense(companies, ZEBApiSession::instance()->license())) {
                if (FramelessWindow* shown = FramelessWindow::existing())
                    shown->resetNotificationIcon();
            }
        });
    }

    ZEBConfig* ui = ZEBConfig::instance();
    // The first place loss shows the page and sets the flag at the end of this method. A second
    // one, arriving while the flag is still set, ends here: the company list is asked again, and
    // its reply either selects a place or reports the company as lost.
    if (code == ZEBApiCodes::kPermissionLost && ui->isPermissionPlace()) {
        m_screen->selection()->reloadCurrentCompany();
        return;
    }
    showAccessPage(code);
    m_screen->homeScreen()->setNeedReload(true);
    if (IZEBCamGrid* grid = currentGrid())
        grid->markSaved();
    if (code == ZEBApiCodes::kPermissionLost)
        ui->setIsPermissionPlace(true);
}

void ZEBPermissionEvents::showAccessPage(int code)
{
    const int index = m_screen->currentIndex();
    // A section that already shows its error page ignores further errors until the index is set
    // back to -1, which stands for no section.
    if (index == m_screen->errorIndex())
        return;
    m_screen->setErrorIndex(index);
    switch (index) {
    case ZEBComVTabBar::HomeIndex:
        m_screen->hideLoading();
        m_screen->homeScreen()->showAccessPage(code);
        break;
    case ZEBComVTabBar::MomentsIndex:
        m_screen->momentsScreen()->showAccessPage(code);
        break;
    case ZEBComVTabBar::ManagementIndex:
        m_screen->manageScreen()->showAccessPage(code);
        break;
    default:
        m_screen->settingsScreen()->showAccessPage(code);
        break;
    }
}

void ZEBPermissionEvents::onPermissionDenied(const QJsonObject& json)
{
    const QString type = json.value(QLatin1String("type")).toString();
    // Clearing the index first lets this message put up a page even where an earlier one is
    // already shown.
    m_screen->setErrorIndex(-1);
    if (type == QLatin1String("company_permission_denied")) {
        const QString companyId = firstItem<ZEBResCompanyId>(json).companyId;
        ZEBCompanyPopup* popup = ZEBShellHooks::company(false);
        const QList<ZEBResCompany> companies = popup ? popup->companies() : QList<ZEBResCompany>();
        for (const ZEBResCompany& company : companies) {
            // The id must match and the company must also hold the session's licence, so losing a
            // company that is not the current one changes nothing here. Without a pop-up the list
            // is empty and nothing matches.
            if (company.id() == companyId && company.license() == ZEBApiSession::instance()->license()) {
                leaveSingleLive(nullptr);
                FramelessWindow::closeTitlePopups();
                raiseApiError(ZEBApiCodes::kCompanyLost);
                return;
            }
        }
    } else if (type == QLatin1String("place_permission_denied")) {
        if (firstItem<ZEBResPlaceId>(json).placeId == ZEBConfig::instance()->currentPlaceId()) {
            leaveSingleLive(nullptr);
            lostAction();
        }
    } else if (type == QLatin1String("camera_permission_denied")) {
        dropDeniedCameras(firstItem<ZEBResCameraIdList>(json).cameraList);
    }
}

void ZEBPermissionEvents::lostAction()
{
    FramelessWindow::closeTitlePopups();
    raiseApiError(ZEBApiCodes::kPermissionLost);
}

void ZEBPermissionEvents::leaveSingleLive(const QStringList* serials)
{
    ZEBHomeScreen* home = m_screen->homeScreen();
    const QString enlarged = home->singleLiveSerial();
    if (enlarged.isEmpty() || (serials && !serials->contains(enlarged)))
        return;
    home->leaveSingleLive();
}

// What a denied camera causes depends on the section shown. Home and moments look at what is on
// display, management at its camera list, and the lost-permission page comes up only if that
// section is affected. The other sections just mark home for a reload.
void ZEBPermissionEvents::dropDeniedCameras(const QStringList& serials)
{
    if (serials.isEmpty())
        return;
    leaveSingleLive(&serials);
    ZEBHomeScreen* home = m_screen->homeScreen();
    switch (m_screen->currentIndex()) {
    case ZEBComVTabBar::HomeIndex: {
        IZEBCamGrid* grid = currentGrid();
        const QStringList shown = grid ? grid->getCamsInGrid() : QStringList();
        for (const QString& serial : serials) {
            // The first denied camera found in the grid ends the loop, because home is reloaded as
            // a whole. With A, B and C denied and B in the grid, A leaves the side bar, B brings
            // up the error page and C is not looked at.
            if (shown.contains(serial)) {
                home->setNeedReload(true);
                grid->markSaved();
                lostAction();
                break;
            }
            home->removeSideBarCamera(serial);
        }
        break;
    }
    case ZEBComVTabBar::MomentsIndex: {
        home->setNeedReload(true);
        ZEBMomentsScreen* moments = m_screen->momentsScreen();
        // Without a moment view there are no shown serials to compare with, so the denial counts
        // as a loss.
        if (!moments->hasMomentView() || anyOf(serials, moments->shownSerials()))
            lostAction();
        break;
    }
    case ZEBComVTabBar::ManagementIndex:
        home->setNeedReload(true);
        if (anyOf(serials, m_screen->manageScreen()->cameraSerials()))
            lostAction();
        break;
    default:
        home->setNeedReload(true);
        break;
    }
}
