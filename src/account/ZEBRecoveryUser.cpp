/*
 * Takes a phone number, asks the service to start a password reset and, on success, fills in the
 * login info and signals the move to the next page. Continue is governed by two things: the length
 * of the text and whether a request is running. A click sets the page busy and hands the request
 * to m_cycle, whose callback brings the answer to onReply(); there the page is freed again before
 * the answer is judged.
 */
#include "ZEBRecoveryUser.h"

#include "ZEBAccountTexts.h"
#include "ZEBApiBodies.h"
#include "ZEBApiSession.h"
#include "ZEBApiUrls.h"
#include "ZEBButton.h"
#include "ZEBInputText.h"
#include "ZEBLoginRequestCycle.h"
#include "ZEBMachineIdentity.h"
#include "ZEBResLogin.h"
#include "ZEBResourcePaths.h"
#include "ZEBResponseData.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {
// Counts characters of the field's text: 8 leave Continue disabled, 9 enable it. Nothing here
// checks that they are digits.
constexpr int kPhoneMinLength = 9;
}

ZEBRecoveryUser::ZEBRecoveryUser(QWidget* parent)
    : ZEBLoginPageBase(parent)
{
    setObjectName(QStringLiteral("ZEBRecoveryUser"));
    // The widgets must exist before initConnections() connects them. Focus comes last, so the
    // focus handler is already connected by then.
    buildUi();
    initConnections();
    m_phone->setFocus();
}

void ZEBRecoveryUser::buildUi()
{
    buildFrame(ZEBAccountTexts::user(QStringLiteral("ttl_reset-password")),
               ZEBAccountTexts::user(QStringLiteral("lbl_sub-reset-password")), kStretch);
    m_subtitle->setWordWrap(true);
    m_phone = new ZEBInputText(ZEBInputText::Phone, QString(), m_content);
    m_phone->setObjectName(QStringLiteral("phoneInput"));
    setFirstFocus(m_phone);
    m_continueButton = new ZEBButton(ZEBAccountTexts::user(QStringLiteral("btn_continue")), ZEBButton::primary, 0,
                                     m_content);
    m_continueButton->setObjectName(QStringLiteral("continueButton"));
    m_continueButton->setEnabled(false);
    m_backRow = new QWidget(m_content);
    auto* backLayout = new QHBoxLayout(m_backRow);
    backLayout->setContentsMargins(0, 0, 0, 0);
    m_backButton = makeTextLink(ZEBAccountTexts::user(QStringLiteral("btn_back-to-login")), QStringLiteral("backButton"),
                                m_backRow);
    backLayout->addWidget(m_backButton);

    m_contentLayout->addWidget(m_phone);
    m_contentLayout->addSpacing(32);
    m_contentLayout->addWidget(m_continueButton);
    m_contentLayout->addSpacing(32);
    m_contentLayout->addWidget(m_backRow);
}

void ZEBRecoveryUser::initConnections()
{
    connect(m_phone, &QLineEdit::textChanged, this, &ZEBRecoveryUser::phoneChanged);
    connect(m_continueButton, &QPushButton::clicked, this, &ZEBRecoveryUser::continueRecoveryUser);
    // The name is shared by this slot without arguments and a signal that takes a number; the cast
    // picks the slot.
    connect(m_backButton, &QPushButton::clicked, this,
            static_cast<void (ZEBRecoveryUser::*)()>(&ZEBRecoveryUser::changeToUserLoginByPW));
    connect(m_phone, &ZEBInputText::focused, this, &ZEBRecoveryUser::controlFocus);
}

void ZEBRecoveryUser::phoneChanged(const QString& text)
{
    m_phoneText = text;
    m_continueButton->setEnabled(m_phoneText.size() >= kPhoneMinLength);
}

void ZEBRecoveryUser::controlFocus()
{
    // Returning to the field dismisses the last message. The busy test keeps Continue disabled
    // while a request is running, even if the number is long enough.
    m_cycle->hideBanner();
    if (m_phoneText.size() < kPhoneMinLength)
        m_continueButton->setEnabled(false);
    else if (!m_busy)
        m_continueButton->setEnabled(true);
}

void ZEBRecoveryUser::setBusy(bool busy)
{
    m_busy = busy;
    if (busy) {
        m_phone->setEnabled(false);
        m_continueButton->setEnabled(false);
        return;
    }
    // Focus is dropped so that the next click into the phone field is a new focus event, which
    // lets controlFocus() enable Continue again for an unchanged number.
    dropFocus();
    m_phone->setEnabled(true);
    // Continue comes back through an edit or a focus on the phone field.
    m_continueButton->setEnabled(false);
}

void ZEBRecoveryUser::continueRecoveryUser()
{
    if (m_busy)
        return;
    // Set before the request is created, so a second click meets the guard above and cannot start
    // another one.
    setBusy(true);

    // Both values are captured by copy in the callback, because the answer arrives after this
    // method has returned.
    const QString imei = machineId();
    const QString deviceName = hostName();
    ZEBRequest* request =
        ZEBApiSession::instance()->postMap(urlPasswordForgot(), ZEBApiBodies::passwordForgot(m_phoneText));
    m_cycle->start(request, [this, imei, deviceName](const QJsonObject& obj) { onReply(obj, imei, deviceName); });
}

void ZEBRecoveryUser::onReply(const QJsonObject& obj, const QString& imei, const QString& deviceName)
{
    ZEBResponseData<ZEBResPhone> envelope(obj);
    setBusy(false);
    const ZEBResPhone* record = envelope.first();
    // Three cases fail: the service refuses, it sends no record, or the record has an empty id.
    // The first shows the service's own message, the other two the text for an incomplete reply.
    // The null test must stand before the id is read.
    if (!envelope.result || !record || record->id.isEmpty()) {
        const QString message = envelope.result ? ZEBAccountTexts::incompleteReply() : envelope.message;
        envelope.deleteRecords();
        m_cycle->stopProgress();
        m_cycle->showMessage(message);
        return;
    }
    m_cycle->finishProgress();
    // The record belongs to the envelope, so its values are passed on before deleteRecords() and
    // the pointer is not used after it.
    m_loginInfo.setPhoneNumber(record->phoneNumber);
    m_loginInfo.setImei(imei);
    // The machine id serves as the device token too.
    m_loginInfo.setDeviceToken(imei);
    m_loginInfo.setUserId(record->id);
    m_loginInfo.setRememberMe(false);
    m_loginInfo.setDeviceName(deviceName);
    // No password is known at this step, so any earlier one is cleared.
    m_loginInfo.setPassword(QString());
    envelope.deleteRecords();
    // The container deletes this page in reply: nothing of it is used after the signal.
    emit changeToOTPPage(1);
}

void ZEBRecoveryUser::changeToUserLoginByPW()
{
    // The cycle is cancelled before the signal, so leaving the page does not wait for a running
    // request.
    m_cycle->cancel();
    emit changeToUserLoginByPW(0);
}
