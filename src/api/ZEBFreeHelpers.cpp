/*
 * Gives screens shared helpers for service addresses, machine identity, notification codes,
 * snapshot paths, the remembered view, sign-out and accent removal. They hold no session state of
 * their own: values come from the install settings, the settings store and the hooks in
 * ZEBApiHooks, and an unset hook is skipped. The phone number from userPhone() picks both the
 * snapshot folder and the key of the last view, so lastViewGet() finds a record only while the
 * phone is the one lastViewSave() ran with.
 */
#include "ZEBFreeHelpers.h"

#include "ZEBApiHooks.h"
#include "ZEBApiSession.h"
#include "ZEBApiTimings.h"
#include "ZEBConfigV2.h"
#include "ZEBCrypto.h"
#include "ZEBInstallSettings.h"
#include "ZEBSettingsStore.h"

#include <QDebug>
#include <QFileInfo>
#include <QJsonDocument>
#include <QPointer>
#include <QSysInfo>
#include <QTimer>
#include <QUuid>

namespace {
const char* kMachineIdKey = "MACHINE_ID";

void trace(const char* where, const QString& message)
{
    qDebug().noquote() << QStringLiteral("%1: %2").arg(QLatin1String(where), message);
}

// Without a hook the phone is empty: cameraSnapshotPath() then returns no path, and lastViewKey()
// is just the bare prefix.
QString userPhone()
{
    const auto& hook = ZEBApiHooks::instance().userPhone;
    return hook ? hook() : QString();
}
} // namespace

QString apiUrl(const QString& path)
{
    if (path.isEmpty())
        return QString();
    return ZEBInstallSettings::baseUrl() + path;
}

QString remoteImageUrl(const QString& key)
{
    return QStringLiteral("%1media/images/desktop/%2_3x.png").arg(ZEBInstallSettings::baseUrl(), key);
}

QString machineId()
{
    const QString id = QString::fromLatin1(QSysInfo::machineUniqueId());
    if (!id.isEmpty())
        return id;
    // The generated id is written back at once, so later calls find it in the store instead of
    // making another one.
    ZEBSettingsStore* store = ZEBSettingsStore::instance();
    QString kept = store->stringValue(QLatin1String(kMachineIdKey), QString());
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

// Works on the decimal text, so 10234 gives 102 and 99 stays 99. A minus sign takes one of the
// three places: -1234 gives -12, which belongs to neither group below.
int notificationTypePrefix(int code)
{
    const QString text = QString::number(code);
    if (text.size() < 3)
        return code;
    bool ok = false;
    const int prefix = text.left(3).toInt(&ok);
    return ok ? prefix : code;
}

bool isNotificationTypeGroup1(int code)
{
    const int group = notificationTypePrefix(code);
    return group == 101 || group == 102 || group == 105 || group == 107;
}

bool isNotificationTypeGroup2(int code)
{
    const int group = notificationTypePrefix(code);
    return group == 202 || group == 205 || group == 207;
}

bool isSafePathName(const QString& name)
{
    // Two dots are refused anywhere in the name, so "a..b" fails as well as "..", while a single
    // dot inside a longer name passes.
    if (name.isEmpty() || name.size() > kMaxPathNameLength || name == QLatin1String(".")
        || name.contains(QLatin1String("..")))
        return false;
    for (const QChar c : name) {
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c.category() == QChar::Other_Control)
            return false;
    }
    return true;
}

QString cameraSnapshotPath(const QString& cameraId, bool fallback)
{
    const QString phone = userPhone();
    // Both parts are checked before they are put into the path, since either could otherwise add
    // folders or climb out of the user's folder.
    if (!isSafePathName(phone) || !isSafePathName(cameraId))
        return QString();
    const QString path = QStringLiteral("./user/%1/last_stream/%2.jpg").arg(phone, cameraId);
    // Only the first path is looked up on disk. The bg_stream path is returned without a check, so
    // the caller must still expect a missing file.
    if (fallback && !QFileInfo::exists(path))
        return QStringLiteral("./user/%1/bg_stream/%2.jpg").arg(phone, cameraId);
    return path;
}

// Saving and loading both build their key here and so stay in step; a phone of +84123 gives
// LSTV_84123.
QString lastViewKey()
{
    return QStringLiteral("LSTV_%1").arg(userPhone().remove(QLatin1Char('+')));
}

void lastViewSave(const QString& license, const QString& placeId, const QString& viewMode)
{
    const QJsonObject record{{QStringLiteral("license"), license},
                             {QStringLiteral("place_id"), placeId},
                             {QStringLiteral("viewMode"), viewMode}};
    const QString text = QString::fromUtf8(QJsonDocument(record).toJson(QJsonDocument::Compact));
    QString protectedText;
    // An empty result counts as a failure too. The store is then left alone, so an earlier record
    // for this user survives.
    const bool stored = ZEBCrypto::instance()->encrypt(text, ZEBInstallSettings::passphrase(), protectedText)
        && !protectedText.isEmpty();
    if (stored)
        ZEBSettingsStore::instance()->setString(lastViewKey(), protectedText);
    // The running program switches view mode even when the record could not be stored; only the
    // next lastViewGet() misses the change.
    if (const auto& setViewMode = ZEBApiHooks::instance().setCurrentViewModeId)
        setViewMode(viewMode);
    trace("lastViewSave", stored ? QStringLiteral("Lưu lastView thành công") : QStringLiteral("Lưu lastView thất bại"));
}

QJsonObject lastViewGet()
{
    // Starts as the failure answer, so every early return below hands back a complete object with
    // status false.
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
    // The outcome shows in the parse rather than in a return value: text that is not a JSON object
    // becomes an empty object and fails the key check below.
    ZEBCrypto::instance()->decrypt(stored, ZEBInstallSettings::passphrase(), text);
    const QJsonObject document = QJsonDocument::fromJson(text.toUtf8()).object();
    const QStringList keys{QStringLiteral("license"), QStringLiteral("place_id"), QStringLiteral("viewMode")};
    // All three keys are checked before the first is copied, so a partial record never leaves a
    // half-filled result.
    for (const QString& key : keys) {
        if (!document.contains(key)) {
            trace("lastViewGet", QStringLiteral("Quá trình giải mã thất bại"));
            return result;
        }
    }
    for (const QString& key : keys)
        result.insert(key, document.value(key).toString());
    // Set only after the texts are copied, so status true means all three keys were present; their
    // values may still be empty.
    result.insert(QStringLiteral("status"), true);
    // An empty licence means a personal view, so reading the record also changes the shared
    // configuration, if there is one.
    if (QPointer<ZEBConfigV2> config = ZEBConfigV2::instance())
        config->setPersonal(result.value(QStringLiteral("license")).toString().isEmpty());
    trace("lastViewGet", QStringLiteral("Lấy lastView thành công"));
    return result;
}

void clearSavedLogin()
{
    ZEBSettingsStore* store = ZEBSettingsStore::instance();
    store->setString(QStringLiteral("TOKEN"), QString());
    store->setString(QStringLiteral("PHONE"), QString());
    store->setBool(QStringLiteral("REMEMBER_ME"), false);
    // The stored values and the live session are separate, so both are emptied; clearing the store
    // alone would leave the running session with its token.
    ZEBApiSession::instance()->setToken(QString());
    ZEBApiSession::instance()->setLicense(QString());
    if (const auto& clearUi = ZEBApiHooks::instance().clearSessionUi)
        clearUi();
}

void resetSessionSingletons(QObject* context, std::function<void()> then)
{
    // The reset runs immediately, even when there is no then to call; only then waits for the
    // delay.
    if (const auto& reset = ZEBApiHooks::instance().resetSessionSingletons)
        reset();
    if (!then)
        return;
    const int delay = ZEBApiTimings::sessionResetDelayMs();
    // With a context the timer is tied to that object's life. Without one nothing cancels then, so
    // it must not capture anything that may be gone when it fires.
    if (context)
        QTimer::singleShot(delay, context, std::move(then));
    else
        QTimer::singleShot(delay, std::move(then));
}

void hideFullRecordDownloadBar()
{
    if (const auto& hide = ZEBApiHooks::instance().hideDownloadBar)
        hide();
}

QString removeVietnameseAccents(const QString& text)
{
    // Each position here pairs with the group at the same index, so the two must keep the same
    // order and length: "ờ" is found in group 4 and becomes "o", the character at 4.
    static const QString plain = QStringLiteral("aAeEoOuUiIdDyY");
    static const QString groups[14] = {
        QStringLiteral("áàạảãâấầậẩẫăắằặẳẵ"), QStringLiteral("ÁÀẠẢÃÂẤẦẬẨẪĂẮẰẶẲẴ"),
        QStringLiteral("éèẹẻẽêếềệểễ"),       QStringLiteral("ÉÈẸẺẼÊẾỀỆỂỄ"),
        QStringLiteral("óòọỏõôốồộổỗơớờợởỡ"), QStringLiteral("ÓÒỌỎÕÔỐỒỘỔỖƠỚỜỢỞỠ"),
        QStringLiteral("úùụủũưứừựửữ"),       QStringLiteral("ÚÙỤỦŨƯỨỪỰỬỮ"),
        QStringLiteral("íìịỉĩ"),             QStringLiteral("ÍÌỊỈĨ"),
        QStringLiteral("đ"),                 QStringLiteral("Đ"),
        QStringLiteral("ýỳỵỷỹ"),             QStringLiteral("ÝỲỴỶỸ"),
    };
    QString out = text;
    // Each QChar is replaced one for one, so the length stays the same. A letter written as a base
    // plus a separate combining mark matches no group and is left as it is.
    for (QChar& c : out) {
        for (int i = 0; i < 14; ++i) {
            if (groups[i].contains(c)) {
                c = plain.at(i);
                break;
            }
        }
    }
    return out;
}
