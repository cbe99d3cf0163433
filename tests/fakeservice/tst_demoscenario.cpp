// The demo scenario as the local service reads it: its 16-camera place lists its cameras and views, and
// the viewer admission answers each camera by the road the demo gives it (device, relay link, refused
// device login falling back to the relay).
#include "EklvTest.h"
#include "FakeServiceClient.h"
#include "SocketServiceFixture.h"
#include "ZEBConfigV2.h"
#include "ZEBFakeScenario.h"
#include "ZEBSettingsStore.h"
#include "ZEBSocketV2.h"

#include <QJsonDocument>
#include <QSignalSpy>

using namespace SocketService;

namespace {
const QString kPlace = QStringLiteral("place-villa");
constexpr int kWait = 20000;

QJsonObject demoScenario()
{
    QFile f(EklvTestEnv::sourceDir() + QStringLiteral("/tools/demo/scenario.json"));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(f.readAll()).object();
}

QString serialOf(int n)
{
    return QStringLiteral("KLVDEMO04%1").arg(n, 2, 10, QLatin1Char('0'));
}
} // namespace

class TestDemoScenario : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // Admission replies come DSS_STEP apart: a short step keeps sixteen of them quick.
        QDir().mkpath(QStringLiteral(".//System//Config"));
        QFile config(QStringLiteral(".//System//Config//config.cfg"));
        QVERIFY(config.open(QIODevice::WriteOnly | QIODevice::Truncate));
        for (const QString& line : {QStringLiteral("version: 1.0.0"), QStringLiteral("DSS_STEP: 10")}) {
            QString text;
            QVERIFY(ZEBCrypto::instance()->encrypt(line, ZEBInstallSettings::passphrase(), text));
            config.write(text.toLatin1() + "\n");
        }
        config.close();
        QCOMPARE(ZEBConfigV2::instance()->dssStep(), 10);
        ZEBSettingsStore::instance()->setString(QStringLiteral("PHONE"), kPhone);

        QJsonObject json = demoScenario();
        QVERIFY(!json.isEmpty());
        // The demo user, signed in with the fixture's session token.
        QJsonArray users = json.value("users").toArray();
        QVERIFY(!users.isEmpty());
        QJsonObject user = users.first().toObject();
        QCOMPARE(user.value("phone").toString(), kPhone);
        user["token"] = kToken;
        users[0] = user;
        json["users"] = users;
        QVERIFY(m_fixture.start(false, json));
    }

    void scenarioLoads()
    {
        ZEBFakeScenario s;
        QString error;
        QVERIFY2(s.load(demoScenario(), &error), qPrintable(error));
        const QList<const ZEBFakeCamera*> cameras = s.camerasOfPlace(kPlace);
        QCOMPARE(cameras.size(), 16);
        for (int i = 0; i < 16; ++i)
            QCOMPARE(cameras.at(i)->serial, serialOf(i + 1));
        // Its views: four cells (both roads and the refused login), and all sixteen.
        QMap<int, QStringList> views;
        for (const ZEBFakeCustomView& v : s.customViews) {
            if (v.placeId == kPlace)
                views.insert(v.grid, v.cameraList);
        }
        QCOMPARE(views.keys(), (QList<int>{4, 16}));
        QCOMPARE(views.value(4), (QStringList{serialOf(1), serialOf(9), serialOf(2), serialOf(16)}));
        QStringList all;
        for (int i = 1; i <= 16; ++i)
            all << serialOf(i);
        QCOMPARE(views.value(16), all);
    }

    void placeListsSixteenCameras()
    {
        FakeServiceClient client(m_fixture.service->httpUrl());
        client.setToken(kToken);
        const FakeServiceAnswer a =
            client.post("api/v2/des/camera/list-by-place/",
                        QJsonObject{{"last_place_id", kPlace}, {"app_version", "1.4.0"}, {"device_name", "test-host"}});
        QCOMPARE(a.status, 200);
        const QJsonArray rows = a.json.value("data").toArray();
        QCOMPARE(rows.size(), 16);
        QCOMPARE(rows.first().toObject().value("serial").toString(), serialOf(1));

        // One batch of stream details answers all sixteen, with their device accounts.
        QJsonArray serials;
        for (int i = 1; i <= 16; ++i)
            serials.append(serialOf(i));
        const FakeServiceAnswer d = client.post(
            "api/v2/des/camera/streaming-info/",
            QJsonObject{{"app_version", "1.4.0"}, {"device_name", "test-host"}, {"camera_list", serials}});
        QCOMPARE(d.status, 200);
        QCOMPARE(d.json.value("data").toArray().size(), 16);
    }

    void admissionAnswersPerCamera_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<bool>("relayLink");
        for (int i = 1; i <= 8; ++i)
            QTest::addRow("device %d", i) << i << false;
        for (int i = 9; i <= 15; ++i)
            QTest::addRow("relay only %d", i) << i << true;
        // Its device refuses the login: admitted without a link, the client asks for one after the refusal.
        QTest::newRow("refused login") << 16 << false;
    }

    void admissionAnswersPerCamera()
    {
        QFETCH(int, index);
        QFETCH(bool, relayLink);
        if (m_admission.isEmpty())
            askAdmission();
        QVERIFY(m_admission.contains(serialOf(index)));
        const ZEBSocBase item = m_admission.value(serialOf(index));
        QVERIFY(item.isAllow());
        QCOMPARE(!item.dssLink().isEmpty(), relayLink);
        if (relayLink) {
            QString opened;
            QVERIFY(ZEBCrypto::instance()->decrypt(item.dssLink(), kToken, opened));
            QVERIFY(QJsonDocument::fromJson(opened.toUtf8()).object().value("play_url").toString().startsWith(
                "http://127.0.0.1:"));
        }
    }

    // A relay link is handed out for every camera of the place, so a refused device login can fall back.
    void relayLinkForEveryCamera()
    {
        QVERIFY(connectChannel());
        QSignalSpy link(ZEBSocketV2::instance(), &ZEBSocketV2::snGetDssLink);
        for (int i = 1; i <= 16; ++i)
            ZEBSocketV2::instance()->slSendTextMsg(QJsonObject{
                {"session_id", QString::number(100 + i)},
                {"type", "get_dss_link"},
                {"data", QJsonObject{{"cameras", QJsonArray{serialOf(i)}}}}});
        QTRY_COMPARE_WITH_TIMEOUT(link.size(), 16, kWait);
        for (const QList<QVariant>& call : link) {
            QVERIFY(call.at(1).toBool());
            QVERIFY(!call.at(2).value<ZEBSocBase>().dssLink().isEmpty());
        }
    }

    // Every demo camera labels its two streams as the live bar knows them: the main stream "FHD",
    // the sub stream "HD", so the stream switch shows on either.
    void channelLabelsTheLiveBarKnows()
    {
        const QJsonArray cameras = demoScenario().value("cameras").toArray();
        QVERIFY(cameras.size() > 16);
        QJsonArray serials;
        for (const QJsonValue& c : cameras)
            serials.append(c.toObject().value("serial"));
        FakeServiceClient client(m_fixture.service->httpUrl());
        client.setToken(kToken);
        const FakeServiceAnswer d = client.post(
            "api/v2/des/camera/streaming-info/",
            QJsonObject{{"app_version", "1.4.0"}, {"device_name", "test-host"}, {"camera_list", serials}});
        QCOMPARE(d.status, 200);
        // The demo user sees every camera of the family's places; each detail carries both labels.
        const QJsonArray details = d.json.value("data").toArray();
        QVERIFY(details.size() >= 16);
        for (const QJsonValue& v : details) {
            const QJsonObject channel = v.toObject().value("channel_obj").toObject();
            QMap<int, QString> labels;
            for (const QJsonValue& stream : channel.value("list_channel").toArray())
                labels.insert(stream.toObject().value("stream").toInt(), stream.toObject().value("label").toString());
            const QString serial = v.toObject().value("serial").toString();
            QCOMPARE(labels, (QMap<int, QString>{{0, "FHD"}, {1, "HD"}}));
            QVERIFY2(channel.value("is_switch").toBool(), qPrintable(serial));
        }
    }

    // Villa cameras with cloud recordings, days of recordings kept on the camera, and events, so
    // "Ghi hình 24/7" and Moments have something to show at the villa too.
    void villaRecordingsAndEvents_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<bool>("onCamera");
        QTest::addColumn<bool>("events");
        QTest::newRow("device 1") << 1 << true << true;
        QTest::newRow("device 2") << 2 << true << true;
        QTest::newRow("device 4") << 4 << true << true;
        QTest::newRow("device 5") << 5 << true << true;
        // Relay only: no device to keep recordings or play events from, cloud recordings only.
        QTest::newRow("relay only 9") << 9 << false << false;
    }

    void villaRecordingsAndEvents()
    {
        QFETCH(int, index);
        QFETCH(bool, onCamera);
        QFETCH(bool, events);
        FakeServiceClient client(m_fixture.service->httpUrl());
        client.setToken(kToken);
        const QDate today = QDate::currentDate();
        const QString from = today.addDays(-3).toString("yyyy-MM-dd") + " 00:00:00";
        const QString to = today.toString("yyyy-MM-dd") + " 23:59:59";
        const FakeServiceAnswer days = client.post(
            "api/v2/camera/playback/calendar-check/",
            QJsonObject{{"serial", serialOf(index)}, {"start_time", from}, {"stop_time", to}, {"timezone_name", "UTC"}});
        QCOMPARE(days.status, 200);
        bool cloud = false;
        bool kept = false;
        for (const QJsonValue& v : days.json.value("data").toArray()) {
            cloud = cloud || v.toObject().value("has_record").toBool();
            kept = kept || v.toObject().value("has_anr").toBool();
        }
        QVERIFY(cloud);
        QCOMPARE(kept, onCamera);

        const FakeServiceAnswer moments = client.post(
            "api/v2/des/fml/camera/moment/calendar-status/",
            QJsonObject{{"timezone_name", "UTC"}, {"end_time", to}, {"serial_list", QJsonArray{serialOf(index)}}});
        QCOMPARE(moments.status, 200);
        const QJsonArray eventDays =
            moments.json.value("data").toArray().first().toObject().value("moment_status").toArray();
        QCOMPARE(!eventDays.isEmpty(), events);
    }

    // Started at any hour, the demo has every event behind it: each bell row's event lies before the
    // start, and the moments query the row opens finds it on its camera. Today's events stay on today,
    // in their order.
    void eventsLieBeforeStart_data()
    {
        QTest::addColumn<QTime>("clock");
        QTest::newRow("00:30") << QTime(0, 30);
        QTest::newRow("23:00") << QTime(23, 0);
    }

    void eventsLieBeforeStart()
    {
        QFETCH(QTime, clock);
        const QDate today = QDate::currentDate();
        const qint64 start = QDateTime(today, clock).toSecsSinceEpoch();
        ZEBFakeService::Options o;
        o.scenario = demoScenario();
        QJsonArray users = o.scenario.value("users").toArray();
        QJsonObject user = users.first().toObject();
        user["token"] = kToken;
        users[0] = user;
        o.scenario["users"] = users;
        o.httpPort = 0;
        o.startTime = start;
        ZEBFakeService service(o);
        QString error;
        QVERIFY2(service.start(&error), qPrintable(error));
        FakeServiceClient client(service.httpUrl());
        client.setToken(kToken);

        const FakeServiceAnswer bell = client.post("api/v2/inbox/notification/list/",
                                                   QJsonObject{{"page_number", 1}, {"max_record", 100}, {"resize_img", false}});
        QCOMPARE(bell.status, 200);
        QVERIFY2(bell.json.value("result").toBool(), bell.body.constData());
        int events = 0;
        for (const QJsonValue& v : bell.json.value("data").toArray().first().toObject().value("notifications").toArray()) {
            const QJsonObject row = v.toObject();
            QVERIFY2(qint64(row.value("create_at").toDouble()) < start, qPrintable(row.value("id").toString()));
            const QJsonObject attach = row.value("attach_field").toObject();
            if (!attach.contains("motion_time"))
                continue;
            ++events;
            const qint64 motion = qint64(attach.value("motion_time").toDouble());
            const QString serial = attach.value("camera_serial").toString();
            QVERIFY2(motion < start, qPrintable(row.value("id").toString()));
            // The list the row opens: the event's camera, from a little after the event, and never
            // past the start.
            const QString anchor = QDateTime::fromSecsSinceEpoch(qMin(motion + 300, start)).toString("yyyy-MM-dd hh:mm:ss");
            const FakeServiceAnswer page = client.post(
                "api/v2/des/fml/camera/moment/list/",
                QJsonObject{{"moment_type", ""}, {"limit_obj", 20}, {"is_reverse", false}, {"start_time", anchor},
                            {"scroll_key", ""}, {"media_type", QJsonArray{"video", "picture"}},
                            {"serial_list", QJsonArray{serial}}});
            QCOMPARE(page.status, 200);
            bool found = false;
            for (const QJsonValue& m : page.json.value("data").toArray().first().toObject().value("moment_data").toArray())
                found = found || qAbs(qint64(m.toObject().value("start_time").toDouble()) - motion) <= 25;
            QVERIFY2(found, qPrintable(row.value("id").toString() + " " + anchor));
        }
        QVERIFY(events >= 2);

        // Every event of every camera: before the start, today's still on today and in the order written.
        ZEBFakeScenario s;
        s.setStartTime(start);
        QVERIFY(s.load(o.scenario, &error));
        for (const ZEBFakeCamera& camera : s.cameras) {
            const QJsonArray written = camera.raw.value("moments").toObject().value("today").toArray();
            QVector<qint64> todays;
            for (const ZEBFakeEvent& e : s.eventsOf(camera)) {
                QVERIFY2(e.time < start, qPrintable(camera.serial));
                if (QDateTime::fromSecsSinceEpoch(e.time).date() == today)
                    todays.append(e.time);
            }
            QCOMPARE(todays.size(), written.size());
            QVERIFY2(std::is_sorted(todays.begin(), todays.end()), qPrintable(camera.serial));
        }
        service.stop();
    }

    void cleanupTestCase()
    {
        ZEBSocketV2::instance()->slDisconnect();
        QTRY_VERIFY_WITH_TIMEOUT(ZEBSocketV2::instance()->webSocket()->state() == QAbstractSocket::UnconnectedState,
                                 kWait);
        ZEBApiTimings::resetToDefaults();
    }

private:
    bool connectChannel()
    {
        if (ZEBSocketV2::instance()->isConnected())
            return true;
        ZEBSocketV2::instance()->slGetSocketInfo();
        return QTest::qWaitFor([]() { return ZEBSocketV2::instance()->isConnected(); }, kWait);
    }

    // One admission message for the whole place, as the grid sends it; the items by serial.
    void askAdmission()
    {
        QVERIFY(connectChannel());
        QSignalSpy admission(ZEBSocketV2::instance(), &ZEBSocketV2::snConnectViewerV3);
        QJsonArray cameras;
        for (int i = 1; i <= 16; ++i)
            cameras.append(QJsonObject{{"serial", serialOf(i)}, {"is_owner", true}});
        ZEBSocketV2::instance()->slSendTextMsg(QJsonObject{
            {"session_id", "999999999"}, {"type", "connect_viewer_v3"}, {"data", QJsonObject{{"cameras", cameras}}}});
        QTRY_COMPARE_WITH_TIMEOUT(admission.size(), 16, kWait);
        for (const QList<QVariant>& call : admission) {
            QCOMPARE(call.at(0).toString(), QStringLiteral("999999999"));
            QVERIFY(call.at(1).toBool());
            const ZEBSocBase item = call.at(2).value<ZEBSocBase>();
            m_admission.insert(item.serial(), item);
        }
    }

    Fixture m_fixture;
    QMap<QString, ZEBSocBase> m_admission;
};

EKLV_TEST_CORE_MAIN(TestDemoScenario)
#include "tst_demoscenario.moc"
