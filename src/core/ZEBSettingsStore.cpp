#include "ZEBSettingsStore.h"

#include "ZEBPrivateFile.h"

#include <QDebug>
#include <QFileInfo>
#include <QStandardPaths>

namespace {
// The file QSettings keeps the store in for an organisation and application in the user scope.
QString storePath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
        + QStringLiteral("/%1/%2.conf").arg(QLatin1String(ZEBSettingsStore::organisationName()),
                                            QLatin1String(ZEBSettingsStore::applicationName()));
}

std::unique_ptr<QSettings> openStore()
{
    const QString path = storePath();
    // Its folder too: QSettings would make it open to all.
    ZEBPrivateFile::makeFolder(QFileInfo(path).absolutePath());
    // The store holds the protected token and the last views. Made owner-only before QSettings reads
    // or writes it; its later writes replace the file and keep the mode. QSettings would follow a link
    // in its place, out of the folder, both reading and writing: such a store is refused and the
    // settings live in memory for this run only.
    if (!ZEBPrivateFile::create(path)) {
        qWarning().noquote() << QStringLiteral("Settings file %1 refused: not a file of ours (a link in its place?); "
                                               "settings are kept for this run only")
                                    .arg(path);
        return std::make_unique<QSettings>(QString(), QSettings::NativeFormat);
    }
    return std::make_unique<QSettings>(QLatin1String(ZEBSettingsStore::organisationName()),
                                       QLatin1String(ZEBSettingsStore::applicationName()));
}
} // namespace

ZEBSettingsStore* ZEBSettingsStore::instance()
{
    // Destroyed after main() returns: QSettings then writes back whatever is still pending.
    static ZEBSettingsStore store;
    return &store;
}

ZEBSettingsStore::ZEBSettingsStore()
    : m_settings(openStore())
{
    m_settings->setValue(m_keyIter, kIter);
    m_settings->sync();
}

bool ZEBSettingsStore::boolValue(const QString& key, bool defaultValue) const
{
    return m_settings->value(key, defaultValue).toBool();
}

QString ZEBSettingsStore::stringValue(const QString& key, const QString& defaultValue) const
{
    return m_settings->value(key, defaultValue).toString();
}

void ZEBSettingsStore::setBool(const QString& key, bool value)
{
    m_settings->setValue(key, value);
}

void ZEBSettingsStore::setString(const QString& key, const QString& value)
{
    m_settings->setValue(key, value);
}

void ZEBSettingsStore::sync()
{
    m_settings->sync();
}
