/*
 * Keeps one small JSON record per user, encrypted, in the settings store and reads it back. Saving
 * and loading share the key from lastViewKey() and the passphrase from ZEBInstallSettings, so a
 * change to either puts earlier records out of reach. Both also pass on what they know: saving
 * hands the view mode to a hook, loading sets the personal flag of the configuration.
 */
#include "ZEBLastView.h"

#include "ZEBApiHooks.h"
#include "ZEBConfigV2.h"
#include "ZEBCrypto.h"
#include "ZEBInstallSettings.h"
#include "ZEBSettingsStore.h"

#include <QDebug>
#include <QJsonDocument>
#include <QPointer>

namespace {
void trace(const char* where, const QString& message)
{
    qDebug().noquote() << QStringLiteral("%1: %2").arg(QLatin1String(where), message);
}
} // namespace

QString lastViewKey()
{
    // Every plus sign goes, so "+123" and "123" both give the key "LSTV_123".
    return QStringLiteral("LSTV_%1").arg(ZEBApiHooks::instance().currentUserPhone().remove(QLatin1Char('+')));
}

void lastViewSave(const QString& license, const QString& placeId, const QString& viewMode)
{
    const QJsonObject record{{QStringLiteral("license"), license},
                             {QStringLiteral("place_id"), placeId},
                             {QStringLiteral("viewMode"), viewMode}};
    const QString text = QString::fromUtf8(QJsonDocument(record).toJson(QJsonDocument::Compact));
    QString protectedText;
    // An empty result counts as a failure too, because lastViewGet reads an empty stored text as
    // no record.
    const bool stored = ZEBCrypto::instance()->encrypt(text, ZEBInstallSettings::passphrase(), protectedText)
        && !protectedText.isEmpty();
    if (stored)
        ZEBSettingsStore::instance()->setString(lastViewKey(), protectedText);
    // The hook is optional and gets the view mode even when the record could not be stored.
    if (const auto& setViewMode = ZEBApiHooks::instance().setCurrentViewModeId)
        setViewMode(viewMode);
    trace("lastViewSave", stored ? QStringLiteral("Lưu lastView thành công") : QStringLiteral("Lưu lastView thất bại"));
}

QJsonObject lastViewGet()
{
    QJsonObject result{{QStringLiteral("status"), false},
                       {QStringLiteral("license"), QString()},
                       {QStringLiteral("place_id"), QString()},
                       {QStringLiteral("viewMode"), QString()}};
    const QString stored = ZEBSettingsStore::instance()->stringValue(lastViewKey(), QString());
    if (stored.isEmpty()) {
        trace("lastViewGet", QStringLiteral("LastView không tồn tại"));
        return result;
    }
    QString text;
    ZEBCrypto::instance()->decrypt(stored, ZEBInstallSettings::passphrase(), text);
    // Text that is no JSON object becomes an empty object here, which the key check below turns
    // into a failure.
    const QJsonObject document = QJsonDocument::fromJson(text.toUtf8()).object();
    const QStringList keys{QStringLiteral("license"), QStringLiteral("place_id"), QStringLiteral("viewMode")};
    // All keys are checked before one is copied, so a failed load never returns a half-filled
    // result. An empty value passes; an absent key does not.
    for (const QString& key : keys) {
        if (!document.contains(key)) {
            trace("lastViewGet", QStringLiteral("Quá trình giải mã thất bại"));
            return result;
        }
    }
    for (const QString& key : keys)
        result.insert(key, document.value(key).toString());
    result.insert(QStringLiteral("status"), true);
    if (QPointer<ZEBConfigV2> config = ZEBConfigV2::instance())
        config->setPersonal(result.value(QStringLiteral("license")).toString().isEmpty());
    trace("lastViewGet", QStringLiteral("Lấy lastView thành công"));
    return result;
}
