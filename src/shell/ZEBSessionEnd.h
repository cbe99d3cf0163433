#pragma once

#include "ZEBLatestRequest.h"

#include <QObject>
#include <QPointer>

#include "ZEBDialog.h"

class FramelessWindow;

// The ways a session ends from the main window: the exit of a session whose login is not remembered
// (the exit dialog, then a sign-out), the user's sign-out (the logout dialog, then the way back to the
// login page) and the restart after the service refused the stored session. All of them wait for a
// local recording that runs, or whose stop is under way, to be kept first. A sign-out without an
// answer ends through the REST time-out like a failed one: the block mask goes and the question comes
// back, so the user is never trapped.
class ZEBSessionEnd : public QObject
{
    Q_OBJECT
public:
    explicit ZEBSessionEnd(FramelessWindow* window);

    // The close event's decision: true when the window may close now; otherwise the close is ignored and
    // the exit goes on here (dialog, sign-out, or waiting for the recording).
    bool allowClose();
    void logout();
    // The service refused the stored session (its login is cleared already): the program starts anew
    // through the shell's relaunch hook, once a running or stopping recording has been kept. One restart, however
    // many replies are refused meanwhile.
    void restartProgram();
    bool isRestartWaiting() const { return m_restartWaiting; }
    static void relaunch();

    // The question being asked (exit or logout), for tests.
    ZEBDialog* openDialog() const { return m_dialog; }
    bool isSigningOut() const { return m_request.isPending(); }

signals:
    void dialogShown(ZEBDialog* dialog);

private:
    enum class Ask { Exit, Logout };
    // True when the user accepted.
    bool ask(Ask which);
    void askExit();
    void signOut(bool forExit);
    void onExitReply(int status, bool result);
    void onLogoutReply(int status, bool result);

    FramelessWindow* m_window;
    ZEBLatestRequest m_request;
    QPointer<ZEBDialog> m_dialog;
    bool m_exitQueued = false;
    bool m_restartWaiting = false;
};
