/*
 * Asks for the one-time code, sends it for validation and finishes either the login or the
 * recovery flow. Validation runs through the shared request cycle, while resending has its own
 * request holder and countdown, so the two can be under way independently. They meet in
 * m_loginInfo, where a resend replaces the user id that the next validation sends, and in m_busy,
 * which keeps resend closed during a validation. The flow is fixed at construction by whether the
 * record holds a password.
 */
#include "ZEBOtp.h"

#include "ZEBAccountTexts.h"
#include "ZEBAccountTimings.h"
#include "ZEBApiBodies.h"
#include "ZEBApiSession.h"
#include "ZEBApiUrls.h"
#include "ZEBButton.h"
#include "ZEBConfig.h"
#include "ZEBLoginRequestCycle.h"
#include "ZEBOTPList.h"
#include "ZEBOtpInput.h"
#include "ZEBResLogin.h"
#include "ZEBResourcePaths.h"
#include "ZEBResponseData.h"
#include "ZEBSettingsStore.h"

#include <QDebug>
#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QPropertyAnimation>
#include <QTimer>
#include <QVBoxLayout>

namespace {
constexpr int kCodeLength = 4;
constexpr int kCodeStatusTooManyCodes = 1403;
constexpr int kPageWidth = 384;

QWidget* centredRow(ZEBButton* button, QWidget* parent)
{
    // The button comes without a parent; adding it to the row's layout makes the row its owner.
    auto* row = new QWidget(parent);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(button, 0, Qt::AlignHCenter);
    return row;
}
} // namespace

ZEBOtp::ZEBOtp(ZEBLoginInfo info, QWidget* parent)
    : ZEBLoginPageBase(parent)
    , m_loginInfo(std::move(info))
{
    setObjectName(QStringLiteral("ZEBOtp"));
    // Must be known before buildUi, which creates the back button only for the recovery flow.
    // startCountdown in turn needs both the timer and the resend button, so it comes after
    // initTimers and buildUi.
    m_loginFlow = !m_loginInfo.getPassword().isEmpty();
    initTimers();
    buildUi();
    loadStyleSheet();
    startCountdown();
    initConnections();
    // Runs when control returns to the event loop, after the container has added the page to its
    // stack. With the page as context the call is dropped if the page is deleted first.
    QTimer::singleShot(0, this, [this]() {
        if (!m_codeBoxes->inputs().isEmpty())
            m_codeBoxes->inputs().first()->setFocus();
    });
}

void ZEBOtp::initTimers()
{
    m_countdown = new QTimer(this);
}

void ZEBOtp::buildUi()
{
    // The phone is shown in bold inside the sentence; it is escaped so it can only ever be text.
    QString phone = m_loginInfo.getPhoneNumber();
    // Only this local copy is spaced for reading, for example 0123456789 becomes 012 3456789;
    // requests use the number as stored. Three characters or fewer stay unchanged.
    if (phone.size() > 3)
        phone.insert(3, QLatin1Char(' '));
    const QString strong = QStringLiteral("<strong>%1</strong>").arg(phone.toHtmlEscaped());
    buildFrame(ZEBAccountTexts::user(QStringLiteral("ttl_input-otp")),
               ZEBAccountTexts::user(QStringLiteral("lbl_phone-otp")).arg(strong), 64);
    m_subtitle->setTextFormat(Qt::RichText);
    m_subtitle->setWordWrap(true);

    m_codeBoxes = new ZEBOTPList(kCodeLength);
    m_codeBoxes->setObjectName(QStringLiteral("codeBoxes"));
    m_codeBoxes->setParent(m_content);
    for (int i = 0; i < m_codeBoxes->inputs().size(); ++i)
        m_codeBoxes->inputs().at(i)->setObjectName(QStringLiteral("codeBox%1").arg(i));
    if (!m_codeBoxes->inputs().isEmpty())
        setFirstFocus(m_codeBoxes->inputs().first());

    m_confirmButton = new ZEBButton(ZEBAccountTexts::user(QStringLiteral("btn_comfirm")), ZEBButton::primary, 0,
                                    m_content);
    m_confirmButton->setObjectName(QStringLiteral("confirmButton"));
    m_confirmButton->setEnabled(false);
    m_resendButton = makeTextLink(QString(), QStringLiteral("resendButton"), nullptr);
    m_resendRow = centredRow(m_resendButton, m_content);

    m_contentLayout->addWidget(m_codeBoxes);
    m_contentLayout->addSpacing(32);
    m_contentLayout->addWidget(m_confirmButton);
    m_contentLayout->addSpacing(24);
    m_contentLayout->addWidget(m_resendRow);
    if (!m_loginFlow) {
        m_backButton = makeTextLink(ZEBAccountTexts::user(QStringLiteral("btn_back-to-login")),
                                    QStringLiteral("backButton"), nullptr);
        m_backRow = centredRow(m_backButton, m_content);
        m_contentLayout->addSpacing(24);
        m_contentLayout->addWidget(m_backRow);
    }
}

void ZEBOtp::loadStyleSheet()
{
    QFile file(QStringLiteral(":/Resources/Qss/OTP/otp.qss"));
    if (file.open(QIODevice::ReadOnly | QIODevice::Text))
        setStyleSheet(QString::fromLatin1(file.readAll()));
}

void ZEBOtp::initConnections()
{
    connect(m_resendButton, &QPushButton::clicked, this, &ZEBOtp::resendClicked);
    connect(m_countdown, &QTimer::timeout, this, &ZEBOtp::updateTime);
    connect(m_codeBoxes, &ZEBOTPList::isCompleteInput, this, &ZEBOtp::checkOtpComplete);
    connect(m_confirmButton, &QPushButton::clicked, this, &ZEBOtp::checkOTP);
    connect(m_codeBoxes, &ZEBOTPList::focused, this, [this]() { m_cycle->hideBanner(); });
    if (m_backButton)
        connect(m_backButton, &QPushButton::clicked, this, &ZEBOtp::backToLogin);
}

// Closes resend and restarts the count, both for the code sent before this page opened and for
// each resend.
void ZEBOtp::startCountdown()
{
    m_secondsLeft = ZEBAccountTimings::kResendLockSeconds;
    if (m_resendButton->isEnabled())
        m_resendButton->setEnabled(false);
    m_resendText = ZEBAccountTexts::user(QStringLiteral("btn_resend-otp-countdown")).arg(m_secondsLeft);
    m_resendButton->setText(m_resendText);
    m_countdown->start(ZEBAccountTimings::resendSecondMs());
}

void ZEBOtp::updateTime()
{
    // With 2 seconds left this tick shows 1; the next reaches 0, stops the timer and changes the
    // text to the plain resend label.
    --m_secondsLeft;
    if (m_secondsLeft <= 0) {
        m_secondsLeft = 0;
        m_resendText = ZEBAccountTexts::user(QStringLiteral("btn_resend-otp"));
        // A running validation keeps resend closed; it opens when the validation ends.
        m_resendButton->setEnabled(!m_resendLocked && !m_busy);
        m_countdown->stop();
    } else {
        m_resendText = ZEBAccountTexts::user(QStringLiteral("btn_resend-otp-countdown")).arg(m_secondsLeft);
    }
    m_resendButton->setText(m_resendText);
}

void ZEBOtp::resendClicked()
{
    // The slot is public, so it checks for itself what the disabled button already prevents.
    if (m_busy || m_resendLocked || m_secondsLeft > 0)
        return;
    dropFocus();
    m_cycle->hideBanner();
    // The countdown starts before the request is made, so a resend that fails still has to be
    // waited out before the next try.
    startCountdown();

    // The request that sent the first code, repeated: the protected password is sent again as is.
    const QString phone = m_loginInfo.getPhoneNumber();
    ZEBRequest* request = m_resend.replace(
        m_loginFlow ? ZEBApiSession::instance()->postMap(urlSignIn(), ZEBApiBodies::signIn(phone, m_loginInfo.getPassword()))
                    : ZEBApiSession::instance()->postMap(urlPasswordForgot(), ZEBApiBodies::passwordForgot(phone)));
    QPointer<ZEBRequest> sent(request);
    connect(request, &ZEBRequest::sendSignal, this, [this, sent](const QJsonObject& obj, int status) {
        if (!sent || sent != m_resend.current())
            return;
        m_resend.drop();
        onResend(obj, status);
    });
}

void ZEBOtp::onResend(const QJsonObject& obj, int status)
{
    if (!isStatusOk(status)) {
        qDebug() << "Status code: " << status;
        return;
    }
    ZEBResponseData<ZEBResPhone> envelope(obj);
    const ZEBResPhone* record = envelope.first();
    // A reply without an id counts as incomplete, and the id from the earlier code stays in use.
    if (envelope.result && record && !record->id.isEmpty()) {
        // The code just sent belongs to this id: later validations must send it.
        m_loginInfo.setUserId(record->id);
    } else {
        m_cycle->showMessage(envelope.result ? ZEBAccountTexts::incompleteReply() : envelope.message);
        // Nothing in this class clears the lock again, so this status closes resend for as long as
        // the page lives.
        if (!envelope.result && envelope.code_status == kCodeStatusTooManyCodes) {
            m_resendLocked = true;
            m_resendButton->setEnabled(false);
        }
        dropFocus();
    }
    // The record belongs to the envelope and must not be used after this.
    envelope.deleteRecords();
}

// Resend opens only when no validation runs, the countdown stands at 0 and the service has not
// locked it. Of the code boxes just the last is switched, as that is where the cursor stands once
// the code is complete.
void ZEBOtp::setBusy(bool busy)
{
    m_busy = busy;
    m_confirmButton->setEnabled(!busy);
    m_resendButton->setEnabled(!busy && m_secondsLeft == 0 && !m_resendLocked);
    if (!m_codeBoxes->inputs().isEmpty())
        m_codeBoxes->inputs().last()->setEnabled(!busy);
}

void ZEBOtp::checkOtpComplete(bool complete)
{
    if (!complete) {
        m_confirmButton->setEnabled(false);
        return;
    }
    m_confirmButton->setEnabled(true);
    validate();
}

void ZEBOtp::checkOTP()
{
    validate();
}

void ZEBOtp::validate()
{
    // One validation at a time: the complete code and the confirm button both land here.
    if (m_busy)
        return;
    const QString code = m_codeBoxes->code();
    // The confirm button can be enabled while the boxes are empty, because setBusy(false) enables
    // it after a failure; this check keeps a partial code from being sent.
    if (code.size() != kCodeLength)
        return;
    m_cycle->hideBanner();
    // Set before the request is posted, so that a second submit meets the guard above.
    setBusy(true);

    ZEBRequest* request =
        ZEBApiSession::instance()->postMap(urlValidateOtp(), ZEBApiBodies::validateOtp(code, m_loginInfo.getUserId()));
    m_cycle->start(request, [this](const QJsonObject& obj) { onValidation(obj); });
}

// Runs with the progress timer still ticking, so each path ends it: finishProgress on success,
// stopProgress inside failValidation. After a success m_busy stays true and the page accepts no
// further code.
void ZEBOtp::onValidation(const QJsonObject& obj)
{
    ZEBResponseData<ZEBResLogin> envelope(obj);
    const ZEBResLogin* record = envelope.first();
    // A refusal shows the service's message; a positive result without a record or token gets the
    // incomplete-reply text instead.
    if (!envelope.result || !record || record->token.isEmpty()) {
        const QString message = envelope.result ? ZEBAccountTexts::incompleteReply() : envelope.message;
        envelope.deleteRecords();
        failValidation(message);
        return;
    }
    m_cycle->finishProgress();
    // Copied out first, because deleteRecords frees the record it is read from.
    const QString token = record->token;
    envelope.deleteRecords();
    if (!m_loginFlow) {
        // The container reads loginInfo() while handling the signal, so the token has to be in the
        // record before it is emitted.
        m_loginInfo.setToken(token);
        emit snloginChangePW(3);
        return;
    }
    // The session is stored before the signal, so the main shell opened in reply can already find
    // the token and phone.
    ZEBSettingsStore* store = ZEBSettingsStore::instance();
    store->setString(store->keyToken(), token);
    store->setBool(store->keyRememberMe(), m_loginInfo.getRememberMe());
    store->setString(store->keyPhone(), m_loginInfo.getPhoneNumber());
    ZEBConfig::instance()->setUserPhone(m_loginInfo.getPhoneNumber());
    // The container deletes this page in reply: nothing of it is used after the signal.
    emit snloginHome();
}

// Returns the page to an empty code with only the first box open: of four boxes, box 0 is enabled
// and 1 to 3 are disabled. setBusy has to come before the loop, since it enables the last box
// again.
void ZEBOtp::failValidation(const QString& message)
{
    setBusy(false);
    const QList<ZEBOtpInput*> boxes = m_codeBoxes->inputs();
    for (int i = 0; i < boxes.size(); ++i) {
        boxes.at(i)->clear();
        boxes.at(i)->setEnabled(i == 0);
    }
    // A focused signal from the code boxes hides the banner, so focus is settled before the
    // message is shown.
    dropFocus();
    m_cycle->stopProgress();
    m_cycle->showMessage(message);
}

void ZEBOtp::backToLogin()
{
    // Both requests are cut off before the signal, because the container replaces this page in
    // reply.
    m_cycle->cancel();
    m_resend.drop();
    emit snBackToLogin(0);
}

void ZEBOtp::onRequestTimedOut()
{
    // The base call enables the last box again, and a disabled box could not take the focus. The
    // digits are kept, so the same code can be confirmed once more.
    ZEBLoginPageBase::onRequestTimedOut();
    if (!m_codeBoxes->inputs().isEmpty())
        m_codeBoxes->inputs().last()->setFocus();
}

void ZEBOtp::showEvent(QShowEvent* event)
{
    ZEBLoginPageBase::showEvent(event);
    const QRect now = geometry();
    // Owned by the page: a page closed mid-slide takes its animation with it.
    auto* slide = new QPropertyAnimation(this, "geometry", this);
    slide->setDuration(200);
    slide->setStartValue(QRect(now.x() + kPageWidth, now.y(), kPageWidth, now.height()));
    slide->setEndValue(QRect(now.x(), now.y(), kPageWidth, now.height()));
    slide->setEasingCurve(QEasingCurve::Linear);
    slide->start(QAbstractAnimation::DeleteWhenStopped);
}
