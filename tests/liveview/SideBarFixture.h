/*
 * Runs a fake service inside the test process and drives it through the shared REST session.
 * Service::start() comes first: it loads scenario(), publishes the service's address and sets the
 * session's token, and call() and records() then post through that session and block until the
 * answer. A DialogAnswer is created before the action that opens a modal question, because that
 * action does not return until the question is answered.
 */
#pragma once

// The local service with one place, its cameras and custom views, a signed-in REST session pointing at
// it, and helpers to answer the side bar's modal questions.

#include "EklvTest.h"
#include "ZEBApiBodies.h"
#include "ZEBApiSession.h"
#include "ZEBApiUrls.h"
#include "ZEBButton.h"
#include "ZEBDialog.h"
#include "ZEBFakeService.h"
#include "ZEBResponseData.h"

#include <QApplication>
#include <QJsonArray>
#include <QLabel>
#include <QTimer>

#include <functional>
#include <memory>

namespace SideBar {
inline const QString kPhone = QStringLiteral("912345678");
inline const QString kToken = QStringLiteral("side-bar-session-token");

inline QJsonObject scenario()
{
    const QJsonArray users{QJsonObject{
        {"id", "user-bar"}, {"phone", kPhone}, {"password", "demo1234"}, {"otp", "1234"}, {"token", kToken}}};
    // CAM-9 here and v9 below belong to p2, so a listing for p1 that ignored the place would show
    // them.
    const QJsonArray cameras{QJsonObject{{"serial", "CAM-1"}, {"name", "Cổng"}, {"place", "p1"}},
                             QJsonObject{{"serial", "CAM-2"}, {"name", "Sân <b>sau</b>"}, {"place", "p1"}},
                             QJsonObject{{"serial", "CAM-9"}, {"name", "Other place"}, {"place", "p2"}}};
    const QJsonArray views{
        QJsonObject{{"id", "v1"}, {"place", "p1"}, {"name", "Tùy chỉnh 1"}, {"grid", 4},
                    {"camera_list", QJsonArray{"CAM-1", "", "", ""}}},
        QJsonObject{{"id", "v2"}, {"place", "p1"}, {"name", "Phòng khách"}, {"grid", 1},
                    {"camera_list", QJsonArray{"CAM-2"}}},
        QJsonObject{{"id", "v3"}, {"place", "p1"}, {"name", "Tùy chỉnh 7"}, {"grid", 16}, {"camera_list", QJsonArray{}}},
        QJsonObject{{"id", "v9"}, {"place", "p2"}, {"name", "Elsewhere"}, {"grid", 4}, {"camera_list", QJsonArray{}}}};
    const QJsonArray places{QJsonObject{{"id", "p1"}, {"name", "Home"}}, QJsonObject{{"id", "p2"}, {"name", "Shop"}}};
    return QJsonObject{{"users", users},
                       {"companies", QJsonArray{QJsonObject{{"id", "c1"}, {"name", "Family"}, {"license", ""},
                                                            {"places", places}}}},
                       {"cameras", cameras},
                       {"custom_views", views}};
}

class Service
{
public:
    bool start()
    {
        ZEBFakeService::Options options;
        options.scenario = scenario();
        // Port 0 is the usual request for a free port, so the address is read from httpUrl() only
        // after start() has succeeded.
        options.httpPort = 0;
        service = std::make_unique<ZEBFakeService>(options);
        QString error;
        if (!service->start(&error)) {
            qWarning() << "local service:" << error;
            return false;
        }
        qputenv("EKLV_BASE_URL", service->httpUrl().toUtf8());
        // The same token as the user's in scenario(), which spares the tests a login. Session and
        // environment variable are process-wide and outlast this object.
        ZEBApiSession::instance()->setToken(kToken);
        ZEBApiSession::instance()->setLicense(QString());
        return true;
    }

    // Posts a form and waits for the envelope (empty when none came).
    static QJsonObject call(const QString& url, const QMap<QString, QString>& form)
    {
        ZEBRequest* request = ZEBApiSession::instance()->postMap(url, form);
        // The spy is connected after the request was made, so it relies on the signal coming from
        // a later turn of the event loop, which wait() runs.
        QSignalSpy answered(request, &ZEBRequest::sendSignal);
        if (!answered.wait(EklvTest::kWaitMs))
            return QJsonObject();
        return answered.at(0).at(0).toJsonObject();
    }

    // The place's records as the home section hands them to the bar; the caller owns them.
    template<typename T>
    static QList<T*> records(const QString& url, const QMap<QString, QString>& form)
    {
        return ZEBEnvelope::readRecords<T>(call(url, form), "data");
    }

    // Matches by substring: "/a" would count requests to "/a" and to "/a/b". Needs start() first,
    // as service is null until then.
    int requestsTo(const QString& pathPart) const
    {
        int count = 0;
        for (const ZEBFakeLogEntry& entry : service->requestLog()) {
            if (entry.path.contains(pathPart))
                ++count;
        }
        return count;
    }

    std::unique_ptr<ZEBFakeService> service;
};

// The question on screen now, if any.
inline ZEBDialog* openDialog()
{
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (auto* dialog = qobject_cast<ZEBDialog*>(w)) {
            if (dialog->isVisible())
                return dialog;
        }
    }
    return nullptr;
}

// Answers the next question once it shows, after noting its title and description.
class DialogAnswer : public QObject
{
public:
    // The first poll waits for the event loop, and a modal dialog's own loop keeps the timers
    // running while the caller is blocked. Destroying this object ends the polling.
    DialogAnswer(int result)
        : m_result(result)
    {
        QTimer::singleShot(0, this, [this]() { poll(); });
    }
    // Stays false when no question came up; the fields below mean something only once it is true.
    bool answered = false;
    QString title;
    QString description;
    bool rejectShown = false;

private:
    void poll()
    {
        ZEBDialog* dialog = openDialog();
        if (!dialog) {
            QTimer::singleShot(10, this, [this]() { poll(); });
            return;
        }
        title = dialog->titleLabel()->text();
        description = dialog->descriptionLabel()->text();
        // Read before done(), since a button in a closed dialog no longer counts as visible.
        rejectShown = dialog->rejectButton()->isVisible();
        answered = true;
        dialog->done(m_result);
    }
    int m_result;
};
} // namespace SideBar
