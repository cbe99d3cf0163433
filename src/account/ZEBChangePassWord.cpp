/*
 * Takes a new password twice, checks it locally, then sends it encrypted under the recovery token
 * carried in the login info. Edits and focus changes decide whether save is enabled; a click runs
 * changePW(), which either refuses with a banner or hands the request to the shared cycle. The
 * cycle's reply lands in onReply(), which stores the session and announces the sign-in, or unlocks
 * the page with a message. The busy flag spans the time from click to refusal and keeps a second
 * request from starting.
 */
#include "ZEBChangePassWord.h"

#include "ZEBAccountTexts.h"
#include "ZEBApiBodies.h"
#include "ZEBApiSession.h"
#include "ZEBApiUrls.h"
#include "ZEBButton.h"
#include "ZEBConfig.h"
#include "ZEBCrypto.h"
#include "ZEBInputText.h"
#include "ZEBInstallSettings.h"
#include "ZEBLoginRequestCycle.h"
#include "ZEBPasswordRules.h"
#include "ZEBResLogin.h"
#include "ZEBResourcePaths.h"
#include "ZEBResponseData.h"
#include "ZEBSettingsStore.h"

#include <QLabel>
#include <QVBoxLayout>

// The info is moved into the page, which later takes the token, phone number and remember-me
// choice from its own copy.
ZEBChangePassWord::ZEBChangePassWord(ZEBLoginInfo info, QWidget* parent)
    : ZEBLoginPageBase(parent)
    , m_loginInfo(std::move(info))
{
    setObjectName(QStringLiteral("ZEBChangePassWord"));
    buildUi();
    initConnections();
}

void ZEBChangePassWord::buildUi()
{
    buildFrame(ZEBAccountTexts::user(QStringLiteral("ttl_change-password")),
               ZEBAccountTexts::user(QStringLiteral("lbl_sub-change-password")), 72);
    m_subtitle->setWordWrap(true);
    m_newPassword = new ZEBInputText(ZEBInputText::Password, ZEBAccountTexts::user(QStringLiteral("hnt_new-password")),
                                     m_content);
    m_newPassword->setObjectName(QStringLiteral("newPasswordInput"));
    setFirstFocus(m_newPassword);
    m_confirmPassword = new ZEBInputText(ZEBInputText::Password,
                                         ZEBAccountTexts::user(QStringLiteral("hnt_comfirm-password")), m_content);
    m_confirmPassword->setObjectName(QStringLiteral("confirmPasswordInput"));
    m_saveButton = new ZEBButton(ZEBAccountTexts::user(QStringLiteral("btn_save-password")), ZEBButton::primary, 0,
                                 m_content);
    m_saveButton->setObjectName(QStringLiteral("saveButton"));
    // Save starts off; the first edit or focus that finds both fields long enough turns it on.
    m_saveButton->setEnabled(false);
    m_backButton = makeTextLink(ZEBAccountTexts::user(QStringLiteral("btn_back-to-login")), QStringLiteral("backButton"),
                                m_content);

    m_contentLayout->addWidget(m_newPassword);
    m_contentLayout->addSpacing(16);
    m_contentLayout->addWidget(m_confirmPassword);
    m_contentLayout->addSpacing(32);
    m_contentLayout->addWidget(m_saveButton);
    m_contentLayout->addSpacing(24);
    m_contentLayout->addWidget(m_backButton);
}

void ZEBChangePassWord::initConnections()
{
    connect(m_backButton, &QPushButton::clicked, this, &ZEBChangePassWord::backToLogin);
    connect(m_newPassword, &QLineEdit::textChanged, this, &ZEBChangePassWord::passwordChanged);
    connect(m_confirmPassword, &QLineEdit::textChanged, this, &ZEBChangePassWord::passwordComfirmChanged);
    connect(m_saveButton, &QPushButton::clicked, this, &ZEBChangePassWord::changePW);
    connect(m_newPassword, &ZEBInputText::focused, this, &ZEBChangePassWord::controlFocus);
    connect(m_confirmPassword, &ZEBInputText::focused, this, &ZEBChangePassWord::controlFocus);
    connect(m_saveButton, &ZEBButton::focused, this, &ZEBChangePassWord::controlFocus);
}

// Tests length only. Whether the two entries match and have an acceptable form is left to
// changePW(), which can explain a refusal in the banner.
bool ZEBChangePassWord::ruleHolds() const
{
    return ZEBPasswordRules::isLongEnough(m_newPassword->text())
        && ZEBPasswordRules::isLongEnough(m_confirmPassword->text());
}

void ZEBChangePassWord::passwordChanged(const QString&)
{
    m_saveButton->setEnabled(ruleHolds());
}

void ZEBChangePassWord::passwordComfirmChanged(const QString&)
{
    m_saveButton->setEnabled(ruleHolds());
}

// Moving into a field or onto save clears the old message and re-evaluates save. This is how an
// unchanged password can be sent again after a refusal, since setBusy(false) leaves save off.
// While a request runs, long enough entries leave the button as it is, so focus cannot re-enable
// it.
void ZEBChangePassWord::controlFocus()
{
    m_cycle->hideBanner();
    if (!ruleHolds())
        m_saveButton->setEnabled(false);
    else if (!m_busy)
        m_saveButton->setEnabled(true);
}

void ZEBChangePassWord::setBusy(bool busy)
{
    m_busy = busy;
    m_newPassword->setEnabled(!busy);
    m_confirmPassword->setEnabled(!busy);
    // After a check or a request, save comes back through a focus or an edit.
    m_saveButton->setEnabled(false);
}

// The common way back from a failed check or reply: the fields are unlocked first, then the reason
// is shown.
void ZEBChangePassWord::refuse(const QString& message)
{
    setBusy(false);
    m_cycle->showMessage(message);
}

// The local checks run before the token is decrypted or a request is made, so a mismatch or bad
// form costs no network call. The busy flag is set before them, which means every early exit after
// that point has to go through refuse() to unlock the fields.
void ZEBChangePassWord::changePW()
{
    if (m_busy)
        return;
    setBusy(true);
    dropFocus();
    const QString password = m_newPassword->text();
    if (m_confirmPassword->text() != password) {
        refuse(ZEBAccountTexts::user(QStringLiteral("mse_password-not-same")));
        return;
    }
    if (!ZEBPasswordRules::isAcceptableForm(password)) {
        refuse(ZEBAccountTexts::user(QStringLiteral("mse_format")));
        return;
    }

    // The recovery token authorises this one call: the request takes its headers when made, and no
    // later call (a new sign-in after going back or after a refusal) carries it.
    QString token;
    // The login info keeps the token encrypted; the plain form exists only in this local and in
    // the session until the request is made.
    ZEBCrypto::instance()->decrypt(m_loginInfo.getToken(), ZEBInstallSettings::passphrase(), token);
    ZEBApiSession* session = ZEBApiSession::instance();
    session->setToken(token);
    QString protectedPassword;
    ZEBCrypto::instance()->encrypt(password, ZEBInstallSettings::passphrase(), protectedPassword);
    ZEBRequest* request = session->postMap(urlPasswordChangeV2(), ZEBApiBodies::passwordChangeV2(protectedPassword));
    session->setToken(QString());
    m_cycle->start(request, [this](const QJsonObject& obj) { onReply(obj); });
}

// Handles three outcomes: a failed result shows the server's message, a success without a record
// or token shows incompleteReply(), and a success with a token stores the session. Both branches
// must release the records once, after the last use of record.
void ZEBChangePassWord::onReply(const QJsonObject& obj)
{
    ZEBResponseData<ZEBResDevice> envelope(obj);
    const ZEBResDevice* record = envelope.first();
    if (!envelope.result || !record || record->token.isEmpty()) {
        // The message is copied out before the records are deleted, so refuse() works on its own
        // string.
        const QString message = envelope.result ? ZEBAccountTexts::incompleteReply() : envelope.message;
        envelope.deleteRecords();
        m_cycle->finishProgress();
        refuse(message);
        return;
    }
    m_cycle->finishProgress();
    ZEBSettingsStore* store = ZEBSettingsStore::instance();
    // The new token replaces the stored one, while remember-me and phone come from the info
    // gathered earlier in the flow.
    store->setString(store->keyToken(), record->token);
    store->setBool(store->keyRememberMe(), m_loginInfo.getRememberMe());
    store->setString(store->keyPhone(), m_loginInfo.getPhoneNumber());
    // The signed-in screens key the user's local data on this phone, as after a normal sign-in.
    ZEBConfig::instance()->setUserPhone(m_loginInfo.getPhoneNumber());
    envelope.deleteRecords();
    // The container deletes this page in reply: nothing of it is used after the signal.
    emit snloginHome();
}

// Cancels the running cycle before leaving, so its reply is not awaited by a page the user has
// left.
void ZEBChangePassWord::backToLogin()
{
    m_cycle->cancel();
    emit snBackToLogin(0);
}
