/*
 * Declares a login form that never switches pages itself: it emits a page number, and its owner
 * reads loginInfo() to carry the sign-in over to the next page.
 */
#pragma once

#include "ZEBLoginInfo.h"
#include "ZEBLoginPageBase.h"

class QHBoxLayout;
class QLabel;
class ZEBButton;
class ZEBCheckBox;
class ZEBInputText;

// Page 0 of the login container: phone, password and keep-login. A sign-in the service accepts sends
// a one-time code to the phone and leads to the code page.
class ZEBUserLogin : public ZEBLoginPageBase
{
    Q_OBJECT
public:
    explicit ZEBUserLogin(QWidget* parent = nullptr);

    void buildUi() override;
    void initConnections() override;

    // Returns a copy, so the caller's record survives the deletion of the page. It is filled just
    // before changeOTPPage is emitted and holds defaults until then.
    ZEBLoginInfo loginInfo() const { return m_loginInfo; }
    bool isBusy() const { return m_busy; }

signals:
    void changeOTPPage(int page);
    // Shares its name with the slot below; connecting either by pointer needs a cast that states
    // the argument list.
    void changeToRecoveryUserPage(int page);

public slots:
    void phoneChanged(const QString& text);
    void passwordChanged(const QString& text);
    void login();
    void controlFocus();
    void setLoginHome();
    void changeToRecoveryUserPage();

private:
    bool ruleHolds() const;
    void setBusy(bool busy) override;
    void onReply(const QJsonObject& obj, const QString& password, const QString& imei, const QString& deviceName);

    ZEBInputText* m_phone = nullptr;
    ZEBInputText* m_password = nullptr;
    ZEBButton* m_loginButton = nullptr;
    QHBoxLayout* m_optionLayout = nullptr;
    QWidget* m_optionRow = nullptr;
    ZEBCheckBox* m_keepLoginBox = nullptr;
    QLabel* m_keepLoginLabel = nullptr;
    ZEBButton* m_forgotButton = nullptr;
    QString m_phoneText;
    // Plain text as typed; encryption happens in login() on a separate string.
    QString m_passwordText;
    bool m_busy = false;
    bool m_keepLogin = false;
    ZEBLoginInfo m_loginInfo;
};
