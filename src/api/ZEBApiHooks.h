#pragma once

#include <QJsonObject>
#include <QString>

#include <functional>

// What the service core needs of the modules above it. The shell and the program register these at
// start-up; tests register stand-ins. An unset hook does nothing (getters give the empty text).
struct ZEBApiHooks
{
    // A reply with code_status 1445 or 1447 goes here instead of to its caller (the main window's
    // API-error relay).
    std::function<void(int code, const QJsonObject& reply)> apiError;
    // UI state read by the session headers and the per-user helpers.
    std::function<QString()> currentPlaceId;
    std::function<QString()> userPhone;
    std::function<void(const QString& id)> setCurrentViewModeId;
    // The UI part of forgetting the saved login: current place and view mode emptied, company and place
    // pop-ups marked with the empty selection.
    std::function<void()> clearSessionUi;
    // Forgets the session-scoped singletons (pop-ups, account menu, UI state, motion list).
    std::function<void()> resetSessionSingletons;
    std::function<void()> hideDownloadBar;
    // The service refused the stored session: starts the program anew and quits this instance (once a
    // running recording is kept). Called after the cleared login is synced to disk.
    std::function<void()> restartProgram;
    // The main window shows the signed-in layout (the socket details are asked again after a failure).
    std::function<bool()> isLoggedIn;

    // The userPhone hook's answer; the empty text while it is unset.
    QString currentUserPhone() const;

    static ZEBApiHooks& instance();
};
