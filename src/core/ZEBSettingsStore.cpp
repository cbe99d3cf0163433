#include "ZEBSettingsStore.h"

#include "ZEBPrivateFile.h"

#include <QFile>
#include <QFileInfo>

ZEBSettingsStore* ZEBSettingsStore::instance()
{
    // Destroyed after main() returns: QSettings then writes back whatever is still pending.
    static ZEBSettingsStore store;
    return &store;
}

ZEBSettingsStore::ZEBSettingsStore()
    : m_settings(QLatin1String(organisationName()), QLatin1String(applicationName()))
{
    // Its folder too: QSettings would make it open to all.
    ZEBPrivateFile::makeFolder(QFileInfo(m_settings.fileName()).absolutePath());
    m_settings.setValue(m_keyIter, kIter);
    m_settings.sync();
    // The store holds the protected token and the last views: readable by its user only. Later syncs
    // replace the file but keep these permissions.
    const QString path = m_settings.fileName();
    if (QFile::exists(path))
        QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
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
