#pragma once

#include <QSettings>
#include <QString>

// The user's persisted settings (token, phone, language, remember-me, last views), one store per
// organisation/application name.
class ZEBSettingsStore
{
public:
    static ZEBSettingsStore* instance();

    bool boolValue(const QString& key, bool defaultValue) const;
    QString stringValue(const QString& key, const QString& defaultValue) const;
    void setBool(const QString& key, bool value);
    void setString(const QString& key, const QString& value);
    void sync();

private:
    ZEBSettingsStore();
    QSettings m_settings;
};
