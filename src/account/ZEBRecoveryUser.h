#pragma once

#include "ZEBLoginInfo.h"
#include "ZEBLoginPageBase.h"

#include <QJsonObject>

class ZEBButton;
class ZEBInputText;

// Page 2 of the login container: the phone of an account whose password is forgotten. The service
// sends a reset code and the code page follows, with a record that has no password.
class ZEBRecoveryUser : public ZEBLoginPageBase
{
    Q_OBJECT
public:
    explicit ZEBRecoveryUser(QWidget* parent = nullptr);

    void buildUi() override;
    void initConnections() override;

    ZEBLoginInfo loginInfo() const { return m_loginInfo; }
    bool isBusy() const { return m_busy; }

signals:
    void changeToUserLoginByPW(int page);
    void changeToOTPPage(int page);

public slots:
    void phoneChanged(const QString& text);
    void continueRecoveryUser();
    void controlFocus();
    void changeToUserLoginByPW();

private:
    void setBusy(bool busy) override;
    void onReply(const QJsonObject& obj, const QString& imei, const QString& deviceName);

    ZEBInputText* m_phone = nullptr;
    ZEBButton* m_continueButton = nullptr;
    ZEBButton* m_backButton = nullptr;
    QWidget* m_backRow = nullptr;
    QString m_phoneText;
    bool m_busy = false;
    ZEBLoginInfo m_loginInfo;
};
