#pragma once

// The local service's cameras and the simulated device the full-record tests share: a camera whose
// day holds cloud records around a segment kept on the camera itself, and a camera of three pages.

#include "DbManager.h"
#include "MediaFixtures.h"
#include "SocketServiceFixture.h"
#include "ZEBApiUrls.h"
#include "ZEBComFullRecordItem.h"
#include "ZEBConfig.h"
#include "ZEBFullRecord.h"
#include "ZEBSDKController.h"
#include "devicesdk/SimulatedDeviceSdk.h"

#include <QDate>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTime>
#include <QTemporaryDir>
#include <QUrl>

#include <memory>

namespace FullRecordScenario {
const QString kSerial = QStringLiteral("CAM-REC");
const QString kPaged = QStringLiteral("CAM-PAGED");

// Releases a held request once it has reached the service (it may still be on its way); QTRY
// evaluates its condition once more after success, so the release is remembered.
struct HeldReply
{
    SocketService::Fixture& fixture;
    QString path;
    bool done = false;
    bool release() { return done || (done = fixture.service->releaseHeld(path)); }
};

// The page path as this session asks for it (personal or company account).
inline QString pagePath()
{
    return QUrl(urlPlaybackV2()).path();
}

inline QString today(const QString& time)
{
    return QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd ")) + time;
}

inline QJsonObject cloud(const QString& start, int seconds, const QString& file)
{
    return QJsonObject{{"start", start}, {"duration", seconds}, {"file", file}, {"image", "rec.jpg"}};
}

// Cloud records of kSerial play the clip file of the media folder.
inline QJsonObject scenario(const QString& file)
{
    QJsonObject s = SocketService::scenario();
    QJsonArray cameras = s.value("cameras").toArray();
    const QJsonObject account{{"username", "admin"}, {"password", "cam-pass"}};
    cameras.append(QJsonObject{
        {"serial", kSerial},
        {"name", "Cổng"},
        {"place", "p1"},
        {"account", account},
        {"recordings",
         QJsonObject{{"today", QJsonArray{cloud("07:30:00", 2, file), cloud("09:15:00", 2, file),
                                          QJsonObject{{"start", "11:00:00"}, {"duration", 600}, {"anr", true}},
                                          cloud("12:00:00", 2, file)}},
                     {"today-1", QJsonArray{cloud("18:45:00", 2, file)}}}}});
    QJsonArray many;
    for (int i = 0; i < 65; ++i)
        many.append(cloud(QTime(6, 0).addSecs(i * 60).toString(QStringLiteral("hh:mm:ss")), 2, file));
    cameras.append(QJsonObject{{"serial", kPaged},
                               {"name", "Paged"},
                               {"place", "p1"},
                               {"account", account},
                               {"recordings", QJsonObject{{"today", many}, {"today-2", QJsonArray{cloud("10:00:00", 2, file)}}}}});
    s.insert("cameras", cameras);
    return s;
}

// The simulated device of kSerial: two 30-second records inside its segment and one outside, each
// playing the media file; written to path.
inline bool writeDevices(const QString& path, const QString& media)
{
    const QJsonArray recordings{
        QJsonObject{{"file", "a.h264"}, {"begin", today("11:01:00")}, {"end", today("11:01:30")}, {"type", 0}, {"media", media}},
        QJsonObject{{"file", "b.h264"}, {"begin", today("11:05:00")}, {"end", today("11:05:30")}, {"type", 0}, {"media", media}},
        // Outside the on-camera segment: never listed.
        QJsonObject{{"file", "c.h264"}, {"begin", today("13:00:00")}, {"end", today("13:00:30")}, {"type", 0}, {"media", media}}};
    const QJsonObject device{{"serial", kSerial},
                             {"account", QJsonObject{{"user", "admin"}, {"password", "cam-pass"}}},
                             {"media", QJsonObject{{"main", media}}},
                             {"recordings", recordings}};
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(QJsonDocument(QJsonObject{{"devices", QJsonArray{device}}}).toJson());
    return true;
}

// The clips made in dir (the service's cloud clip in media/, the device's beside the devices file),
// the simulated SDK installed as the device SDK, and the local service started over HTTPS.
inline bool startWorld(const QTemporaryDir& dir, SocketService::Fixture& fixture, const QString& clip,
                       double clipSeconds, double deviceSeconds, std::shared_ptr<SimulatedDeviceSdk>* sdk)
{
    DbManager::setPreferredFolderForTests(QDir::currentPath());
    // Ten frames a second with a key frame each second: a seek lands close to where it was asked.
    if (MediaFixtures::makeClip(dir.filePath(QStringLiteral("media/") + clip), clipSeconds,
                                QStringLiteral("320x180"), 10, 10).isEmpty()
        || MediaFixtures::makeClip(dir.filePath("device.mp4"), deviceSeconds, QStringLiteral("320x180"), 10, 10)
               .isEmpty())
        return false;
    const QString devices = dir.filePath("devices.json");
    if (!writeDevices(devices, QStringLiteral("device.mp4")))
        return false;
    *sdk = std::make_shared<SimulatedDeviceSdk>(devices);
    DeviceSdk::setInstance(*sdk);
    ZEBSDKController::tuning().useLocal = 0;
    ZEBSDKController::tuning().connectWaitMs = 500;
    if (!ZEBSDKController::instance()->isInitialised())
        return false;
    if (!fixture.start(true, scenario(clip), dir.filePath("media")))
        return false;
    ZEBConfig::instance()->setCurrentPlaceId(QStringLiteral("p1"));
    return true;
}

inline void stopWorld(const std::shared_ptr<SimulatedDeviceSdk>& sdk)
{
    delete ZEBSDKController::instance().data();
    DeviceSdk::setInstance(nullptr);
    if (sdk)
        sdk->shutdown();
}

inline QStringList rowTimes(const ZEBFullRecord& page)
{
    QStringList out;
    for (int i = 0; i < page.rowCount(); ++i)
        out << page.row(i)->timeText();
    return out;
}
} // namespace FullRecordScenario
