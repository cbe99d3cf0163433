#pragma once

#include "ZEBLatestRequest.h"
#include "ZEBResNotification.h"

#include <QObject>

class ZEBComVTabBar;
class ZEBResPayLoad;

// Notifications for the main tab screen: one clicked in the bell list or on a push toast is opened
// (its company and place chosen, then Moments for a camera event or the inbox otherwise), a push is
// reported read, and the bell shows whether anything is unread.
class ZEBNotificationEvents : public QObject
{
    Q_OBJECT
public:
    // The company id of the toasts the client raises for its own captures and recordings.
    static const QString kOwnToastCompany;

    explicit ZEBNotificationEvents(ZEBComVTabBar* screen);

    // The record a push toast stands for: its attachment, type and notification id.
    static ZEBResNotification recordOfPush(const ZEBResPayLoad& payload);

    // record: the attachment, the type code and the id to report read (empty: nothing to report).
    void open(const ZEBResNotification& record);
    void markNotificationRead(const QString& id);
    // The bell lights when the service counts an unread notification, else goes back to normal.
    void requestUnreadCount();

public slots:
    // A row of the bell list (the list reported it read itself).
    void openFromBell(const ZEBResNotification& notification);
    void openFromToast(const ZEBResPayLoad& payload);

private:
    // False when the user kept the screen shown (the save question was declined).
    bool openMoments(const ZEBResNotification& record);
    bool openInbox(const ZEBResNotification& record);
    void keepHistory();

    ZEBComVTabBar* m_screen;
    ZEBLatestRequest m_unreadRequest;
};
