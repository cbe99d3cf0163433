#pragma once

#include "ZEBLoginInfo.h"
#include "ZEBLoginPageBase.h"

#include <QJsonObject>

class ZEBButton;
class ZEBInputText;

// Page 3 of the login container, the end of the recovery flow: a new password typed twice, sent under
// the token the code page received. Success stores the session like a sign-in.
class ZEBChangePassWord : public ZEBLoginPageBase
{
    Q_OBJECT
public:
    ZEBChangePassWord(ZEBLoginInfo info, QWidget* parent = nullptr);

    void buildUi() override;
    void initConnections() override;

    bool isBusy() const { return m_busy; }

signals:
    void snBackToLogin(int page);
    void snloginHome();

public slots:
    void backToLogin();
    void changePW();
    void passwordChanged(const QString& text);
    void passwordComfirmChanged(const QString& text);
    void controlFocus();

private:
    bool ruleHolds() const;
    void setBusy(bool busy) override;
    void refuse(const QString& message);
    void onReply(const QJsonObject& obj);

    ZEBInputText* m_newPassword = nullptr;
    ZEBInputText* m_confirmPassword = nullptr;
    ZEBButton* m_saveButton = nullptr;
    ZEBButton* m_backButton = nullptr;
    bool m_busy = false;
    ZEBLoginInfo m_loginInfo;
};
