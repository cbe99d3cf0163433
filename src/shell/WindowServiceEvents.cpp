/*
 * Connects the service's REST client and its socket channel to the main window. The constructor
 * fills in the client's callbacks, which read UI state or pass an API error to the window, and
 * then connects the socket's signals. Pushed notifications are sorted by type number, while an
 * in-app notice opens a dialog whose answer goes back over the socket. m_notice keeps a second
 * notice from opening over the first.
 */
#include "WindowServiceEvents.h"

#include "FramelessWindow.h"
#include "JVSystemNotice.h"
#include "ZEBDialog.h"
#include "ZEBApiHooks.h"
#include "ZEBConfig.h"
#include "ZEBNotificationGroups.h"
#include "ZEBNotificationSystem.h"
#include "ZEBResPayLoad.h"
#include "ZEBSocketV2.h"

WindowServiceEvents::WindowServiceEvents(FramelessWindow* window)
    : QObject(window)
    , m_window(window)
{
    registerApiHooks();
    connectSocket();
}

// What the REST client reads of the UI state, and where it raises lost access.
void WindowServiceEvents::registerApiHooks()
{
    ZEBApiHooks& api = ZEBApiHooks::instance();
    api.apiError = [](int code, const QJsonObject& json) {
        // The hooks sit in a singleton and capture nothing: the window is looked up at each call,
        // so a late error is dropped when there is none.
        if (FramelessWindow* window = FramelessWindow::existing())
            window->relayApiError(code, json);
    };
    api.currentPlaceId = []() { return ZEBConfig::instance()->currentPlaceId(); };
    api.userPhone = []() { return ZEBConfig::instance()->userPhone(); };
    api.setCurrentViewModeId = [](const QString& id) { ZEBConfig::instance()->setCurrentViewModeId(id); };
    api.isLoggedIn = []() {
        FramelessWindow* window = FramelessWindow::existing();
        return window && window->isLoggedInLayout();
    };
}

// The channel's events for the whole application.
void WindowServiceEvents::connectSocket()
{
    ZEBSocketV2* socket = ZEBSocketV2::instance();
    connect(socket, &ZEBSocketV2::snPushNotification, this, &WindowServiceEvents::onPushNotification);
    connect(socket, &ZEBSocketV2::snPermissionDenied, m_window, &FramelessWindow::sn_permission_denied);
    connect(socket, &ZEBSocketV2::snNoticeInApp, this, [this](const ZEBSocBase& item) {
        // A notice while one is open is left unanswered: the service still counts it unread.
        if (openNotice())
            return;
        // Copied, since the answer is given long after the signal's item reference has ended.
        const QString id = item.messageId();
        auto answer = [id](bool read) {
            if (ZEBSocketV2* channel = ZEBSocketV2::instance())
                channel->verify_message(id, read);
        };
        auto* notice = new JVSystemNotice(item.titleVi(), item.contentVi(), QStringLiteral("Đã hiểu"),
                                          [answer]() { answer(true); }, [answer]() { answer(false); });
        // Once the notice is deleted, the QPointer m_notice becomes null by itself.
        connect(notice, &JVSystemNotice::done, notice, &QObject::deleteLater);
        m_notice = notice;
        notice->show();
    });
}

JVSystemNotice* WindowServiceEvents::openNotice() const
{
    // A notice whose dialog is already hidden but not yet deleted does not count as open, so it
    // blocks no new one.
    return m_notice && m_notice->dialog() && m_notice->dialog()->isVisible() ? m_notice.data() : nullptr;
}

void WindowServiceEvents::onPushNotification(const ZEBResPayLoad& payload)
{
    const int type = payload.type;
    // Handled before the layout test below, so the company list is marked stale even while the
    // login layout is shown.
    if (type == 102 || type == 1021 || type == 1023) {
        ZEBConfig* ui = ZEBConfig::instance();
        if (!ui->isCompanyListStale())
            ui->setCompanyListStale(true);
        if (payload.serializer.attachment.placeId == ui->currentPlaceId())
            emit m_window->sn_home_reload();
    }
    if (!m_window->isLoggedInLayout() || !isNotificationTypeGroup1(type))
        return;
    ZEBNotificationSystem::instance()->showPushNotification(payload, 5);
    ZEBTitlePopups* popups = m_window->titlePopups();
    // The icon is left alone when the notification list is already open.
    if (!popups->isNotificationOpen())
        popups->setNotificationIconOn();
}
