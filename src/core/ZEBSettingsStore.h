#pragma once

#include <QSettings>
#include <QString>

#include <memory>

// The user's persisted settings (token, phone, language, remember-me, last views) in the QSettings
// store of organisation and application "eKLVCamera". Used from the GUI thread only.
class ZEBSettingsStore
{
public:
    static ZEBSettingsStore* instance();

    // The fixed key names; "LSTV_%1" and "SETTING_VIEW_INDEX" are built by their users.
    const QString& keyToken() const { return m_keyToken; }
    const QString& keySaveLogin() const { return m_keySaveLogin; }
    const QString& keyIter() const { return m_keyIter; }
    const QString& keyRememberMe() const { return m_keyRememberMe; }
    const QString& keyPhone() const { return m_keyPhone; }
    const QString& keyLanguage() const { return m_keyLanguage; }

    bool boolValue(const QString& key, bool defaultValue) const;
    QString stringValue(const QString& key, const QString& defaultValue) const;
    void setBool(const QString& key, bool value);
    void setString(const QString& key, const QString& value);
    void sync();
    // Empty when the file was refused and the settings live in memory only.
    QString fileName() const { return m_settings->fileName(); }

    static const char* organisationName() { return "eKLVCamera"; }
    static const char* applicationName() { return "eKLVCamera"; }
    // Written at every creation of the store.
    static constexpr int kIter = 100;

private:
    ZEBSettingsStore();
    ~ZEBSettingsStore() = default;
    ZEBSettingsStore(const ZEBSettingsStore&) = delete;
    ZEBSettingsStore& operator=(const ZEBSettingsStore&) = delete;

    const QString m_keyToken = QStringLiteral("TOKEN");
    const QString m_keySaveLogin = QStringLiteral("SAVE_LOGIN");
    const QString m_keyIter = QStringLiteral("ITER");
    const QString m_keyRememberMe = QStringLiteral("REMEMBER_ME");
    const QString m_keyPhone = QStringLiteral("PHONE");
    const QString m_keyLanguage = QStringLiteral("LANGUAGE");
    std::unique_ptr<QSettings> m_settings;
};
