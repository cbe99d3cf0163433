#include "ZEBSessionEnd.h"

#include "FramelessWindow.h"
#include "ZEBApiSession.h"
#include "ZEBApiUrls.h"
#include "ZEBConfig.h"
#include "ZEBDialog.h"
#include "ZEBMachineIdentity.h"
#include "ZEBSessionReset.h"
#include "ZEBSettingsStore.h"
#include "ZEBShellHooks.h"
#include "ZEBTranslator.h"

#include <QTimer>

namespace {
QString text(int category, const char* key)
{
    return ZEBTranslator::instance()->translate(category, QLatin1String(key));
}
} // namespace

ZEBSessionEnd::ZEBSessionEnd(FramelessWindow* window)
    : QObject(window)
    , m_window(window)
{
}

bool ZEBSessionEnd::ask(Ask which)
{
    const bool exit = which == Ask::Exit;
    auto* dialog = new ZEBDialog(2, QStringLiteral("Title"), QStringLiteral("Description"), QStringLiteral("OK"),
                                 QStringLiteral("Cancel"));
    dialog->setTitle(text(ZEBTranslator::Title, exit ? "dgl_lbl_exit_app" : "dgl_lbl_logout"));
    dialog->setDescription(text(ZEBTranslator::Title, exit ? "dgl_cont_exit_app" : "dgl_cont_logout"));
    dialog->setAcceptText(text(ZEBTranslator::Common, exit ? "btn_exit" : "btn_yes"));
    dialog->setRejectText(text(ZEBTranslator::Common, "btn_cancel"));
    m_dialog = dialog;
    QTimer::singleShot(0, this, [this, dialog]() {
        if (m_dialog == dialog)
            emit dialogShown(dialog);
    });
    const int result = dialog->exec();
    delete dialog;
    return result == ZEBDialog::Accepted;
}

bool ZEBSessionEnd::allowClose()
{
    ZEBSettingsStore* settings = ZEBSettingsStore::instance();
    const bool remember = settings->boolValue(settings->keyRememberMe(), false);
    const QString token = settings->stringValue(settings->keyToken(), QString());
    if (!remember && !token.isEmpty() && m_window->isLoggedInLayout()) {
        FramelessWindow::closeTitlePopups();
        // Asked outside the close event; one question or sign-out at a time.
        if (!m_dialog && !m_request.isPending() && !m_exitQueued) {
            m_exitQueued = true;
            QTimer::singleShot(0, this, &ZEBSessionEnd::askExit);
        }
        return false;
    }
    if (ZEBConfig::instance()->stopRecordingForSessionEnd(ZEBConfig::StopByExit)) {
        // Closed again by the camera process once the recording is saved.
        m_window->slShowBlockMask();
        return false;
    }
    if (m_restartWaiting) {
        // The recording the restart waited for is kept: the camera process closed the window.
        m_restartWaiting = false;
        relaunch();
    }
    return true;
}

void ZEBSessionEnd::restartProgram()
{
    if (m_restartWaiting)
        return;
    // Stopped as for an exit: no toast, and the camera process closes the window once it is kept.
    if (ZEBConfig::instance()->stopRecordingForSessionEnd(ZEBConfig::StopByExit)) {
        m_restartWaiting = true;
        m_window->slShowBlockMask();
        return;
    }
    relaunch();
}

void ZEBSessionEnd::relaunch()
{
    if (const auto& relaunchProgram = ZEBShellHooks::instance().relaunchProgram)
        relaunchProgram();
}

void ZEBSessionEnd::askExit()
{
    m_exitQueued = false;
    if (ask(Ask::Exit))
        signOut(true);
}

void ZEBSessionEnd::logout()
{
    if (m_request.isPending() || m_dialog)
        return;
    if (!ZEBConfig::instance()->askSaveViewMode(false))
        return;
    FramelessWindow::closeTitlePopups(); // the account menu among them
    if (!ask(Ask::Logout))
        return;
    m_window->slShowBlockMask();
    signOut(false);
}

void ZEBSessionEnd::signOut(bool forExit)
{
    const QString id = machineId();
    ZEBRequest* request = m_request.replace(
        ZEBApiSession::instance()->postMap(urlSignOut(), {{QStringLiteral("device_token"), id}, {QStringLiteral("imei"), id}}));
    // Every REST call ends (a reply, an error or the time-out with status 0), so this always runs.
    connect(request, &ZEBRequest::sendSignal, this, [this, forExit](const QJsonObject& reply, int status) {
        m_request.drop(); // answered: a question asked again may send anew
        const bool result = reply.value(QLatin1String("result")).toBool(false);
        if (forExit)
            onExitReply(status, result);
        else
            onLogoutReply(status, result);
    });
}

void ZEBSessionEnd::onExitReply(int status, bool result)
{
    if (status == 200 && result) {
        clearSavedLogin();
        if (ZEBConfig::instance()->stopRecordingForSessionEnd(ZEBConfig::StopByExit))
            m_window->slShowBlockMask();
        else
            m_window->close();
    } else if (status != 200) {
        m_window->close(); // asks again
    }
}

void ZEBSessionEnd::onLogoutReply(int status, bool result)
{
    if (status == 200 && result) {
        // With a recording running the mask stays until the camera process has kept it.
        m_window->backToLogin();
        return;
    }
    m_window->slHideBlockMask();
    if (status != 200)
        QTimer::singleShot(0, this, &ZEBSessionEnd::logout); // asks again
}
