/*
 * Runs the phone-and-password form and its one sign-in request. Edits are copied into m_phoneText
 * and m_passwordText, whose lengths decide whether the login button may be used. login() encrypts
 * the password, posts the form and lets m_cycle hand the reply to onReply(). That either shows a
 * message and leaves the user on the form, or fills m_loginInfo and emits changeOTPPage. m_busy is
 * set before the request goes out and cleared in onReply() on both paths.
 */
#include "ZEBUserLogin.h"

#include "ZEBAccountTexts.h"
#include "ZEBApiBodies.h"
#include "ZEBApiSession.h"
#include "ZEBApiUrls.h"
#include "ZEBButton.h"
#include "ZEBCheckBox.h"
#include "ZEBCrypto.h"
#include "ZEBInputText.h"
#include "ZEBInstallSettings.h"
#include "ZEBLoginRequestCycle.h"
#include "ZEBMachineIdentity.h"
#include "ZEBResLogin.h"
#include "ZEBResourcePaths.h"
#include "ZEBResponseData.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {
// Both limits count characters as typed, spaces and signs included; whether the phone consists of
// digits is not checked.
constexpr int kPhoneMinLength = 9;
constexpr int kPasswordMinLength = 6;
} // namespace

// buildUi() must run first, since initConnections() connects the widgets it creates. Both are
// virtual, but called from a constructor they run this class's versions, not those of a class
// derived from it.
ZEBUserLogin::ZEBUserLogin(QWidget* parent)
    : ZEBLoginPageBase(parent)
{
    setObjectName(QStringLiteral("ZEBUserLogin"));
    buildUi();
    initConnections();
}

void ZEBUserLogin::buildUi()
{
    buildFrame(ZEBAccountTexts::user(QStringLiteral("ttl_login")),
               ZEBAccountTexts::user(QStringLiteral("lbl_using-KLV-account")), kStretch);
    m_phone = new ZEBInputText(ZEBInputText::Phone, QString(), m_content);
    m_phone->setObjectName(QStringLiteral("phoneInput"));
    setFirstFocus(m_phone);
    m_password = new ZEBInputText(ZEBInputText::Password, QString(), m_content);
    m_password->setObjectName(QStringLiteral("passwordInput"));
    m_loginButton = new ZEBButton(ZEBAccountTexts::user(QStringLiteral("btn_login")), ZEBButton::primary, 0, m_content);
    m_loginButton->setObjectName(QStringLiteral("loginButton"));
    m_loginButton->setEnabled(false);

    m_optionRow = new QWidget(m_content);
    m_optionLayout = new QHBoxLayout(m_optionRow);
    m_optionLayout->setContentsMargins(0, 0, 0, 0);
    m_optionLayout->setSpacing(0);
    m_keepLoginBox = new ZEBCheckBox(m_optionRow);
    m_keepLoginBox->setObjectName(QStringLiteral("keepLoginBox"));
    m_keepLoginLabel = new QLabel(ZEBAccountTexts::user(QStringLiteral("lbl_keep-login")), m_optionRow);
    m_keepLoginLabel->setWordWrap(false);
    m_keepLoginLabel->setStyleSheet(QString());
    addWidgetClass(m_keepLoginLabel, QStringLiteral("checkboxLabel"));
    m_forgotButton = makeTextLink(ZEBAccountTexts::user(QStringLiteral("btn_forgot-password")),
                                  QStringLiteral("forgotPasswordButton"), m_optionRow);
    m_optionLayout->addWidget(m_keepLoginBox);
    // The stretch of 1 gives the label all spare width, which keeps the forgot-password link at
    // the right edge.
    m_optionLayout->addWidget(m_keepLoginLabel, 1);
    m_optionLayout->addWidget(m_forgotButton, 0, Qt::AlignRight | Qt::AlignVCenter);

    m_contentLayout->addWidget(m_phone);
    m_contentLayout->addSpacing(16);
    m_contentLayout->addWidget(m_password);
    m_contentLayout->addSpacing(16);
    m_contentLayout->addWidget(m_optionRow);
    m_contentLayout->addSpacing(32);
    m_contentLayout->addWidget(m_loginButton);
}

void ZEBUserLogin::initConnections()
{
    connect(m_phone, &QLineEdit::textChanged, this, &ZEBUserLogin::phoneChanged);
    connect(m_password, &QLineEdit::textChanged, this, &ZEBUserLogin::passwordChanged);
    connect(m_loginButton, &QPushButton::clicked, this, &ZEBUserLogin::login);
    connect(m_keepLoginBox, &ZEBCheckBox::clicked, this, &ZEBUserLogin::setLoginHome);
    // changeToRecoveryUserPage names both a signal taking an int and a slot without arguments; the
    // cast picks the slot, since the bare name would be ambiguous.
    connect(m_forgotButton, &QPushButton::clicked, this,
            static_cast<void (ZEBUserLogin::*)()>(&ZEBUserLogin::changeToRecoveryUserPage));
    connect(m_phone, &ZEBInputText::focused, this, &ZEBUserLogin::controlFocus);
    connect(m_password, &ZEBInputText::focused, this, &ZEBUserLogin::controlFocus);
    connect(m_keepLoginBox, &ZEBCheckBox::focused, this, &ZEBUserLogin::controlFocus);
}

bool ZEBUserLogin::ruleHolds() const
{
    // Both limits are inclusive: 9 and 6 characters pass, while 10 and 5 fail because of the
    // password.
    return m_phoneText.size() >= kPhoneMinLength && m_passwordText.size() >= kPasswordMinLength;
}

void ZEBUserLogin::phoneChanged(const QString& text)
{
    m_phoneText = text;
    m_loginButton->setEnabled(ruleHolds());
}

void ZEBUserLogin::passwordChanged(const QString& text)
{
    m_passwordText = text;
    m_loginButton->setEnabled(ruleHolds());
}

// Focusing a field is enough to get the login button back after a failed request: setBusy(false)
// leaves it off, and the texts, still long enough, turn it on here. During a request the button
// keeps its state.
void ZEBUserLogin::controlFocus()
{
    m_cycle->hideBanner();
    if (!ruleHolds())
        m_loginButton->setEnabled(false);
    else if (!m_busy)
        m_loginButton->setEnabled(true);
}

// The flag is flipped, not read from the box, so the two agree only while each change of the box
// brings exactly one clicked signal.
void ZEBUserLogin::setLoginHome()
{
    m_keepLogin = !m_keepLogin;
}

void ZEBUserLogin::changeToRecoveryUserPage()
{
    emit changeToRecoveryUserPage(2);
}

void ZEBUserLogin::setBusy(bool busy)
{
    m_busy = busy;
    dropFocus();
    // The inputs follow the busy flag, so the texts cannot be edited while a request is on its
    // way.
    m_phone->setEnabled(!busy);
    m_password->setEnabled(!busy);
    m_keepLoginBox->setEnabled(!busy);
    // Once a request ends the user re-enables login by touching or editing a field.
    m_loginButton->setEnabled(false);
}

void ZEBUserLogin::login()
{
    // login() is a public slot, so a call can also come from elsewhere than the button; a second
    // one during a request is dropped here.
    if (m_busy)
        return;
    setBusy(true);

    QString password;
    ZEBCrypto::instance()->encrypt(m_passwordText, ZEBInstallSettings::passphrase(), password);
    // The record carries the machine's identity as the body sends it.
    const QString imei = machineId();
    const QString deviceName = hostName();
    ZEBRequest* request = ZEBApiSession::instance()->postMap(urlSignIn(), ZEBApiBodies::signIn(m_phoneText, password));
    // The reply arrives after login() has returned, so the texts are captured by value. The record
    // then holds exactly the password and identity read for this request.
    m_cycle->start(request, [this, password, imei, deviceName](const QJsonObject& obj) {
        onReply(obj, password, imei, deviceName);
    });
}

void ZEBUserLogin::onReply(const QJsonObject& obj, const QString& password, const QString& imei,
                           const QString& deviceName)
{
    ZEBResponseData<ZEBResPhone> envelope(obj);
    // The record belongs to the envelope: the pointer is valid only until deleteRecords(), so its
    // fields are copied out before that call on the success path.
    const ZEBResPhone* record = envelope.first();
    // The code page cannot validate without the id the service gives with the code.
    const bool usable = envelope.result && record && !record->id.isEmpty();
    if (!usable) {
        // A refused request shows the service's own message. An accepted one without a record or
        // with an empty id has no error to show, so a fixed text is used.
        const QString message = envelope.result ? ZEBAccountTexts::incompleteReply() : envelope.message;
        envelope.deleteRecords();
        setBusy(false);
        m_cycle->stopProgress();
        m_cycle->showMessage(message);
        return;
    }
    m_cycle->finishProgress();
    setBusy(false);
    m_loginInfo.setPhoneNumber(record->phoneNumber);
    m_loginInfo.setImei(imei);
    // The machine id serves as imei and device token alike, just as ZEBApiBodies::signIn() sends
    // it under both keys.
    m_loginInfo.setDeviceToken(imei);
    m_loginInfo.setUserId(record->id);
    m_loginInfo.setRememberMe(m_keepLogin);
    m_loginInfo.setDeviceName(deviceName);
    // This is the encrypted text that was posted, not what the user typed.
    m_loginInfo.setPassword(password);
    envelope.deleteRecords();
    // The container deletes this page in reply: nothing of it is used after the signal.
    emit changeOTPPage(1);
}
