#pragma once

#include <QObject>

class FramelessWindow;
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

private:
    void registerApiHooks();
    void connectSocket();

    FramelessWindow* m_window;
};
