/*
 * Checks three password fields as they are typed and, once all of them pass, sends the change and
 * hands its answer to the main window. Each edit runs the slot of its field, which stores a flag;
 * applyUpdateRule turns the three flags into the state of the update button. updatePassword reads
 * the fields, closes the dialog and from then on works only with locals, the window and the shared
 * request holder. Two function-local statics outlive any single dialog: the pointer to the latest
 * one and the holder of the pending change.
 */
#include "ZEBDlgChangePassword.h"

#include "FramelessWindow.h"
#include "ZEBAccountTexts.h"
#include "ZEBApiBodies.h"
#include "ZEBApiSession.h"
#include "ZEBApiUrls.h"
#include "ZEBButton.h"
#include "ZEBInputText.h"
#include "ZEBLatestRequest.h"
#include "ZEBNotificationSystem.h"
#include "ZEBPasswordRules.h"
#include "ZEBResLogin.h"
#include "ZEBResponseData.h"

#include <QFrame>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QPropertyAnimation>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
const char* kTitleStyle = "font-size: 18px;font-weight: 500;color: #CCffffff;";
const char* kLabelStyle = "font-size: 16px;font-weight: bold;color: #CCffffff;";
const char* kCloseStyle = "background-color: none;border: none;width: 24px;height: 24px;"
                          "image: url(':/Resources/Images/Dialog/png/IMG_Close@3x.png');";
const char* kDescriptionStyle = "font-size: 16px;color: #80ffffff;";
const char* kErrorStyle = "font-size: 14px;color: #dc3545;line-height: 1.43;";
const char* kSuccessStyle = "font-size: 14px;color: #4bb34b; line-height: 1.43;";
const char* kInputNormal = "QLineEdit:focus {border: 1px solid #0960bd;}";
const char* kInputError = "QLineEdit:focus {border: 1px solid #dc3545;}";
constexpr int kWidth = 600;
constexpr int kHeight = 664;
constexpr int kEntryMs = 200;
constexpr int kEntryRise = 30;
constexpr int kToastSeconds = 5;

// Returns a reference, so the constructor and destructor can assign the shared pointer through it.
ZEBDlgChangePassword*& current()
{
    static ZEBDlgChangePassword* dialog = nullptr;
    return dialog;
}

// The one change that still matters: a newer one cuts off the answer to an older one.
ZEBLatestRequest& latestChange()
{
    static ZEBLatestRequest request;
    return request;
}

// Inside a method, a parameter called text, as some are in the header, would hide this helper;
// that is why the definitions below call it value.
QString text(const char* key)
{
    return ZEBAccountTexts::user(QLatin1String(key));
}

// Shared by the two failures that have no message from the service: a password that could not be
// protected and a status other than 200.
void toastFailure()
{
    ZEBNotificationSystem::instance()->showNotificationSystem(text("lbl_err-change-password"),
                                                              text("cnt_err-change-password"), 1, kToastSeconds);
}

// Runs with the main window as context: the dialog is closed, and perhaps freed, by now.
void onChangeReply(FramelessWindow* window, const QJsonObject& reply, int status)
{
    // The records are released right away because the branches below read only result, title and
    // message. The mask is lifted before branching, so success, refusal and failure all leave the
    // window usable.
    latestChange().drop();
    ZEBResponseData<ZEBResEmpty> envelope(reply);
    envelope.deleteRecords();
    window->slHideBlockMask();
    if (status == 200 && envelope.result) {
        // The new password signs in from now on: this session ends here.
        window->backToLogin();
    } else if (status == 200) {
        // The service answered but refused the change, so its own title and message are shown
        // instead of the general text.
        ZEBNotificationSystem::instance()->showNotificationSystem(envelope.title, envelope.message, 1, kToastSeconds);
    } else {
        toastFailure();
    }
}
} // namespace

ZEBDlgChangePassword::ZEBDlgChangePassword(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("ZEBDlgChangePassword"));
    setModal(true);
    setWindowModality(Qt::ApplicationModal);
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
    // Lets the rounded corners of m_frame show; the frame, not the dialog, paints the background.
    setAttribute(Qt::WA_TranslucentBackground, true);
    setFixedSize(kWidth, kHeight);
    buildUi();

    // 3 is neither QDialog::Rejected (0) nor QDialog::Accepted (1), so finished() tells the close
    // button apart from the close() in updatePassword. These connections must follow buildUi,
    // which creates the widgets they name.
    connect(m_closeButton, &QToolButton::clicked, this, [this]() { done(3); });
    connect(m_updateButton, &QPushButton::clicked, this, &ZEBDlgChangePassword::updatePassword);
    connect(m_currentInput, &QLineEdit::textChanged, this, &ZEBDlgChangePassword::passwordCurrentChanged);
    connect(m_newInput, &QLineEdit::textChanged, this, &ZEBDlgChangePassword::passwordChangeChanged);
    connect(m_confirmInput, &QLineEdit::textChanged, this, &ZEBDlgChangePassword::passwordConfirmChanged);
    current() = this;
}

ZEBDlgChangePassword::~ZEBDlgChangePassword()
{
    // Only the dialog still registered may clear the pointer. If A is built, then B, and A is
    // destroyed last, current() holds B until B goes and A leaves it alone.
    if (current() == this)
        current() = nullptr;
}

// Only the destructor resets the pointer, so a dialog that is closed but not yet deleted is still
// returned.
ZEBDlgChangePassword* ZEBDlgChangePassword::currentInstance()
{
    return current();
}

// Appends label, input and message to m_mainLayout, so the order of the calls in buildUi is the
// order on screen. m_frame and m_mainLayout must exist by then. The input is returned and the
// message label comes back through the reference.
ZEBInputText* ZEBDlgChangePassword::addField(const char* labelKey, const char* hintKey, QLabel*& message,
                                             const char* name)
{
    auto* label = new QLabel(text(labelKey), m_frame);
    label->setStyleSheet(QLatin1String(kLabelStyle));
    auto* input = new ZEBInputText(ZEBInputText::Password, text(hintKey), m_frame);
    input->setObjectName(QLatin1String(name));
    input->setStyleSheet(QLatin1String(kInputNormal));
    message = new QLabel(m_frame);
    message->setTextFormat(Qt::PlainText);
    message->setStyleSheet(QLatin1String(kErrorStyle));
    m_mainLayout->addWidget(label);
    m_mainLayout->addSpacing(8);
    m_mainLayout->addWidget(input);
    m_mainLayout->addSpacing(10);
    m_mainLayout->addWidget(message);
    m_mainLayout->addSpacing(14);
    return input;
}

void ZEBDlgChangePassword::buildUi()
{
    // Created first because the layout, the header and every field take it as parent.
    m_frame = new QFrame(this);
    m_frame->setStyleSheet(QStringLiteral("QFrame{background-color: #202124;border:none;border-radius:3px;}"));
    auto* outer = new QHBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    outer->addWidget(m_frame);

    m_mainLayout = new QVBoxLayout(m_frame);
    m_mainLayout->setContentsMargins(24, 16, 24, 24);
    // With no automatic spacing, the gaps between rows are exactly the addSpacing calls; one field
    // adds 8 + 10 + 14 = 32 pixels of them.
    m_mainLayout->setSpacing(0);

    auto* header = new QWidget(m_frame);
    header->setFixedHeight(28);
    auto* headerLayout = new QHBoxLayout(header);
    headerLayout->setContentsMargins(0, 0, 0, 0);
    m_title = new QLabel(text("lbl_change-password"), header);
    m_title->setStyleSheet(QLatin1String(kTitleStyle));
    m_closeButton = new QToolButton(header);
    m_closeButton->setObjectName(QStringLiteral("closeButton"));
    m_closeButton->setFocusPolicy(Qt::NoFocus);
    m_closeButton->setStyleSheet(QLatin1String(kCloseStyle));
    headerLayout->addWidget(m_title);
    headerLayout->addStretch();
    headerLayout->addWidget(m_closeButton);
    m_mainLayout->addWidget(header);
    m_mainLayout->addSpacing(32);

    m_currentInput = addField("lbl_password-current", "hnt_your-password", m_currentMessage, "currentPasswordInput");
    m_newInput = addField("lbl_password-new", "hnt_password-new", m_newMessage, "newPasswordInput");
    m_confirmInput = addField("lbl_password-confirm", "hnt_password-confirm", m_confirmMessage, "confirmPasswordInput");

    m_description = new QLabel(text("lbl_password-description"), m_frame);
    m_description->setWordWrap(true);
    m_description->setContentsMargins(0, 0, 0, 0);
    m_description->setStyleSheet(QLatin1String(kDescriptionStyle));
    m_mainLayout->addWidget(m_description);
    m_mainLayout->addSpacing(16);

    m_updateButton = new ZEBButton(text("lbl_password-update"), ZEBButton::primary, 0, m_frame);
    m_updateButton->setObjectName(QStringLiteral("updateButton"));
    m_updateButton->setFixedWidth(152);
    // Matches the three flags, which start false; from here on only applyUpdateRule changes the
    // state.
    m_updateButton->setEnabled(false);
    auto* buttonRow = new QHBoxLayout;
    buttonRow->setContentsMargins(0, 0, 0, 0);
    buttonRow->setSpacing(0);
    buttonRow->addWidget(m_updateButton);
    m_mainLayout->addLayout(buttonRow);
}

// Sets the label's colour on every call, since the same label shows errors and successes in turn.
// A success is green text with the normal input border.
void ZEBDlgChangePassword::setMessage(QLabel* message, ZEBInputText* input, const QString& value, bool error)
{
    message->setText(value);
    message->setStyleSheet(QLatin1String(error ? kErrorStyle : kSuccessStyle));
    input->setStyleSheet(QLatin1String(error ? kInputError : kInputNormal));
}

void ZEBDlgChangePassword::clearMessage(QLabel* message, ZEBInputText* input)
{
    message->clear();
    input->setStyleSheet(QLatin1String(kInputNormal));
}

// Must run after every change of a flag, because the button does not follow the flags by itself.
void ZEBDlgChangePassword::applyUpdateRule()
{
    m_updateButton->setEnabled(m_currentOk && m_newOk && m_confirmOk);
}

bool ZEBDlgChangePassword::checkField(ZEBInputText* input, QLabel* message, bool passes, const char* errorKey)
{
    // An empty field is not wrong yet: it only keeps the update button off.
    if (input->text().isEmpty() || passes)
        clearMessage(message, input);
    else
        setMessage(message, input, text(errorKey), true);
    // Returns passes unchanged even when the message was cleared for an empty field, so hiding an
    // error never counts as passing the rule.
    return passes;
}

void ZEBDlgChangePassword::passwordCurrentChanged(const QString& value)
{
    m_currentOk = checkField(m_currentInput, m_currentMessage, ZEBPasswordRules::isLongEnough(value),
                             "lbl_err-six-lettters");
    applyUpdateRule();
}

// Runs on edits of either field, because both can make or break the match. With "abc123" in both,
// the flag is true; adding a "4" to the new password turns it false and shows the mismatch under
// the confirmation, which was not touched. An empty confirmation keeps its flag, already false
// from passwordConfirmChanged.
void ZEBDlgChangePassword::compareConfirmation()
{
    if (m_confirmInput->text().isEmpty())
        return;
    m_confirmOk = m_confirmInput->text() == m_newInput->text();
    setMessage(m_confirmMessage, m_confirmInput, text(m_confirmOk ? "lbl_suc-same" : "lbl_err-not-same"), !m_confirmOk);
}

void ZEBDlgChangePassword::passwordChangeChanged(const QString& value)
{
    m_newOk = checkField(m_newInput, m_newMessage, ZEBPasswordRules::isAcceptableNew(value), "lbl_err-not-condition");
    // Before applyUpdateRule, so the button is judged on a fresh m_confirmOk and not on the match
    // with the previous new password.
    compareConfirmation();
    applyUpdateRule();
}

void ZEBDlgChangePassword::passwordConfirmChanged(const QString& value)
{
    // Handled here because compareConfirmation returns early on an empty field and would leave an
    // old true flag and message behind.
    if (value.isEmpty()) {
        m_confirmOk = false;
        clearMessage(m_confirmMessage, m_confirmInput);
    } else {
        compareConfirmation();
    }
    applyUpdateRule();
}

void ZEBDlgChangePassword::updatePassword()
{
    // The slot is public and can be called without a click, so the button's rule is checked again.
    if (!m_updateButton->isEnabled())
        return;
    FramelessWindow* window = FramelessWindow::instance();
    window->slShowBlockMask();
    QString present;
    QString next;
    // The fields are read before close(), after which no member is touched. The && skips the
    // second password when the first cannot be protected; either failure stops the request.
    const bool protectedOk = ZEBApiBodies::protectPassword(m_currentInput->text(), present)
                             && ZEBApiBodies::protectPassword(m_newInput->text(), next);
    close();
    if (!protectedOk) {
        // Nothing goes out in the clear.
        window->slHideBlockMask();
        toastFailure();
        return;
    }
    ZEBRequest* request = latestChange().replace(
        ZEBApiSession::instance()->postMap(urlPasswordUpdate(), ZEBApiBodies::passwordUpdate(present, next)));
    // The window is the context object: the reply still arrives after the dialog is gone, and the
    // connection ends with the window.
    connect(request, &ZEBRequest::sendSignal, window,
            [window](const QJsonObject& reply, int status) { onChangeReply(window, reply, status); });
    // A lost-access answer is not delivered (the main window's relay takes it): the mask goes all the same.
    connect(request, &QObject::destroyed, window, [window]() {
        // A request that goes away while a newer one is pending must not uncover the window the
        // newer one still needs blocked.
        if (!latestChange().isPending())
            window->slHideBlockMask();
    });
}

void ZEBDlgChangePassword::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (FramelessWindow* window = FramelessWindow::existing()) {
        const QRect g = window->geometry();
        // Centres over the main window: for one of 1600 x 900 at (100, 50), x is 100 + 800 - 300 =
        // 600 and y is 50 + 450 - 332 = 168. Without a window the dialog stays where it is.
        move(g.x() + g.width() / 2 - kWidth / 2, g.y() + g.height() / 2 - height() / 2);
    }
    // Read after the move, since this is where the animation ends. In the example above the dialog
    // starts at y = 198 and rises to 168.
    const QRect to = geometry();
    auto* rise = new QPropertyAnimation(this, "geometry", this);
    rise->setDuration(kEntryMs);
    rise->setEasingCurve(QEasingCurve::Linear);
    rise->setStartValue(to.translated(0, kEntryRise));
    rise->setEndValue(to);
    rise->start(QAbstractAnimation::DeleteWhenStopped);
    auto* effect = new QGraphicsOpacityEffect(this);
    // Each show installs a new effect, and the widget deletes the one before it.
    setGraphicsEffect(effect);
    auto* fade = new QPropertyAnimation(effect, "opacity", this);
    fade->setDuration(kEntryMs);
    fade->setEasingCurve(QEasingCurve::OutQuad);
    fade->setStartValue(0.0);
    fade->setEndValue(1.0);
    fade->start(QAbstractAnimation::DeleteWhenStopped);
}
