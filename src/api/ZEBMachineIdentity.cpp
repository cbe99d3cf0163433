/*
 * Tells which machine the program runs on, by a unique id and a host name taken from Qt's system
 * information.
 */
#include "ZEBMachineIdentity.h"

#include "ZEBSettingsStore.h"

#include <QSysInfo>
#include <QUuid>

namespace {
const char* kMachineIdKey = "MACHINE_ID";
} // namespace

QString machineId()
{
    const QString id = QString::fromLatin1(QSysInfo::machineUniqueId());
    if (!id.isEmpty())
        return id;
    ZEBSettingsStore* store = ZEBSettingsStore::instance();
    QString kept = store->stringValue(QLatin1String(kMachineIdKey), QString());
    // The new id is stored at once, so later calls find it and return the same one.
    if (kept.isEmpty()) {
        kept = QUuid::createUuid().toString(QUuid::WithoutBraces);
        store->setString(QLatin1String(kMachineIdKey), kept);
    }
    return kept;
}

QString hostName()
{
    return QString::fromLocal8Bit(QSysInfo::machineHostName().toLocal8Bit());
}
