/*
 * Takes a clicked notification to the screen that shows it. The bell and toast slots both build a
 * record and pass it to open(), which follows its company and place, reports it read, and then
 * hands over to openMoments() or openInbox(). Either can be stopped by the save question, in which
 * case the popup stays open and the unread count is not requested. The work runs through the tab
 * screen given at construction, with ZEBNavigator recording the destination reached.
 */
#include "ZEBNotificationEvents.h"

#include "FramelessWindow.h"
#include "ZEBApiBodies.h"
#include "ZEBApiSession.h"
#include "ZEBApiUrls.h"
#include "ZEBComTabItem.h"
#include "ZEBComVTabBar.h"
#include "ZEBConfig.h"
#include "ZEBGotoPages.h"
#include "ZEBHomeScreen.h"
#include "ZEBMomentsScreen.h"
#include "ZEBNavigator.h"
#include "ZEBNotificationGroups.h"
#include "ZEBPlaceSelection.h"
#include "ZEBResPayLoad.h"
#include "ZEBResponseData.h"
#include "ZEBSettingsScreen.h"

namespace {
constexpr int kCameraEventGroup = 101;
} // namespace

const QString ZEBNotificationEvents::kOwnToastCompany = QStringLiteral("ZAV");

// The screen is also the QObject parent and deletes this object, so m_screen is used without a
// null check.
ZEBNotificationEvents::ZEBNotificationEvents(ZEBComVTabBar* screen)
    : QObject(screen)
    , m_screen(screen)
{
}

ZEBResNotification ZEBNotificationEvents::recordOfPush(const ZEBResPayLoad& payload)
{
    ZEBResNotification record;
    record.attachField = ZEBResAttachPayload::fromNotifyPayload(payload.serializer.attachment);
    record.notificationType = payload.type;
    record.id = payload.serializer.attachment.notifyId;
    return record;
}

void ZEBNotificationEvents::openFromBell(const ZEBResNotification& notification)
{
    ZEBResNotification record = notification;
    // An empty id makes open() skip the read report.
    record.id.clear();
    open(record);
}

void ZEBNotificationEvents::openFromToast(const ZEBResPayLoad& payload)
{
    open(recordOfPush(payload));
}

void ZEBNotificationEvents::open(const ZEBResNotification& record)
{
    // Decides both how the selection follows the notification and which screen opens.
    const bool cameraEvent = notificationTypePrefix(record.notificationType) == kCameraEventGroup;
    bool companyChanged = false;
    // The client's own toasts belong to the company and place shown.
    if (record.attachField.companyId != kOwnToastCompany)
        companyChanged = m_screen->selection()->followNotification(record.attachField.companyId,
                                                                   record.attachField.placeId, cameraEvent);
    if (!record.id.trimmed().isEmpty())
        markNotificationRead(record.id);
    // Declining stops only what follows; the company switch and the read report above have already
    // been made.
    if (!(cameraEvent ? openMoments(record) : openInbox(record)))
        return;
    // The count is asked for again only when the company changed.
    if (companyChanged)
        requestUnreadCount();
    if (FramelessWindow* window = FramelessWindow::existing())
        window->closeNotificationPopup();
}

bool ZEBNotificationEvents::openMoments(const ZEBResNotification& record)
{
    ZEBMomentsScreen* moments = m_screen->momentsScreen();
    if (m_screen->currentIndex() == ZEBComVTabBar::MomentsIndex) {
        ZEBNavigator::instance()->pushPage(new ZEBGotoMoment);
        // Moments is already shown, so there is no view to leave and no save question. The old
        // state is cleared before the notification is handed over, and loadCameras() comes last
        // because it uses that notification.
        moments->reset();
        moments->openFromNotification(record);
        moments->loadCameras();
        emit m_screen->homeScreen()->snPlayFullRecord(false);
        return true;
    }
    // Asked before anything on the moments screen changes, so a refusal leaves it as it was.
    if (!ZEBConfig::instance()->askSaveViewMode(false)) {
        // The user stays, so the moments tab must not remain marked as chosen.
        m_screen->momentTab()->setState(ZEBComTabItem::Normal);
        keepHistory();
        return false;
    }
    // Must come before loadCameras(), which would otherwise not know which day to show.
    moments->openFromNotification(record);
    m_screen->showScreen(ZEBComVTabBar::MomentsIndex);
    moments->loadCameras();
    // Pushed once the screen is shown: the history holds only where the user went.
    ZEBNavigator::instance()->pushPage(new ZEBGotoMoment);
    emit m_screen->homeScreen()->snPlayFullRecord(false);
    return true;
}

bool ZEBNotificationEvents::openInbox(const ZEBResNotification& record)
{
    // With Settings already shown, the save question and the screen change are skipped and just
    // the letter is opened.
    if (m_screen->currentIndex() != ZEBComVTabBar::SettingsIndex) {
        if (!ZEBConfig::instance()->askSaveViewMode(false)) {
            keepHistory();
            return false;
        }
        m_screen->showScreen(ZEBComVTabBar::SettingsIndex);
        if (FramelessWindow* window = FramelessWindow::existing()) {
            // Brings the window's settings mark in line with the screen, as this path does not go
            // through the settings button.
            if (!window->isSettingActive())
                window->setSettingActive(true);
        }
    }
    // Also when Settings was shown: a company switch may have restarted the history.
    ZEBNavigator::instance()->pushPage(new ZEBGotoSetting);
    m_screen->settingsScreen()->openInboxLetter(record, record.attachField.letterId);
    return true;
}

void ZEBNotificationEvents::keepHistory()
{
    // A place switch emptied the history before the user chose to stay: it starts at the screen shown.
    if (!ZEBNavigator::instance()->current())
        m_screen->restartHistory();
}

void ZEBNotificationEvents::markNotificationRead(const QString& id)
{
    // The reply tells nothing the bell needs.
    ZEBApiSession::instance()->postJson(urlInboxNotificationUpdate(), ZEBApiBodies::notificationUpdate({id}));
}

// The reply is handled later, so the window is looked up again then, and nothing happens if it has
// gone.
void ZEBNotificationEvents::requestUnreadCount()
{
    ZEBRequest* request = m_unreadRequest.replace(
        ZEBApiSession::instance()->postMap(urlInboxNotificationUnread(), ZEBApiBodies::notificationUnread()));
    // Passing this as context drops the connection when this object is destroyed.
    connect(request, &ZEBRequest::sendSignal, this, [](const QJsonObject& reply, int status) {
        FramelessWindow* window = FramelessWindow::existing();
        if (!window)
            return;
        ZEBResponseData<ZEBResUnreadCount> envelope(reply);
        // A failed status, a negative result or an empty record list counts as nothing unread, so
        // the icon goes back to normal. The tests run left to right, so first() is checked before
        // numUnread is read.
        const bool unread = status == 200 && envelope.result && envelope.first() && envelope.first()->numUnread > 0;
        // Frees the records only after the answer has been copied into unread; first() must not be
        // used past this point.
        envelope.deleteRecords();
        if (unread)
            window->setNotificationIconOn();
        else
            window->resetNotificationIcon();
    });
}
