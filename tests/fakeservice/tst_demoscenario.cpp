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
