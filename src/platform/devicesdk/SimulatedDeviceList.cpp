/*
 * Turns a JSON description into a list of simulated devices. load() reads the file and passes its
 * bytes and folder to parse(), which needs no file of its own. An unreadable file or a document
 * that is not an object gives an empty list and an error text, while incomplete devices and
 * recordings are skipped silently.
 */
#include "SimulatedDeviceList.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {
QString resolve(const QString& baseFolder, const QString& path)
{
    // An empty path must stay empty: resolved, it would become the base folder itself, and the
    // later isEmpty() fallbacks would no longer apply.
    if (path.isEmpty())
        return QString();
    return QDir::cleanPath(QDir(baseFolder).absoluteFilePath(path));
}

// Text that does not fit the format gives an invalid QDateTime, which parse() uses to drop the
// recording.
QDateTime readTime(const QJsonValue& value)
{
    return QDateTime::fromString(value.toString(), QString::fromLatin1(SimulatedDeviceList::kTimeFormat));
}
} // namespace

bool SimulatedDevice::accepts(const QString& givenUser, const QString& givenPassword) const
{
    const QByteArray digest = QCryptographicHash::hash(givenPassword.toUtf8(), QCryptographicHash::Sha256);
    return givenUser == user && digest == passwordSha256;
}

// Each stream kind falls back to the other's media, so the result is empty only when neither is
// set. Any kind other than 1 counts as main.
QString SimulatedDevice::mediaFor(int streamKind) const
{
    if (streamKind == 1)
        return subMedia.isEmpty() ? mainMedia : subMedia;
    return mainMedia.isEmpty() ? subMedia : mainMedia;
}

QList<SimulatedDevice> SimulatedDeviceList::load(const QString& path, QString* error)
{
    QFile file(path);
    // error may be null and is written only on failure, so a caller reusing a string must clear it
    // first.
    if (path.isEmpty() || !file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = QStringLiteral("cannot read the devices file %1").arg(path);
        return {};
    }
    return parse(file.readAll(), QFileInfo(path).absolutePath(), error);
}

QList<SimulatedDevice> SimulatedDeviceList::parse(const QByteArray& json, const QString& baseFolder, QString* error)
{
    QJsonParseError parseError;
    const QJsonDocument doc = QJsonDocument::fromJson(json, &parseError);
    if (!doc.isObject()) {
        if (error)
            *error = QStringLiteral("devices file: %1").arg(parseError.errorString());
        return {};
    }
    QList<SimulatedDevice> devices;
    // A missing or mistyped "devices" value becomes an empty array, giving no devices and no
    // error.
    const QJsonArray list = doc.object().value(QStringLiteral("devices")).toArray();
    for (const QJsonValue& v : list) {
        const QJsonObject o = v.toObject();
        SimulatedDevice d;
        d.serial = o.value(QStringLiteral("serial")).toString();
        // An entry that is not an object also ends here, because its serial reads as empty.
        if (d.serial.isEmpty())
            continue;
        d.lanAddress = o.value(QStringLiteral("lan_address")).toString();
        d.port = o.value(QStringLiteral("port")).toInt(0);

        const QJsonObject account = o.value(QStringLiteral("account")).toObject();
        d.user = account.value(QStringLiteral("user")).toString();
        // A given hash wins over a plain password. Both branches store the raw digest bytes, the
        // form accepts() compares with.
        if (account.contains(QStringLiteral("password_sha256")))
            d.passwordSha256 = QByteArray::fromHex(account.value(QStringLiteral("password_sha256")).toString().toLatin1());
        else
            d.passwordSha256 = QCryptographicHash::hash(account.value(QStringLiteral("password")).toString().toUtf8(),
                                                        QCryptographicHash::Sha256);

        const QJsonObject media = o.value(QStringLiteral("media")).toObject();
        d.mainMedia = resolve(baseFolder, media.value(QStringLiteral("main")).toString());
        d.subMedia = resolve(baseFolder, media.value(QStringLiteral("sub")).toString());

        for (const QJsonValue& r : o.value(QStringLiteral("recordings")).toArray()) {
            const QJsonObject ro = r.toObject();
            SimulatedRecording rec;
            rec.file = ro.value(QStringLiteral("file")).toString();
            rec.begin = readTime(ro.value(QStringLiteral("begin")));
            rec.end = readTime(ro.value(QStringLiteral("end")));
            rec.type = ro.value(QStringLiteral("type")).toInt(0);
            rec.media = resolve(baseFolder, ro.value(QStringLiteral("media")).toString());
            // Falls back to the main media only; a device with just sub media leaves this empty.
            if (rec.media.isEmpty())
                rec.media = d.mainMedia;
            // Without a name and two readable times the recording is left out, but its device is
            // kept.
            if (rec.file.isEmpty() || !rec.begin.isValid() || !rec.end.isValid())
                continue;
            d.recordings << rec;
        }

        const QJsonObject b = o.value(QStringLiteral("behaviour")).toObject();
        // Negative delays become 0: -5 is stored as 0.
        d.loginDelayMs = qMax(0, b.value(QStringLiteral("login_delay_ms")).toInt(0));
        d.lanLoginRefused = b.value(QStringLiteral("lan_login_refused")).toBool(false);
        d.cloudLoginRefused = b.value(QStringLiteral("cloud_login_refused")).toBool(false);
        d.dropAfterMs = qMax(0, b.value(QStringLiteral("drop_after_ms")).toInt(0));
        devices << d;
    }
    return devices;
}
