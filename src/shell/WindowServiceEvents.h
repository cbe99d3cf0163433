#pragma once

#include <QObject>
#include <QPointer>

class FramelessWindow;
class JVSystemNotice;
class ZEBResPayLoad;

// What the service tells the main window besides the screens' own replies: the REST client's hooks
// (lost access relayed to the window, the UI state the client reads) and the channel's pushed
// notifications, permission messages and in-app notices. Lives as long as the window.
class WindowServiceEvents : public QObject
{
    Q_OBJECT
public:
    explicit WindowServiceEvents(FramelessWindow* window);

    // Home reload for company changes, a toast and the bell for the toast groups.
    void onPushNotification(const ZEBResPayLoad& payload);
    // The in-app notice on screen, if any.
    JVSystemNotice* openNotice() const;

private:
    void registerApiHooks();
    void connectSocket();

    FramelessWindow* m_window;
    // At most one notice is open: the service's in-app messages come one by one, each open until answered.
    QPointer<JVSystemNotice> m_notice;
};
