#include "ZEBSettingsStore.h"

ZEBSettingsStore* ZEBSettingsStore::instance()
{
    static ZEBSettingsStore* store = new ZEBSettingsStore;
    return store;
}

ZEBSettingsStore::ZEBSettingsStore()
    : m_settings(QStringLiteral("eKLVCamera"), QStringLiteral("eKLVCamera"))
{
    m_settings.setValue(QStringLiteral("ITER"), 100);
    m_settings.sync();
}

bool ZEBSettingsStore::boolValue(const QString& key, bool defaultValue) const
{
    return m_settings.value(key, defaultValue).toBool();
}

QString ZEBSettingsStore::stringValue(const QString& key, const QString& defaultValue) const
{
    return m_settings.value(key, defaultValue).toString();
}

void ZEBSettingsStore::setBool(const QString& key, bool value)
{
    m_settings.setValue(key, value);
}

void ZEBSettingsStore::setString(const QString& key, const QString& value)
{
    m_settings.setValue(key, value);
}

void ZEBSettingsStore::sync()
{
    m_settings.sync();
}
