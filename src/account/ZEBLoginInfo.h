#pragma once

#include <QString>

// What one login page learned and the next one needs: the account's phone and id, this machine's
// identity, the protected password of the login flow and the token of the recovery flow. An empty
// password marks the recovery flow.
class ZEBLoginInfo
{
public:
    bool getRememberMe() const { return m_rememberMe; }
    void setRememberMe(bool remember) { m_rememberMe = remember; }
    QString getPhoneNumber() const { return m_phoneNumber; }
    void setPhoneNumber(const QString& phone) { m_phoneNumber = phone; }
    QString getDeviceToken() const { return m_deviceToken; }
    void setDeviceToken(const QString& token) { m_deviceToken = token; }
    QString getImei() const { return m_imei; }
    void setImei(const QString& imei) { m_imei = imei; }
    QString getDeviceName() const { return m_deviceName; }
    void setDeviceName(const QString& name) { m_deviceName = name; }
    QString getUserId() const { return m_userId; }
    void setUserId(const QString& id) { m_userId = id; }
    // As sent to the service: protected text, never the clear password.
    QString getPassword() const { return m_password; }
    void setPassword(const QString& password) { m_password = password; }
    // As the service sent it (protected).
    QString getToken() const { return m_token; }
    void setToken(const QString& token) { m_token = token; }

private:
    bool m_rememberMe = false;
    QString m_phoneNumber;
    QString m_deviceToken;
    QString m_imei;
    QString m_deviceName;
    QString m_userId;
    QString m_password;
    QString m_token;
};
