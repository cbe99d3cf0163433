#include "EklvTest.h"

#include "ZEBSDKController.h"
#include "devicesdk/ScriptedDeviceSdk.h"
#include "media/VideoWindowRegistry.h"

#include <QImage>
#include <QTemporaryDir>

#include <memory>
#include <thread>

namespace {
// Stands in for a stream widget: a window id known to the registry.
class NullSurface : public VideoSurface
{
public:
    void presentFrame(QImage) override {}
};

// What the controller emitted, gathered on the test thread (queued from workers).
class Results : public QObject
{
public:
    explicit Results(ZEBSDKController* c)
    {
        connect(c, &ZEBSDKController::snLoginOk, this, [this](long w) { events << QString("loginOk %1").arg(w); });
        connect(c, &ZEBSDKController::snLoginFail, this,
                [this](long w, int e) { events << QString("loginFail %1 %2").arg(w).arg(e); });
        connect(c, &ZEBSDKController::snCamPlayStreamOk, this,
                [this](long w, long h) { events << QString("playOk %1 %2").arg(w).arg(h); });
        connect(c, &ZEBSDKController::snCamPlayStreamFail, this,
                [this](long w, int e) { events << QString("playFail %1 %2").arg(w).arg(e); });
        connect(c, &ZEBSDKController::snReceiveFrame, this, [this](long w) { ++frames[w]; });
        connect(c, &ZEBSDKController::snCaptureSuccess, this,
                [this](long h, const QString& f) { events << QString("captureOk %1 %2").arg(h).arg(f); });
        connect(c, &ZEBSDKController::snCaptureFail, this, [this](long h) { events << QString("captureFail %1").arg(h); });
        connect(c, &ZEBSDKController::snStartRecordOk, this, [this](long h, const QJsonObject& j) {
            events << QString("startOk %1").arg(h);
            json = j;
        });
        connect(c, &ZEBSDKController::snStartRecordFail, this,
                [this](long h) { events << QString("startFail %1").arg(h); });
        connect(c, &ZEBSDKController::snStopRecordOk, this, [this](long h, const QJsonObject&) {
            events << QString("stopOk %1").arg(h);
        });
        connect(c, &ZEBSDKController::snStopRecordFail, this, [this](long h) { events << QString("stopFail %1").arg(h); });
        connect(c, &ZEBSDKController::snDisconnect, this,
                [this](long id, const QString& s) { events << QString("disconnect %1 %2").arg(id).arg(s); });
        connect(c, &ZEBSDKController::snGetSerialKeyOk, this,
                [this](long w, long k) { events << QString("keyOk %1 %2").arg(w).arg(k); });
        connect(c, &ZEBSDKController::snGetSerialKeyFail, this,
                [this](long w, int e) { events << QString("keyFail %1 %2").arg(w).arg(e); });
    }
    QStringList events;
    QHash<long, int> frames;
    QJsonObject json;
};

constexpr long kWin = 4242;
constexpr long kOtherWin = 4343;
// The user signs out while the device answers a login.
class SignOutDuringLogin : public ScriptedDeviceSdk
{
public:
    long loginCloud(const QString& serial, quint16 port, const QString& user, const QString& password,
                    int* error) override
    {
        ZEBSDKController::logoutSession();
        return ScriptedDeviceSdk::loginCloud(serial, port, user, password, error);
    }
};
} // namespace

class TestSdkController : public QObject
{
    Q_OBJECT
private:
    std::shared_ptr<ScriptedDeviceSdk> m_sdk;
    QPointer<ZEBSDKController> m_ctrl;
    std::unique_ptr<Results> m_results;
    NullSurface m_surface;
    QTemporaryDir m_dir;

    void registerWindow(long win) { VideoWindowRegistry::instance()->registerWindow(WId(win), &m_surface, QSize(16, 9)); }

    // A fresh controller over a fresh scripted SDK.
    void makeController(bool initOk = true, std::shared_ptr<ScriptedDeviceSdk> sdk = nullptr)
    {
        if (m_ctrl)
            delete m_ctrl.data();
        m_results.reset();
        m_sdk = sdk ? std::move(sdk) : std::make_shared<ScriptedDeviceSdk>();
        m_sdk->setInitResult(initOk);
        DeviceSdk::setInstance(m_sdk);
        m_ctrl = ZEBSDKController::instance();
        m_results = std::make_unique<Results>(m_ctrl);
    }

    long loggedIn(long win, const QString& serial, long handle)
    {
        m_sdk->scriptCloudLogin(serial, handle);
        m_ctrl->login(win, serial, "admin", "pw", ZEBSDKController::kDevicePort);
        return m_ctrl->loginMap().key(serial, -1);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        ZEBSDKController::Tuning& t = ZEBSDKController::tuning();
        t.captureIntervalMs = 1;
        t.preRecordIntervalMs = 1;
    }

    void init()
    {
        ZEBSDKController::tuning().useLocal = 1;
        registerWindow(kWin);
        registerWindow(kOtherWin);
        makeController();
    }

    void cleanup()
    {
        VideoWindowRegistry::instance()->unregisterWindow(WId(kWin));
        VideoWindowRegistry::instance()->unregisterWindow(WId(kOtherWin));
    }

    void initialisesWithDisconnectCallback()
    {
        QVERIFY(m_ctrl->isInitialised());
        QCOMPARE(m_sdk->calls().mid(0, 2), QStringList({"init ", "setDisconnectCallback"}));
        // A refused initialisation leaves a controller whose login does nothing.
        makeController(false);
        QVERIFY(!m_ctrl->isInitialised());
        QCOMPARE(m_sdk->callCount("setDisconnectCallback"), 0);
        m_ctrl->login(kWin, "A", "admin", "pw", 34567);
        QCOMPARE(m_sdk->callCount("loginCloud"), 0);
        QVERIFY(m_results->events.isEmpty());
    }

    void reloginLogsTheOldHandleOut()
    {
        QCOMPARE(loggedIn(kWin, "A", 11), 11L);
        QCOMPARE(m_results->events, QStringList{QString("loginOk %1").arg(kWin)});
        QCOMPARE(m_sdk->calls().filter("setConnectSettings").first(), QString("setConnectSettings 2000 1"));
        // Another cell opens the same camera: the first login goes, one entry per serial stays.
        QCOMPARE(loggedIn(kOtherWin, "A", 12), 12L);
        QCOMPARE(m_sdk->loggedOut(), QList<long>{11});
        QCOMPARE(m_ctrl->loginMap(), (QMap<long, QString>{{12, "A"}}));
        QCOMPARE(m_results->events.last(), QString("loginOk %1").arg(kOtherWin));
        // Other serials are left alone.
        QCOMPARE(loggedIn(kWin, "B", 13), 13L);
        QCOMPARE(m_ctrl->loginMap().size(), 2);
        QCOMPARE(m_sdk->loggedOut(), QList<long>{11});
    }

    // A window that opens a camera another window plays (the small window's recording, say) gets a
    // login of its own, but the earlier login is logged out only once its last play stops: logging
    // it out at once would end that play and the recording made from it.
    void aReplacedLoginStaysWhileItsPlayRuns()
    {
        loggedIn(kWin, "A", 11);
        m_sdk->scriptRealPlay(71);
        m_ctrl->playStream(kWin, "A", 1);
        QCOMPARE(loggedIn(kOtherWin, "A", 12), 12L);
        QVERIFY(m_sdk->loggedOut().isEmpty());
        QCOMPARE(m_ctrl->loginMap(), (QMap<long, QString>{{12, "A"}}));
        m_sdk->scriptRealPlay(72);
        m_ctrl->playStream(kOtherWin, "A", 1);
        QVERIFY(m_sdk->calls().contains(QString("realPlay 12 1 %1").arg(kOtherWin)));

        // A recording from the first play is prepared on the login it plays on.
        m_ctrl->startRecord(71, "A", 1714557600000, 1, m_dir.path() + "/Record/20240501_100000");
        QCOMPARE(m_sdk->calls().filter("preRecord").first(), QString("preRecord 11 1 1"));

        // A third login of the serial: the second one plays too, so it stays as well.
        QCOMPARE(loggedIn(kWin, "A", 13), 13L);
        QVERIFY(m_sdk->loggedOut().isEmpty());
        QVERIFY(m_ctrl->stopPlay(71));
        QCOMPARE(m_sdk->loggedOut(), QList<long>{11});
        QVERIFY(m_ctrl->stopPlay(72));
        QCOMPARE(m_sdk->loggedOut(), (QList<long>{11, 12}));
        // The login in the map outlives its plays, as before.
        m_sdk->scriptRealPlay(73);
        m_ctrl->playStream(kWin, "A", 1);
        QVERIFY(m_ctrl->stopPlay(73));
        QCOMPARE(m_sdk->loggedOut(), (QList<long>{11, 12}));
        QCOMPARE(m_ctrl->loginMap(), (QMap<long, QString>{{13, "A"}}));

        // Sign-out ends a replaced login whose play still runs, with the others.
        m_sdk->scriptRealPlay(74);
        m_ctrl->playStream(kWin, "A", 1);
        QCOMPARE(loggedIn(kOtherWin, "A", 14), 14L);
        QCOMPARE(m_sdk->loggedOut(), (QList<long>{11, 12}));
        ZEBSDKController::logoutSession();
        QList<long> out = m_sdk->loggedOut();
        std::sort(out.begin(), out.end());
        QCOMPARE(out, (QList<long>{11, 12, 13, 14}));
        // Its play stopped afterwards logs nothing out twice.
        m_ctrl->stopPlay(74);
        QCOMPARE(m_sdk->loggedOut().size(), 4);
    }

    void lanThenCloud_data()
    {
        QTest::addColumn<int>("useLocal");
        QTest::addColumn<long>("lanHandle");
        QTest::addColumn<long>("cloudHandle");
        QTest::addColumn<QStringList>("logins");   // SDK login calls in order
        QTest::addColumn<QString>("result");

        const QString lan = "loginLan 10.0.0.5 34567 admin";
        const QString cloud = "loginCloud A 34567 admin";
        QTest::newRow("lan ok, no cloud") << 1 << 31L << 41L << QStringList{lan} << QString("loginOk %1").arg(kWin);
        QTest::newRow("lan fails, cloud ok") << 1 << 0L << 41L << QStringList{lan, cloud}
                                             << QString("loginOk %1").arg(kWin);
        QTest::newRow("both fail") << 1 << 0L << 0L << QStringList{lan, cloud}
                                   << QString("loginFail %1 %2").arg(kWin).arg(DeviceSdkError::TimeOut);
        // Without USE_LOCAL no search runs and no LAN address is used.
        QTest::newRow("use local off") << 0 << 31L << 41L << QStringList{cloud} << QString("loginOk %1").arg(kWin);
    }

    void lanThenCloud()
    {
        QFETCH(int, useLocal);
        QFETCH(long, lanHandle);
        QFETCH(long, cloudHandle);
        QFETCH(QStringList, logins);
        QFETCH(QString, result);

        ZEBSDKController::tuning().useLocal = useLocal;
        m_sdk->addSearchResult(10 | 0 << 8 | 0 << 16 | 5u << 24, "A");
        m_ctrl->searchDevices();
        QCOMPARE(m_sdk->callCount("searchLan"), useLocal);
        m_sdk->scriptLanLogin("10.0.0.5", lanHandle, DeviceSdkError::TimeOut);
        m_sdk->scriptCloudLogin("A", cloudHandle, DeviceSdkError::TimeOut);
        m_ctrl->login(kWin, "A", "admin", "pw", 34567);
        QStringList made = m_sdk->calls().filter(QRegularExpression("^login(Lan|Cloud)"));
        QCOMPARE(made, logins);
        QCOMPARE(m_results->events, QStringList{result});

        // getSerialKey takes the same road but stays out of the login map.
        const QMap<long, QString> before = m_ctrl->loginMap();
        m_ctrl->getSerialKey(kWin, "A", "admin", "pw", 34567);
        QCOMPARE(m_sdk->calls().filter(QRegularExpression("^login(Lan|Cloud)")), made + logins);
        QCOMPARE(m_ctrl->loginMap(), before);
        QCOMPARE(m_results->events.last().section(' ', 0, 0), QString(result.startsWith("loginOk") ? "keyOk" : "keyFail"));
    }

    void goneWindowFailsTheLogin()
    {
        VideoWindowRegistry::instance()->unregisterWindow(WId(kWin));
        m_sdk->scriptCloudLogin("A", 51);
        m_ctrl->login(kWin, "A", "admin", "pw", 34567);
        m_ctrl->getSerialKey(kWin, "A", "admin", "pw", 34567);
        QCOMPARE(m_results->events, QStringList({QString("loginFail %1 0").arg(kWin), QString("keyFail %1 0").arg(kWin)}));
        QCOMPARE(m_sdk->callCount("loginCloud"), 0);
        QVERIFY(m_ctrl->loginMap().isEmpty());
    }

    void playAndStop()
    {
        loggedIn(kWin, "A", 61);
        m_ctrl->playStream(kWin, "B", 1); // no login for B: nothing at all
        QCOMPARE(m_sdk->callCount("realPlay"), 0);
        m_sdk->scriptRealPlay(71);
        m_ctrl->playStream(kWin, "A", 1);
        QCOMPARE(m_results->events.last(), QString("playOk %1 71").arg(kWin));
        QVERIFY(m_sdk->calls().contains(QString("realPlay 61 1 %1").arg(kWin)));

        QCOMPARE(m_sdk->deliverData(71, "\x00\x00\x00\x01\x65"), 1);
        QCOMPARE(m_sdk->deliverData(71, "\x00\x00\x00\x01\x41"), 1);
        QCOMPARE(m_results->frames.value(kWin), 2);
        QCOMPARE(m_sdk->decoderPorts(), (QList<long>{-1, -1}));

        QVERIFY(m_ctrl->stopPlay(71));
        QCOMPARE(m_sdk->calls().filter(QRegularExpression("^(setPacketCallback|stopRealPlay) 71")),
                 QStringList({"setPacketCallback 71", "stopRealPlay 71"}));
        QCOMPARE(m_sdk->deliverData(71, "\x00\x00\x00\x01\x41"), 0);
        QCOMPARE(m_results->frames.value(kWin), 2);
        QVERIFY(!m_ctrl->stopPlay(0));
        QVERIFY(!m_ctrl->stopPlay(-3));
    }

    void framesStopWhenTheWindowGoes()
    {
        loggedIn(kWin, "A", 61);
        m_sdk->scriptRealPlay(72);
        m_ctrl->playStream(kWin, "A", 0);
        QCOMPARE(m_sdk->deliverData(72, "\x00\x00\x01\x65"), 1);
        VideoWindowRegistry::instance()->unregisterWindow(WId(kWin));
        QCOMPARE(m_sdk->deliverData(72, "\x00\x00\x01\x41"), 1); // the SDK still delivers
        QCOMPARE(m_results->frames.value(kWin), 1);
    }

    // Packets the SDK delivers on its own threads while the GUI thread runs no event loop wait there as
    // one report per window, not one per packet; a report taken makes room for the next.
    void framesFromSdkThreadsWaitAsOneReportPerWindow()
    {
        loggedIn(kWin, "A", 61);
        m_sdk->scriptRealPlay(74);
        m_ctrl->playStream(kWin, "A", 0);
        loggedIn(kOtherWin, "B", 62);
        m_sdk->scriptRealPlay(75);
        m_ctrl->playStream(kOtherWin, "B", 0);
        const auto deliverOnSdkThread = [this](int packets) {
            std::thread sdkThread([this, packets] {
                for (int i = 0; i < packets; ++i) {
                    m_sdk->deliverData(74, "\x00\x00\x01\x41");
                    m_sdk->deliverData(75, "\x00\x00\x01\x41");
                }
            });
            sdkThread.join();
        };
        deliverOnSdkThread(200);
        QCoreApplication::processEvents();
        QCOMPARE(m_results->frames.value(kWin), 1);
        QCOMPARE(m_results->frames.value(kOtherWin), 1);
        deliverOnSdkThread(5);
        QCoreApplication::processEvents();
        QCOMPARE(m_results->frames.value(kWin), 2);
        QCOMPARE(m_results->frames.value(kOtherWin), 2);
        // A window gone before its waiting report is taken hears nothing more.
        deliverOnSdkThread(5);
        VideoWindowRegistry::instance()->unregisterWindow(WId(kWin));
        QCoreApplication::processEvents();
        QCOMPARE(m_results->frames.value(kWin), 2);
        QCOMPARE(m_results->frames.value(kOtherWin), 3);
    }

    void packetsAfterStopGoToTheControllersPort()
    {
        loggedIn(kWin, "A", 61);
        m_sdk->scriptRealPlay(73);
        m_ctrl->playStream(kWin, "A", 0);
        m_sdk->setStopRealPlayResult(false);
        QVERIFY(!m_ctrl->stopPlay(73));
        QCOMPARE(m_sdk->deliverPacket(73, "\x00\x00\x01\x41"), 1);
        QCOMPARE(m_sdk->decoderPorts().last(), long(reinterpret_cast<qintptr>(m_ctrl.data())));
    }

    void refusedPlayReportsTheLastError()
    {
        loggedIn(kWin, "A", 61);
        m_sdk->scriptRealPlay(0, DeviceSdkError::NoMedia);
        m_ctrl->playStream(kWin, "A", 0);
        QCOMPARE(m_results->events.last(), QString("playFail %1 %2").arg(kWin).arg(DeviceSdkError::NoMedia));
        // A window gone before real play: no SDK call, a failure all the same.
        VideoWindowRegistry::instance()->unregisterWindow(WId(kWin));
        m_ctrl->playStream(kWin, "A", 0);
        QCOMPARE(m_sdk->callCount("realPlay"), 1);
        QCOMPARE(m_results->events.last().section(' ', 0, 1), QString("playFail %1").arg(kWin));
    }

    void capture_data()
    {
        QTest::addColumn<long>("handle");
        QTest::addColumn<int>("failures");    // -1: never written
        QTest::addColumn<int>("tries");       // picture calls made
        QTest::addColumn<bool>("ok");
        QTest::newRow("first try") << 81L << 0 << 1 << true;
        QTest::newRow("after three failures") << 81L << 3 << 4 << true;
        QTest::newRow("last try") << 81L << 10 << 11 << true;
        QTest::newRow("gives up after eleven") << 81L << -1 << 11 << false;
        QTest::newRow("no play handle") << 0L << 0 << 0 << false;
    }

    void capture()
    {
        QFETCH(long, handle);
        QFETCH(int, failures);
        QFETCH(int, tries);
        QFETCH(bool, ok);
        m_sdk->setCaptureFailures(failures, QSize(64, 36));
        // The Windows form of a location is written with "/".
        const QString location = m_dir.path() + "\\user\\0901\\thumnails\\A_1";
        const QString expected = m_dir.path() + "/user/0901/thumnails/A_1";
        QFile::remove(expected + ".jpg");
        m_ctrl->capture(handle, location); // from the GUI thread: the tries run on a worker
        QTRY_COMPARE(m_results->events.size(), 1);
        QCOMPARE(m_sdk->callCount("capturePicture"), tries);
        if (ok) {
            QCOMPARE(m_results->events.first(), QString("captureOk %1 %2.jpg").arg(handle).arg(expected));
            QCOMPARE(QImage(expected + ".jpg").size(), QSize(64, 36));
            QVERIFY(!QFile::exists(expected + ".bmp"));
        } else {
            QCOMPARE(m_results->events.first(), QString("captureFail %1").arg(handle));
        }
    }

    void startRecord_data()
    {
        QTest::addColumn<long>("handle");
        QTest::addColumn<int>("preRecordFailures"); // -1: never ready
        QTest::addColumn<bool>("sdkStarts");
        QTest::addColumn<int>("preRecordCalls");
        QTest::addColumn<bool>("ok");
        QTest::newRow("ready at once") << 91L << 0 << true << 1 << true;
        QTest::newRow("ready on the third call") << 91L << 2 << true << 3 << true;
        QTest::newRow("never ready: bounded") << 91L << -1 << true << 10 << false;
        QTest::newRow("sdk refuses") << 91L << 0 << false << 1 << false;
        QTest::newRow("no play handle") << 0L << 0 << true << 0 << false;
    }

    void startRecord()
    {
        QFETCH(long, handle);
        QFETCH(int, preRecordFailures);
        QFETCH(bool, sdkStarts);
        QFETCH(int, preRecordCalls);
        QFETCH(bool, ok);
        loggedIn(kWin, "A", 61);
        m_results->events.clear();
        m_sdk->setPreRecordFailures(preRecordFailures);
        m_sdk->setStartRecordResult(sdkStarts);
        const QString location = m_dir.path() + "/Record/20240501_100000";
        m_ctrl->startRecord(handle, "A", 1714557600000, 1, location);
        QCOMPARE(m_sdk->callCount("preRecord"), preRecordCalls);
        if (preRecordCalls)
            QCOMPARE(m_sdk->calls().filter("preRecord").first(), QString("preRecord 61 1 1"));
        if (!ok) {
            QCOMPARE(m_results->events, QStringList{QString("startFail %1").arg(handle)});
            return;
        }
        QCOMPARE(m_results->events, QStringList{QString("startOk %1").arg(handle)});
        QVERIFY(m_sdk->calls().contains(QString("startRecord %1 %2.h264").arg(handle).arg(location)));
        const QJsonObject& json = m_results->json;
        QCOMPARE(json.value("streamMode").toInt(), 1);
        QCOMPARE(json.value("path").toString(), m_dir.path() + "/Record");
        QCOMPARE(json.value("file").toString(), QString("20240501_100000"));
        QCOMPARE(json.value("sttTime").toString(), QString("1714557600000"));
        QVERIFY(json.value("createTime").toString().toLongLong() >= QDateTime::currentMSecsSinceEpoch() - 5000);
        QCOMPARE(json.value("createDate").toString(), QDate::currentDate().toString("yyyyMMdd"));
    }

    void stopRecordFailures()
    {
        const QString location = m_dir.path() + "/Record/stop";
        QJsonObject json{{"path", m_dir.path() + "/Record"}, {"file", "stop"}, {"sttTime", "1000"}, {"endTime", "4000"}};
        QDir().mkpath(m_dir.path() + "/Record");
        QFile::remove(location + ".h264");
        // No play handle; no .h264: nothing stopped, nothing deleted.
        m_ctrl->stopRecord(0, json, false);
        m_ctrl->stopRecord(92, json, false);
        QCOMPARE(m_sdk->callCount("stopRecord"), 0);
        // The SDK refuses to stop: the file stays.
        QFile f(location + ".h264");
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(6000, 'x'));
        f.close();
        m_sdk->setStopRecordResult(false);
        m_ctrl->stopRecord(92, json, false);
        QCOMPARE(m_sdk->callCount("stopRecord"), 1);
        QVERIFY(QFile::exists(location + ".h264"));
        QCOMPARE(m_results->events, QStringList({"stopFail 0", "stopFail 92", "stopFail 92"}));
    }

    void lanMapOctetOrder_data()
    {
        QTest::addColumn<uint>("hostIp");
        QTest::addColumn<QString>("address");
        QTest::newRow("private") << uint(192 | 168 << 8 | 1 << 16 | 21u << 24) << "192.168.1.21";
        QTest::newRow("low first") << uint(1 | 2 << 8 | 3 << 16 | 4u << 24) << "1.2.3.4";
        QTest::newRow("extremes") << uint(255 | 0 << 8 | 255 << 16 | 0u << 24) << "255.0.255.0";
    }

    void lanMapOctetOrder()
    {
        QFETCH(uint, hostIp);
        QFETCH(QString, address);
        m_sdk->addSearchResult(hostIp, "CAM-1");
        m_sdk->addSearchResult(10 | 9 << 8 | 8 << 16 | 7u << 24, "CAM-2");
        m_ctrl->searchDevices();
        QCOMPARE(m_ctrl->lanMap(), (QMap<QString, QString>{{"CAM-1", address}, {"CAM-2", "10.9.8.7"}}));
    }

    void searchStartsFromAnEmptyMap()
    {
        m_sdk->addSearchResult(1 | 2 << 8 | 3 << 16 | 4u << 24, "OLD");
        m_ctrl->searchDevices();
        QCOMPARE(m_ctrl->lanMap().size(), 1);
        makeController();
        m_sdk->addSearchResult(5 | 6 << 8 | 7 << 16 | 8u << 24, "NEW");
        m_ctrl->searchDevices();
        QCOMPARE(m_ctrl->lanMap().keys(), QStringList{"NEW"});
    }

    void disconnectReportsTheSerial()
    {
        loggedIn(kWin, "CAM-7", 101);
        m_sdk->dropConnection(101);
        m_sdk->dropConnection(999); // not ours: no serial
        QCOMPARE(m_results->events.mid(1), QStringList({"disconnect 101 CAM-7", "disconnect 999 "}));
        // The entry stays until the serial logs in again.
        QCOMPARE(m_ctrl->loginMap().value(101), QString("CAM-7"));
    }

    // A login replaced in the map while its play runs still reports its dropped connection with its
    // serial, so that the window playing on it (the small window's recording) hears of it; once its
    // last play stopped and it was logged out, a late report of it names no camera.
    void disconnectOfAReplacedLoginReportsTheSerial()
    {
        loggedIn(kWin, "CAM-7", 101);
        m_sdk->scriptRealPlay(81);
        m_ctrl->playStream(kWin, "CAM-7", 1);
        QCOMPARE(loggedIn(kOtherWin, "CAM-7", 102), 102L);
        QVERIFY(!m_ctrl->loginMap().contains(101));
        m_results->events.clear();
        m_sdk->dropConnection(101);
        m_sdk->dropConnection(102);
        QCOMPARE(m_results->events, QStringList({"disconnect 101 CAM-7", "disconnect 102 CAM-7"}));
        QVERIFY(m_ctrl->stopPlay(81));
        QCOMPARE(m_sdk->loggedOut(), QList<long>{101});
        m_results->events.clear();
        m_sdk->dropConnection(101);
        QCOMPARE(m_results->events, QStringList({"disconnect 101 "}));
    }

    // Sign-out logs every login of the session out; one still under way is logged out as it comes
    // back, so the next session never gets a handle of this one.
    void signOutLogsEveryLoginOut()
    {
        loggedIn(kWin, "A", 21);
        loggedIn(kOtherWin, "B", 22);
        ZEBSDKController::logoutSession();
        QCOMPARE(m_sdk->loggedOut(), (QList<long>{21, 22}));
        QVERIFY(m_ctrl->loginMap().isEmpty());
        // The next session logs in anew, and nothing of the last is logged out twice.
        QCOMPARE(loggedIn(kWin, "A", 25), 25L);
        QCOMPARE(m_sdk->loggedOut(), (QList<long>{21, 22}));

        makeController(true, std::make_shared<SignOutDuringLogin>());
        m_sdk->scriptCloudLogin("A", 23);
        m_ctrl->login(kWin, "A", "admin", "pw", ZEBSDKController::kDevicePort);
        QCOMPARE(m_sdk->loggedOut(), QList<long>{23});
        QVERIFY(m_ctrl->loginMap().isEmpty());
        QVERIFY(!m_results->events.contains(QString("loginOk %1").arg(kWin)));
    }

    void logoutByIdLeavesTheMap()
    {
        loggedIn(kWin, "A", 61);
        m_ctrl->logoutById(61);
        QCOMPARE(m_sdk->loggedOut(), QList<long>{61});
        QCOMPARE(m_ctrl->loginMap().value(61), QString("A"));
    }
};

EKLV_TEST_MAIN(TestSdkController)
#include "tst_sdkcontroller.moc"
