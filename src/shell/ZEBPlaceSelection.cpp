/*
 * Decides which company and place are current and spreads that choice to the session, the UI
 * state, the pop-ups and the sections. The choice may come from the company list, the last view, a
 * pop-up or a notification. Most paths end in selectCompanyAndPlace, which stores the values first
 * and only then emits snApiFinish and refreshes the section shown; showNoPlace is the counterpart
 * when there is nothing to select. followNotification stores its choice without that signal and
 * marks home for a reload instead. List replies are handled by onFirstList at the start and by
 * onCurrentCompanyList later on.
 */
#include "ZEBPlaceSelection.h"

#include "FramelessWindow.h"
#include "ZEBApiBodies.h"
#include "ZEBApiSession.h"
#include "ZEBApiUrls.h"
#include "ZEBComVTabBar.h"
#include "ZEBCompanyList.h"
#include "ZEBCompanyPopup.h"
#include "ZEBConfig.h"
#include "ZEBConfigV2.h"
#include "ZEBLastView.h"
#include "ZEBHomeScreen.h"
#include "ZEBManageScreen.h"
#include "ZEBMomentsScreen.h"
#include "ZEBNavigator.h"
#include "ZEBNotificationEvents.h"
#include "ZEBPermissionEvents.h"
#include "ZEBPlacePopup.h"
#include "ZEBSettingsScreen.h"
#include "ZEBShellHooks.h"

#include <QTimer>

namespace {
// Only these permissions let the user change anything in a place.
bool isRestricted(int permission)
{
    // A permission of 0, used when there is no place or it is not known, therefore counts as
    // restricted.
    return permission != 2 && permission != 1 && permission != -1;
}

// Falls back to the first place when the id is empty or no longer listed. The result is null only
// for a company without places, which callers rule out beforehand.
const ZEBResPlace* placeOrFirst(const ZEBResCompany& company, const QString& placeId)
{
    for (const ZEBResPlace* place : company.places()) {
        if (place->id() == placeId)
            return place;
    }
    return company.places().isEmpty() ? nullptr : company.places().first();
}

void setPersonal(bool personal)
{
    if (auto config = ZEBConfigV2::instance())
        config->setPersonal(personal);
}

void showCompanyInTitle(const QString& license)
{
    if (FramelessWindow* window = FramelessWindow::existing())
        window->on_change_mode(QString(), license, 0, 0);
}
} // namespace

ZEBPlaceSelection::ZEBPlaceSelection(ZEBComVTabBar* screen)
    : QObject(screen)
    , m_screen(screen)
{
}

void ZEBPlaceSelection::loadFirst()
{
    // loadFirst, goHome and reloadCurrentCompany all keep their list request in m_listRequest;
    // only the reply handler differs.
    ZEBRequest* request = m_listRequest.replace(
        ZEBApiSession::instance()->postMap(urlCompanyPlaceList(), ZEBApiBodies::companyPlaceList()));
    connect(request, &ZEBRequest::sendSignal, this, &ZEBPlaceSelection::onFirstList);
}

void ZEBPlaceSelection::onFirstList(const QJsonObject& reply, int status)
{
    // Any 2xx status is accepted here, while onCurrentCompanyList takes 200 alone.
    if (status < 200 || status > 299) {
        emit m_screen->snApiFail();
        return;
    }
    const QList<ZEBResCompany> companies = ZEBCompanyList::fromReply(reply);
    // The pop-up gets its companies before anything is selected, because selectCompanyAndPlace
    // looks up the licence in it.
    if (ZEBCompanyPopup* popup = ZEBShellHooks::company(true))
        popup->setCompanies(companies);
    if (auto config = ZEBConfigV2::instance())
        config->setUseSerialList(false);
    if (companies.isEmpty()) {
        ZEBConfig::instance()->setPlaceRestricted(true);
        emit m_screen->snApiFail();
        return;
    }

    const QJsonObject lastView = lastViewGet();
    // The last view counts only if its company is still listed and has a place. If just the place
    // is gone, the company's first place is taken; otherwise the general choice below applies.
    if (lastView.value(QStringLiteral("status")).toBool()) {
        const ZEBResCompany* company =
            ZEBCompanyList::ofLicense(companies, lastView.value(QStringLiteral("license")).toString());
        if (company && !company->places().isEmpty()) {
            const ZEBResPlace* place = placeOrFirst(*company, lastView.value(QStringLiteral("place_id")).toString());
            showCompanyInTitle(company->license());
            selectCompanyAndPlace(company->license(), place->id(), lastView.value(QStringLiteral("viewMode")).toString(),
                                  place->permission(), company->licenseType());
            return;
        }
    }

    // Takes the first company that has a place: with A empty and B holding two places, B is
    // chosen. If none has a place, the first company stays chosen, and its licence is still stored
    // before the failure is signalled.
    const ZEBResCompany* chosen = &companies.first();
    for (const ZEBResCompany& company : companies) {
        if (!company.places().isEmpty()) {
            chosen = &company;
            break;
        }
    }
    if (chosen->places().isEmpty()) {
        ZEBApiSession::instance()->setLicense(chosen->license());
        emit m_screen->snApiFail();
        return;
    }
    // The endpoint mode follows the company chosen (family: no licence).
    setPersonal(chosen->license().isEmpty());
    const ZEBResPlace* first = chosen->places().first();
    showCompanyInTitle(chosen->license());
    selectCompanyAndPlace(chosen->license(), first->id(), QString(), first->permission(), chosen->licenseType());
}

// Stores the values that define the current place, with the restriction derived from the
// permission. It has to run before snApiFinish, since the reload that follows works on the new
// place.
void ZEBPlaceSelection::spreadSelection(const QString& license, const QString& placeId, int permission)
{
    ZEBConfig* ui = ZEBConfig::instance();
    ui->setPlacePermission(static_cast<qint16>(permission));
    ZEBApiSession::instance()->setLicense(license);
    ui->setCurrentPlaceId(placeId);
    ui->setPlaceRestricted(isRestricted(permission));
}

void ZEBPlaceSelection::selectCompanyAndPlace(const QString& license, const QString& placeId,
                                              const QString& viewModeId, int permission, int licenseType)
{
    // Licence type 3 turns on the serial list mode. onApiFinish reads this flag to pick its
    // signal, so it is set before snApiFinish is emitted.
    if (auto config = ZEBConfigV2::instance())
        config->setUseSerialList(licenseType == 3);
    spreadSelection(license, placeId, permission);
    ZEBConfig::instance()->setCurrentViewModeId(viewModeId);
    if (ZEBCompanyPopup* company = ZEBShellHooks::company(true))
        company->selectCompanyByLicense(license);
    if (ZEBPlacePopup* place = ZEBShellHooks::place(true))
        place->selectPlace(placeId);
    emit m_screen->snApiFinish();
    m_screen->notificationEvents()->requestUnreadCount();
    refreshCurrentScreen();
}

void ZEBPlaceSelection::onApiFinish()
{
    ZEBHomeScreen* home = m_screen->homeScreen();
    auto config = ZEBConfigV2::instance();
    // The serial list mode loads at once, whichever section is shown. Otherwise home loads only
    // when it is the section shown; from another section it is just marked for a reload.
    if (config && config->useSerialList())
        emit home->snFnGet_CompanyPlaceFullMode();
    else if (m_screen->currentIndex() != ZEBComVTabBar::HomeIndex)
        home->setNeedReload(true);
    else
        emit home->snFnGet_CompanyPlace();
}

void ZEBPlaceSelection::onApiFail()
{
    emit m_screen->homeScreen()->snFnGet_Failed();
}

void ZEBPlaceSelection::refreshCurrentScreen()
{
    // A fresh selection clears both traces of an earlier loss, so the next loss can show its page
    // again and counts as a first one.
    m_screen->setErrorIndex(-1);
    ZEBConfig::instance()->setIsPermissionPlace(false);
    switch (m_screen->currentIndex()) {
    case ZEBComVTabBar::MomentsIndex: {
        ZEBMomentsScreen* moments = m_screen->momentsScreen();
        // With the moments screen as context, the timer does not fire once that screen has been
        // destroyed.
        QTimer::singleShot(kMomentsReloadDelayMs, moments, [moments]() {
            moments->reset();
            moments->loadCameras();
        });
        break;
    }
    case ZEBComVTabBar::ManagementIndex:
        m_screen->manageScreen()->reload();
        break;
    case ZEBComVTabBar::SettingsIndex:
        m_screen->settingsScreen()->showCurrentTab();
        break;
    default:
        // Home reloads on snApiFinish.
        break;
    }
}

void ZEBPlaceSelection::switchPlace(const QString& idPlace, const QString& liscen, int permission, int lic_type)
{
    // If the save question is not passed, the method returns before anything has been changed.
    if (!ZEBConfig::instance()->askSaveViewMode(true))
        return;
    setPersonal(liscen.isEmpty());
    m_screen->restartHistory();
    m_screen->setErrorIndex(-1);
    ZEBConfig::instance()->setIsPermissionPlace(false);
    // The choice and the pop-ups' marks are set before the service has answered. On success
    // selectCompanyAndPlace stores the same values again and adds what is still missing: the
    // serial list mode, the unread count and the reload of the screens.
    spreadSelection(liscen, idPlace, permission);
    ZEBConfig::instance()->setCurrentViewModeId(QString());
    if (ZEBCompanyPopup* company = ZEBShellHooks::company(true))
        company->selectCompanyByLicense(liscen);
    if (ZEBPlacePopup* place = ZEBShellHooks::place(true))
        place->selectPlace(idPlace);

    ZEBRequest* request = m_switchRequest.replace(
        ZEBApiSession::instance()->postJson(urlPlaceSwitch(), ZEBApiBodies::placeSwitch(idPlace)));
    // Capturing by value copies the strings behind the reference parameters; the reply arrives
    // after this method has returned, when those references may no longer be valid.
    connect(request, &ZEBRequest::sendSignal, this, [=](const QJsonObject&, int status) {
        if (status < 200 || status > 299) {
            emit m_screen->snApiFail();
            return;
        }
        selectCompanyAndPlace(liscen, idPlace, QString(), permission, lic_type);
    });
}

void ZEBPlaceSelection::goHome()
{
    m_screen->resetToHome(-1);
    emit m_screen->homeScreen()->snInProcess();
    ZEBConfig::instance()->setActiveInput(nullptr);
    ZEBRequest* request = m_listRequest.replace(
        ZEBApiSession::instance()->postMap(urlCompanyPlaceList(), ZEBApiBodies::companyPlaceList()));
    // The false means that a failed request is not taken as a loss: on an error status the current
    // selection simply stays.
    connect(request, &ZEBRequest::sendSignal, this,
            [this](const QJsonObject& reply, int status) { onCurrentCompanyList(reply, status, false); });
}

void ZEBPlaceSelection::reloadCurrentCompany()
{
    ZEBRequest* request = m_listRequest.replace(
        ZEBApiSession::instance()->postMap(urlCompanyPlaceList(), ZEBApiBodies::companyPlaceList()));
    connect(request, &ZEBRequest::sendSignal, this,
            [this](const QJsonObject& reply, int status) { onCurrentCompanyList(reply, status, true); });
}

// Both callers treat a company that is missing or has no places as lost access; they differ only
// on a failed request. With status 500, goHome's reply does nothing, while the reply asked for by
// reloadCurrentCompany calls lostAccess.
void ZEBPlaceSelection::onCurrentCompanyList(const QJsonObject& reply, int status, bool repeatedLoss)
{
    if (status != 200) {
        if (repeatedLoss)
            lostAccess();
        return;
    }
    const QList<ZEBResCompany> companies = ZEBCompanyList::fromReply(reply);
    const ZEBResCompany* company = ZEBCompanyList::ofLicense(companies, ZEBApiSession::instance()->license());
    if (!company || company->places().isEmpty()) {
        lostAccess();
        return;
    }
    if (repeatedLoss)
        ZEBConfig::instance()->setIsPermissionPlace(false);
    if (ZEBCompanyPopup* popup = ZEBShellHooks::company(true))
        popup->setCompanies(companies);
    // The current place is kept if it is still listed; otherwise the company's first place takes
    // over, with its own permission and no view mode.
    const ZEBResPlace* place = placeOrFirst(*company, ZEBConfig::instance()->currentPlaceId());
    selectCompanyAndPlace(company->license(), place->id(), QString(), place->permission(), company->licenseType());
}

void ZEBPlaceSelection::lostAccess()
{
    // The lost-access page replaces a lost-permission page shown on the same screen.
    m_screen->setErrorIndex(-1);
    FramelessWindow::closeTitlePopups();
    // The company code is used here, not the place code. The place code could lead handleApiError
    // back to reloadCurrentCompany while the permission-place flag is set, and the list would be
    // asked for again and again.
    m_screen->permissionEvents()->raiseApiError(ZEBApiCodes::kCompanyLost);
}

// Prefers the session's company as long as it has a place, then the first company that has one. If
// the session's licence is L2 without places and L1 has one, L1 is chosen. Within the company its
// first place is taken, even if another one was current.
void ZEBPlaceSelection::reloadCompanyPlace(const QList<ZEBResCompany>& companies)
{
    m_screen->resetToHome(-1);
    emit m_screen->homeScreen()->snInProcess();
    if (ZEBCompanyPopup* popup = ZEBShellHooks::company(true))
        popup->setCompanies(companies);
    const QString current = ZEBApiSession::instance()->license();
    const ZEBResCompany* chosen = nullptr;
    for (const ZEBResCompany& company : companies) {
        if (company.license() == current && !company.places().isEmpty()) {
            chosen = &company;
            break;
        }
    }
    for (int i = 0; !chosen && i < companies.size(); ++i) {
        if (!companies.at(i).places().isEmpty())
            chosen = &companies.at(i);
    }
    if (!chosen) {
        showNoPlace(QString());
        return;
    }
    const ZEBResPlace* first = chosen->places().first();
    selectCompanyAndPlace(chosen->license(), first->id(), QString(), first->permission(), chosen->licenseType());
}

void ZEBPlaceSelection::changeCompany(ZEBResCompany* company, int index)
{
    // The record belongs to the page that sent it: everything needed is read here, at once.
    const QString license = (company && index >= 0) ? company->license() : QString();
    m_screen->resetToHome(index);
    // Title and endpoint mode follow the licence before the places are looked at, so they are also
    // right for a company without places. An empty licence stands for family mode.
    showCompanyInTitle(license);
    setPersonal(license.isEmpty());
    if (index < 0 || !company) {
        showNoPlace(QString());
        return;
    }
    // A company without places still becomes the session's company, so its licence is passed on;
    // the branch above passes an empty one.
    if (company->places().isEmpty()) {
        showNoPlace(license);
        return;
    }
    const ZEBResPlace* first = company->places().first();
    selectCompanyAndPlace(license, first->id(), QString(), first->permission(), company->licenseType());
}

// Works from the pop-up's cached list and emits no snApiFinish. Home is only marked for a reload,
// and the caller learns from the result whether the company changed.
bool ZEBPlaceSelection::followNotification(const QString& companyId, const QString& placeId, bool cameraEvent)
{
    ZEBCompanyPopup* companies = ZEBShellHooks::company(true);
    ZEBPlacePopup* places = ZEBShellHooks::place(true);
    ZEBHomeScreen* home = m_screen->homeScreen();
    // A company no longer in the list reads as the family account (no licence).
    const QString license = companies ? companies->licenseOfCompany(companyId) : QString();
    const bool companyChanged = license != ZEBApiSession::instance()->license();
    if (companyChanged) {
        showCompanyInTitle(license);
        setPersonal(license.isEmpty());
        home->setNeedReload(true);
        if (companies)
            companies->selectCompanyByLicense(license);
        ZEBApiSession::instance()->setLicense(license);
        // The endpoints follow the new company's licence type, as after any other company choice.
        const QList<ZEBResCompany> cached = companies ? companies->companies() : QList<ZEBResCompany>();
        const ZEBResCompany* company = ZEBCompanyList::ofLicense(cached, license);
        if (auto config = ZEBConfigV2::instance())
            config->setUseSerialList(company && company->licenseType() == 3);
    }
    // Within the same company, only a camera event can move the selection to another place.
    if (!cameraEvent && !companyChanged)
        return false;

    QString target;
    if (companies) {
        // A camera event takes its own place if the cached company has it. With places P3 and P7
        // listed, an event for P7 selects P7, while one for an unlisted P9 falls back to P3, the
        // first.
        target = cameraEvent && companies->hasCompanyPlace(license, placeId) ? placeId
                                                                              : companies->firstPlaceOfLicense(license);
    }
    ZEBConfig* ui = ZEBConfig::instance();
    if (target.isEmpty()) {
        // If the company stayed the same, the missing target leaves the current place untouched.
        if (companyChanged) {
            if (places) {
                places->setSelectedIndex(-1);
                places->setCurrentPlaceId(QString());
            }
            // No place of the old company stays current under the new licence.
            ui->setCurrentPlaceId(QString());
            ui->setPlacePermission(0);
            ui->setPlaceRestricted(true);
            ui->setCurrentViewModeId(QString());
        }
        return companyChanged;
    }
    // When the target is already current, its view mode and the navigation history are kept.
    if (target != ui->currentPlaceId()) {
        ZEBNavigator::instance()->reset();
        home->setNeedReload(true);
        // The permission stays 0 without a place pop-up, which makes the place restricted in
        // spreadSelection.
        int permission = 0;
        if (places) {
            places->selectPlace(target);
            permission = places->placePermission(target);
        }
        spreadSelection(license, target, permission);
        // A view mode belongs to the place it was made for.
        ui->setCurrentViewModeId(QString());
    }
    return companyChanged;
}

void ZEBPlaceSelection::showNoPlace(const QString& license)
{
    ZEBHomeScreen* home = m_screen->homeScreen();
    // No reload is left pending, because the signal at the end puts home into its empty state
    // directly. It is emitted last, when place, permission, licence and view mode already describe
    // the state without a place.
    home->setNeedReload(false);
    m_screen->setErrorIndex(-1);
    ZEBConfig* ui = ZEBConfig::instance();
    ui->setIsPermissionPlace(false);
    ui->setCurrentPlaceId(QString());
    ui->setPlacePermission(0);
    ZEBApiSession::instance()->setLicense(license);
    ui->setPlaceRestricted(true);
    ui->setCurrentViewModeId(QString());
    emit home->snFnGet_Failed();
}
