#pragma once

// The local service with a signed-in user whose bell list, letters, support topics and about page
// the notification tests drive.

#include "ZEBApiSession.h"
#include "ZEBConfigV2.h"
#include "ZEBFakeService.h"
#include "ZEBNotificationTimings.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QUrl>

#include <memory>

// Collects what the desktop was asked to open (registered as its URL handler).
class UrlCatcher : public QObject
{
    Q_OBJECT
public:
    QList<QUrl> opened;
public slots:
    void open(const QUrl& url) { opened.append(url); }
};

namespace NotiService {
inline const QString kToken = QStringLiteral("noti-session-token-0001");
inline const QString kPhone = QStringLiteral("933000111");
constexpr qint64 kNewest = 1765700000; // seconds since 1970; rows go back one minute each

// count notifications, newest first: every fifth of the service-notice group (202), the others
// camera events (101) with a picture on every other one.
inline QJsonArray notifications(int count)
{
    QJsonArray out;
    for (int i = 0; i < count; ++i) {
        const bool notice = i % 5 == 4;
        QJsonObject attach{{"company_id", "company-family"}, {"place_id", "place-1"}};
        if (!notice && i % 2 == 0)
            attach.insert("image", "pic.jpg");
        if (notice)
            attach.insert("letter_id", QStringLiteral("letter-%1").arg(i));
        out.append(QJsonObject{{"id", QStringLiteral("n-%1").arg(i)},
                               {"type", notice ? 202001 : 101001},
                               {"status", i % 3 == 0 ? 1 : 0},
                               {"created", double(kNewest - 60 * i)},
                               {"title", QStringLiteral("Thông báo %1").arg(i)},
                               {"content", QStringLiteral("Nội dung %1").arg(i)},
                               {"attach", attach}});
    }
    return out;
}

// count letters of group 2, newest first, ids with dashes, acm ids "acm-<i>"; every fourth one is
// of a type the inbox does not show.
inline QJsonArray letters(int count)
{
    QJsonArray out;
    for (int i = 0; i < count; ++i) {
        out.append(QJsonObject{{"id", QStringLiteral("let-%1-x").arg(i)},
                               {"acm_id", QStringLiteral("acm-%1").arg(i)},
                               {"letter_type", i % 4 == 3 ? 101 : 202001 + (i % 3)},
                               {"status", 0},
                               {"created", double(kNewest - 3600 * i)},
                               {"title", QStringLiteral("Thư %1").arg(i)},
                               {"content", QStringLiteral("Nội dung thư %1, xem www.eklv.vn.").arg(i)},
                               {"from", "eKLV"},
                               {"to", kPhone},
                               {"attach", QJsonObject()}});
    }
    return out;
}

inline QJsonObject scenario(int notificationCount, int letterCount)
{
    return QJsonObject{
        {"users", QJsonArray{QJsonObject{
                      {"phone", kPhone}, {"password", "noti12345"}, {"otp", "1234"}, {"token", kToken}}}},
        {"notifications", notifications(notificationCount)},
        {"letters", letters(letterCount)},
        {"support_topics",
         QJsonArray{QJsonObject{{"id", "t1"},
                                {"title", QStringLiteral("Xem trực tiếp")},
                                {"problems", QJsonArray{QJsonObject{{"id", "p1"},
                                                                    {"title", QStringLiteral("Không xem được")},
                                                                    {"content", QStringLiteral("Camera báo ngoại tuyến.")}},
                                                        QJsonObject{{"id", "p2"},
                                                                    {"title", QStringLiteral("Hình bị giật")},
                                                                    {"content", QStringLiteral("Hình ảnh giật.")}}}}},
                    QJsonObject{{"id", "t2"},
                                {"title", QStringLiteral("Lưu trữ")},
                                {"problems", QJsonArray{QJsonObject{{"id", "p3"},
                                                                    {"title", QStringLiteral("Không thấy bản ghi")},
                                                                    {"content", QStringLiteral("Thiếu bản ghi.")}}}}}}},
        {"about", QStringLiteral("<html><body><h2>Giới thiệu</h2><p>Dịch vụ camera.</p>"
                                 "<p><a href=\"https://example.com/eklv\">Tìm hiểu thêm</a></p></body></html>")}};
}

// Starts the service on an ephemeral port and points the client at it as the signed-in family user.
inline std::unique_ptr<ZEBFakeService> start(int notificationCount, int letterCount)
{
    ZEBFakeService::Options o;
    o.scenario = scenario(notificationCount, letterCount);
    o.httpPort = 0;
    auto service = std::make_unique<ZEBFakeService>(o);
    QString error;
    if (!service->start(&error)) {
        qWarning() << error;
        return nullptr;
    }
    qputenv("EKLV_BASE_URL", service->httpUrl().toUtf8());
    ZEBApiSession::instance()->setToken(kToken);
    ZEBApiSession::instance()->setLicense(QString());
    ZEBConfigV2::instance()->setPersonal(true);
    ZEBNotificationTimings::setRowPaceMs(1);
    return service;
}

// The requests made to path, in order.
inline QList<ZEBFakeLogEntry> requests(const ZEBFakeService& service, const QString& path)
{
    QList<ZEBFakeLogEntry> out;
    for (const ZEBFakeLogEntry& e : service.requestLog()) {
        if (e.path == path)
            out.append(e);
    }
    return out;
}

// A reply to path that waits until the test releases it, once.
inline ZEBFakeScript held(const QString& path)
{
    ZEBFakeScript s;
    s.path = path;
    s.status = 0;
    s.held = true;
    s.times = 1;
    return s;
}

inline ZEBFakeScript reply(const QString& path, int status, const QByteArray& body, int times = 0)
{
    ZEBFakeScript s;
    s.path = path;
    s.status = status;
    s.body = body;
    s.times = times;
    return s;
}
} // namespace NotiService
