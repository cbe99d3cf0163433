/*
 * Ends a session in separate steps: forget the login, reset the singletons, hide the download bar.
 * User interface work goes through optional hooks, and a step whose hook is unset skips it.
 */
#include "ZEBSessionReset.h"

#include "ZEBApiHooks.h"
#include "ZEBApiSession.h"
#include "ZEBApiTimings.h"
#include "ZEBSettingsStore.h"

#include <QTimer>

void clearSavedLogin()
{
    ZEBSettingsStore* store = ZEBSettingsStore::instance();
    store->setString(QStringLiteral("TOKEN"), QString());
    store->setString(QStringLiteral("PHONE"), QString());
    store->setBool(QStringLiteral("REMEMBER_ME"), false);
    // The running session holds its own token and licence, so clearing the store alone would leave
    // them in use.
    ZEBApiSession::instance()->setToken(QString());
    ZEBApiSession::instance()->setLicense(QString());
    if (const auto& clearUi = ZEBApiHooks::instance().clearSessionUi)
        clearUi();
}

void resetSessionSingletons(QObject* context, std::function<void()> then)
{
    if (const auto& reset = ZEBApiHooks::instance().resetSessionSingletons)
        reset();
    // The reset above has already run; an empty callback only means there is nothing to schedule.
    if (!then)
        return;
    const int delay = ZEBApiTimings::sessionResetDelayMs();
    // With a context, Qt drops the callback if that object is destroyed before the delay ends;
    // without one, nothing ties it to an object's lifetime.
    if (context)
        QTimer::singleShot(delay, context, std::move(then));
    else
        QTimer::singleShot(delay, std::move(then));
}

void hideFullRecordDownloadBar()
{
    if (const auto& hide = ZEBApiHooks::instance().hideDownloadBar)
        hide();
}
