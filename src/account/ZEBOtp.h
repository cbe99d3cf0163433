#pragma once

#include "ZEBLatestRequest.h"
#include "ZEBLoginInfo.h"
#include "ZEBLoginPageBase.h"

#include <QJsonObject>

class QTimer;
class ZEBButton;
class ZEBOTPList;

// Page 1 of the login container: the four-digit one-time code. The login flow (a password in the
// record) stores the session on a valid code; the recovery flow (no password) hands the returned
// token to the password page. The code is sent as soon as it is complete; a second submit while one
// is running is refused.
class ZEBOtp : public ZEBLoginPageBase
{
    Q_OBJECT
public:
    ZEBOtp(ZEBLoginInfo info, QWidget* parent = nullptr);

    void buildUi() override;
    void initConnections() override;
    void initTimers() override;

    ZEBLoginInfo loginInfo() const { return m_loginInfo; }
    bool isLoginFlow() const { return m_loginFlow; }
    bool isBusy() const { return m_busy; }
    bool isResendLocked() const { return m_resendLocked; }
    int secondsLeft() const { return m_secondsLeft; }

signals:
    void snloginHome();
    void snloginChangePW(int page);
    void snBackToLogin(int page);

public slots:
    void updateTime();
    void resendClicked();
    void checkOtpComplete(bool complete);
    void checkOTP();
    void backToLogin();

protected:
    void showEvent(QShowEvent* event) override;
    // Also gives the last code box the focus back.
    void onRequestTimedOut() override;

private:
    void startCountdown();
    void setBusy(bool busy) override;
    void validate();
    void onValidation(const QJsonObject& obj);
    void onResend(const QJsonObject& obj, int status);
    void failValidation(const QString& message);
    void loadStyleSheet();

    ZEBButton* m_resendButton = nullptr;
    QWidget* m_resendRow = nullptr;
    ZEBButton* m_confirmButton = nullptr;
    ZEBOTPList* m_codeBoxes = nullptr;
    ZEBButton* m_backButton = nullptr;
    QWidget* m_backRow = nullptr;
    QTimer* m_countdown = nullptr;
    int m_secondsLeft = 0;
    QString m_resendText;
    ZEBLoginInfo m_loginInfo;
    bool m_busy = false;
    bool m_resendLocked = false;
    bool m_loginFlow = false;
    // Only the newest resend may hand out the id the next validation sends.
    ZEBLatestRequest m_resend;
};
