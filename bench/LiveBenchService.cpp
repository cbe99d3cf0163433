/*
 * Builds the local service's input in a temporary folder and runs the service on it. writeFiles()
 * reads the demo scenario, takes the session data and the cameras of kPlace from it, and writes
 * the changed scenario, the media folder and the device list into m_dir. start() launches the
 * child process only once all of that exists, and the getters hold useful values only after it
 * succeeded. The device list is not handed to the service here; callers get its path from
 * devicesFile().
 */
#include "LiveBenchService.h"

#include "MediaBenchService.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {
// Relative to the media folder: the same strings are the links in the scenario and the targets of
// the copies, so both change together. Index 0 is main, 1 is sub.
const char* const kRelayClip[2] = {"relay/bench-0.ts", "relay/bench-1.ts"};

bool writeJson(const QString& path, const QJsonObject& json)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(QJsonDocument(json).toJson()) > 0;
}
} // namespace

LiveBenchService::~LiveBenchService()
{
    // The destructor body runs before the members are destroyed, so the child is stopped while its
    // folder in m_dir still exists.
    stop();
}

void LiveBenchService::stop()
{
    MediaBenchService::stop(m_service);
}

bool LiveBenchService::writeFiles(const QString& demoScenario, const Media& media, Road road, QString* error)
{
    QFile in(demoScenario);
    if (!in.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("cannot read %1").arg(demoScenario);
        return false;
    }
    // Malformed JSON gives an empty object and no error here; the empty token then fails the check
    // before the files are written.
    QJsonObject scenario = QJsonDocument::fromJson(in.readAll()).object();
    const QJsonObject user = scenario.value("users").toArray().first().toObject();
    m_token = user.value("token").toString();
    m_phone = user.value("phone").toString();

    QJsonArray cameras;
    QJsonArray devices;
    for (const QJsonValue& v : scenario.value("cameras").toArray()) {
        QJsonObject camera = v.toObject();
        if (camera.value("place").toString() == QLatin1String(kPlace)) {
            const QString serial = camera.value("serial").toString();
            m_cameras << serial;
            // Both roads write the relay links below; only this admission word tells them apart.
            camera["admission"] = road == Relay ? "allow" : "allow_plain";
            camera["relay"] = QJsonObject{{"0", kRelayClip[0]}, {"1", kRelayClip[1]}};
            const QJsonObject account = camera.value("account").toObject();
            devices.append(QJsonObject{
                {"serial", serial},
                {"account", QJsonObject{{"user", account.value("username").toString()},
                                        {"password", account.value("password").toString()}}},
                {"media", QJsonObject{{"main", media.device[0]}, {"sub", media.device[1]}}}});
        }
        // Cameras of other places go back unchanged. The object is a copy, so the edits count only
        // through this new array.
        cameras.append(camera);
    }
    scenario["cameras"] = cameras;

    const QString served = m_dir.filePath(QStringLiteral("media"));
    // A copy, not a link: the service serves only files that really lie inside its media folder.
    if (!QDir().mkpath(served + QStringLiteral("/relay")) || !QFile::copy(media.relay[0], served + '/' + kRelayClip[0])
        || !QFile::copy(media.relay[1], served + '/' + kRelayClip[1])) {
        *error = QStringLiteral("cannot prepare the service's media folder");
        return false;
    }
    m_devices = m_dir.filePath(QStringLiteral("devices.json"));
    // The conditions run in order: neither file is written unless a token and exactly 16 cameras
    // were found.
    if (m_token.isEmpty() || m_cameras.size() != 16
        || !writeJson(m_dir.filePath(QStringLiteral("scenario.json")), scenario)
        || !writeJson(m_devices, QJsonObject{{"devices", devices}})) {
        *error = QStringLiteral("the demo scenario has no user token or not 16 cameras in %1").arg(kPlace);
        return false;
    }
    return true;
}

// Meant for one call per object: m_cameras is only appended to, and QFile::copy does not overwrite
// an existing file.
bool LiveBenchService::start(const QString& serviceProgram, const QString& demoScenario, const Media& media,
                             Road road, QString* error)
{
    if (!m_dir.isValid() || !writeFiles(demoScenario, media, road, error))
        return false;
    m_baseUrl = MediaBenchService::start(m_service, serviceProgram, m_dir.filePath(QStringLiteral("scenario.json")),
                                         m_dir.filePath(QStringLiteral("media")), error);
    return !m_baseUrl.isEmpty();
}
