#pragma once

// The management page's tests against the local service: a company with three places (three cameras,
// one camera, none), the cameras' cards and network details, and a clean state between tests.

#include "EklvTest.h"
#include "LiveViewSession.h"
#include "SocketServiceFixture.h"
#include "ZEBApiHooks.h"
#include "ZEBApiSession.h"
#include "ZEBApiUrls.h"
#include "ZEBConfig.h"

#include <QDir>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QUrl>

namespace ManageCameraSession {
inline const QString kLicense = QStringLiteral("LIC-1");
// The paths as the client builds them for the account's kind.
inline QString managementPath() { return QUrl(urlCameraManagement()).path(); }
inline QString infoPath() { return QUrl(urlCameraInfo()).path(); }

inline QJsonObject camera(const QString& serial, const QString& name, const QString& place, int status,
                          const QString& package, const QJsonObject& info)
{
    return QJsonObject{{"serial", serial},
                       {"name", name},
                       {"place", place},
                       {"status", status},
                       {"management", QJsonObject{{"status", status},
                                                  {"package_name", package},
                                                  {"package_status", QStringLiteral("Đang sử dụng")}}},
                       {"info", info}};
}

inline QJsonObject network(const QString& mac, const QString& ip)
{
    return QJsonObject{{"mac", mac}, {"ip_addr", ip}};
}

inline QJsonObject scenario()
{
    QJsonObject json = SocketService::scenario();
    json["companies"] = QJsonArray{QJsonObject{
        {"id", "c1"},
        {"name", "Company"},
        {"license", kLicense},
        {"license_type", 2},
        {"places", QJsonArray{QJsonObject{{"id", "p1"}, {"name", "Home"}}, QJsonObject{{"id", "p2"}, {"name", "Shop"}},
                              QJsonObject{{"id", "p3"}, {"name", "Empty"}}}}}};
    json["cameras"] = QJsonArray{
        camera("CAM-A", QStringLiteral("Cổng trước"), "p1", 1, QStringLiteral("Lưu trữ 7 ngày"),
               QJsonObject{{"wan_ip", "203.0.113.10"},
                           {"ethernet", network("00:1A:2B:3C:4D:01", "192.168.1.101")},
                           {"wifi", network("00:1A:2B:3C:4E:01", "")},
                           {"firmware", "V5.00.R02"}}),
        camera("CAM-B", QStringLiteral("Phòng khách"), "p1", 0, QStringLiteral("Lưu trữ 3 ngày"),
               QJsonObject{{"wan_ip", "203.0.113.11"},
                           {"ethernet", network("00:1A:2B:3C:4D:02", "")},
                           {"wifi", network("00:1A:2B:3C:4E:02", "192.168.1.52")},
                           {"firmware", "V5.00.R03"}}),
        camera("CAM-C", QStringLiteral("<b>Kho</b>"), "p1", 1, QStringLiteral("<a href=\"http://x\">Gói</a>"),
               QJsonObject{{"wan_ip", "<i>ip</i>"}, {"firmware", "<script>f</script>"}}),
        camera("CAM-D", QStringLiteral("Quầy"), "p2", 1, QStringLiteral("Doanh nghiệp 30 ngày"), QJsonObject{})};
    return json;
}

// A management answer listing these serials (names are the serials).
inline QByteArray placeReply(const QStringList& serials)
{
    QJsonArray data;
    for (const QString& serial : serials)
        data.append(QJsonObject{{"serial", serial}, {"name", serial}, {"status", 1}});
    return QJsonDocument(QJsonObject{{"result", true}, {"data", data}}).toJson(QJsonDocument::Compact);
}

// The REST client reads the place and the phone from the UI state, as the main window arranges.
inline void useSessionHooks()
{
    ZEBApiHooks& api = ZEBApiHooks::instance();
    api.currentPlaceId = []() { return ZEBConfig::instance()->currentPlaceId(); };
    api.userPhone = []() { return ZEBConfig::instance()->userPhone(); };
}

// No request of the last test still on its way, an empty log, the first place of the company.
inline bool fresh(SocketService::Fixture& fixture)
{
    if (!LiveViewSession::fresh(fixture))
        return false;
    ZEBConfig::instance()->setIsPermissionPlace(true);
    ZEBApiSession::instance()->setLicense(kLicense);
    return true;
}

// Lets the held request on path go on, once it has arrived (asked once: a release is not repeatable).
inline bool release(SocketService::Fixture& fixture, const QString& path)
{
    return QTest::qWaitFor([&fixture, &path]() { return fixture.service->releaseHeld(path); }, EklvTest::kWaitMs);
}

inline ZEBFakeLogEntry lastEntry(const SocketService::Fixture& fixture, const QString& path)
{
    ZEBFakeLogEntry last;
    for (const ZEBFakeLogEntry& e : fixture.service->requestLog()) {
        if (e.path == path)
            last = e;
    }
    return last;
}

// A picture where the cells keep a camera's frames ("last_stream") or the service's one ("bg_stream").
inline void writeSnapshot(const char* folder, const QString& serial, const QSize& size, const QColor& colour = Qt::gray)
{
    const QString dir = QStringLiteral("user/%1/%2").arg(SocketService::kPhone, QLatin1String(folder));
    QDir().mkpath(dir);
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    image.save(QStringLiteral("%1/%2.jpg").arg(dir, serial), "JPG");
}

inline void removeSnapshots()
{
    QDir(QStringLiteral("user")).removeRecursively();
}
} // namespace ManageCameraSession
