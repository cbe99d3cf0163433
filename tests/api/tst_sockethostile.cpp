// The WebSocket channel against a hostile or careless service: a plain ws address for an https
// service, messages too large to take, admission replies with too many items, a ping period that would
// overflow.
#include "EklvTest.h"
#include "SocketServiceFixture.h"
#include "ZEBConfigV2.h"
#include "ZEBSettingsStore.h"
#include "ZEBSocketV2.h"

#include <QJsonDocument>
#include <QSignalSpy>
#include <QWebSocketServer>

using namespace SocketService;

namespace {
const QString kInfoPath = QStringLiteral("/api/v2/sme/camera/socket-info/");
constexpr int kWait = EklvTest::kWaitMs;

QByteArray socketInfo(const QString& url, int pingInterval = 30)
{
    const QJsonObject info{{"ping_interval", pingInterval}, {"socket_token", "hostile-socket-token"}, {"socket_url", url}};
    const QJsonObject envelope{{"code_status", 1200}, {"data", QJsonArray{info}}, {"errors", QJsonArray()},
                               {"message", ""},       {"title", ""},               {"result", true}};
    return QJsonDocument(envelope).toJson(QJsonDocument::Compact);
}

QJsonObject message(const QString& type, const QJsonArray& data)
{
    return QJsonObject{{"session_id", "77"}, {"type", type}, {"result", true}, {"errors", ""}, {"data", data}};
}
} // namespace

class TestSocketHostile : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        writeConfig({"version: 1.0.0", "DSS_STEP: 1", "LOG_WRITE: 1"});
        QCOMPARE(ZEBConfigV2::instance()->dssStep(), 1);
        ZEBSettingsStore::instance()->setString(QStringLiteral("PHONE"), kPhone);
    }

    void cleanup()
    {
        channel()->slDisconnect();
        QTRY_VERIFY_WITH_TIMEOUT(channel()->webSocket()->state() == QAbstractSocket::UnconnectedState, kWait);
        m_fixture.reset();
        ZEBApiTimings::resetToDefaults();
    }

    // An https service that hands out a plain ws address: the socket token is never sent there; the
    // details are asked again later, as after a failed reply.
    void plainSocketRefusedForHttpsService()
    {
        QWebSocketServer plain(QStringLiteral("plain"), QWebSocketServer::NonSecureMode);
        QVERIFY(plain.listen(QHostAddress::LocalHost));
        QSignalSpy connections(&plain, &QWebSocketServer::newConnection);
        QVERIFY(start(true));
        m_fixture->scriptOnce(kInfoPath, 200, socketInfo(QStringLiteral("ws://127.0.0.1:%1/ws").arg(plain.serverPort())));
        m_fixture->scriptOnce(kInfoPath, 200, socketInfo(QStringLiteral("ws://127.0.0.1:%1/ws").arg(plain.serverPort())));
        channel()->slGetSocketInfo();
        // Asked a third time: the service's own wss address, which is taken.
        QTRY_VERIFY_WITH_TIMEOUT(channel()->isConnected(), kWait);
        QCOMPARE(m_fixture->calls(kInfoPath), 3);
        QVERIFY(channel()->socketUrl().startsWith(QLatin1String("wss://")));
        QCOMPARE(connections.size(), 0);
        QVERIFY(ZEBConfigV2::instance()->waitForLogWrites(kWait));
        QVERIFY(!logLines().filter(QStringLiteral("[WSK] -- refused url[ws://127.0.0.1:")).isEmpty());
    }

    // A message over the bound is not read whole, not parsed, not logged; the channel opens again and
    // the next message is dispatched.
    void oversizedMessageDropped()
    {
        QVERIFY(start(false));
        QVERIFY(connectChannel());
        QSignalSpy push(channel(), &ZEBSocketV2::snPushNotification);
        const QString filler(int(ZEBApiTimings::kMaxSocketMessageBytes), QLatin1Char('w'));
        const QJsonObject big = message("notification_message",
                                        QJsonArray{QJsonObject{{"id", "big"}, {"type", 1010},
                                                               {"notification", QJsonObject{{"title", filler}}}}});
        m_fixture->service->socketPush(big);
        QTRY_COMPARE_WITH_TIMEOUT(m_fixture->events("open").size(), 2, kWait);
        QTRY_VERIFY_WITH_TIMEOUT(channel()->isConnected(), kWait);
        const QJsonObject small = message("notification_message", QJsonArray{QJsonObject{{"id", "small"}, {"type", 1010}}});
        m_fixture->service->socketPush(small);
        QTRY_COMPARE_WITH_TIMEOUT(push.size(), 1, kWait);
        QCOMPARE(push.first().at(0).value<ZEBResPayLoad>().id, QString("small"));
        QVERIFY(ZEBConfigV2::instance()->waitForLogWrites(kWait));
        for (const QString& line : logLines())
            QVERIFY2(line.size() < 4096, qPrintable(line.left(200)));
    }

    void messageUnderTheBoundTaken_data()
    {
        QTest::addColumn<qint64>("size");
        QTest::addColumn<bool>("tls");
        QTest::newRow("the bound, ws") << ZEBApiTimings::kMaxSocketMessageBytes << false;
        QTest::newRow("the bound, wss") << ZEBApiTimings::kMaxSocketMessageBytes << true;
        QTest::newRow("over one read, ws") << ZEBApiTimings::kSocketReadBytes * 3 / 2 << false;
        QTest::newRow("over one read, wss") << ZEBApiTimings::kSocketReadBytes * 3 / 2 << true;
    }

    // A message up to the bound still comes through whole, though read over many turns, and with
    // nothing after it to push it along.
    void messageUnderTheBoundTaken()
    {
        QFETCH(qint64, size);
        QFETCH(bool, tls);
        QVERIFY(start(tls));
        QVERIFY(connectChannel());
        QSignalSpy push(channel(), &ZEBSocketV2::snPushNotification);
        const auto pushed = [](const QString& filler) {
            return message("notification_message",
                           QJsonArray{QJsonObject{{"id", "near"}, {"type", 1010}, {"notification", QJsonObject{{"title", filler}}}}});
        };
        const int bare = QJsonDocument(pushed(QString())).toJson(QJsonDocument::Compact).size();
        const QString filler(int(size) - bare, QLatin1Char('w'));
        QCOMPARE(qint64(QJsonDocument(pushed(filler)).toJson(QJsonDocument::Compact).size()), size);
        m_fixture->service->socketPush(pushed(filler));
        QTRY_COMPARE_WITH_TIMEOUT(push.size(), 1, kWait);
        const ZEBResPayLoad payload = push.first().at(0).value<ZEBResPayLoad>();
        QCOMPARE(payload.id, QString("near"));
        QCOMPARE(payload.notification.title, filler);
        QCOMPARE(m_fixture->events("open").size(), 1);
    }

    // An admission reply with thousands of items starts at most the bound of staggered answers.
    void admissionItemsCapped()
    {
        QVERIFY(start(false));
        QVERIFY(connectChannel());
        QSignalSpy admission(channel(), &ZEBSocketV2::snConnectViewerV3);
        QJsonArray items;
        for (int i = 0; i < 5000; ++i)
            items.append(QJsonObject{{"serial", QStringLiteral("S%1").arg(i)}, {"is_allow", true}});
        m_fixture->service->socketPush(message("connect_viewer_v3", items));
        QTRY_COMPARE_WITH_TIMEOUT(admission.size(), ZEBApiTimings::kMaxAdmissionItems, kWait);
        QTest::qWait(20 * ZEBApiTimings::kMaxAdmissionItems);
        QCOMPARE(admission.size(), ZEBApiTimings::kMaxAdmissionItems);
        QCOMPARE(admission.last().at(2).value<ZEBSocBase>().serial(),
                 QStringLiteral("S%1").arg(ZEBApiTimings::kMaxAdmissionItems - 1));
    }

    // A ping period that overflows an int in milliseconds is clamped, and pinging goes on.
    void pingIntervalClamped_data()
    {
        QTest::addColumn<int>("serviceSeconds");
        QTest::addColumn<int>("expectedSeconds");
        QTest::newRow("overflowing") << 2147484 << ZEBApiTimings::kMaxSocketPingSeconds;
        QTest::newRow("largest int") << std::numeric_limits<int>::max() << ZEBApiTimings::kMaxSocketPingSeconds;
        QTest::newRow("the bound") << ZEBApiTimings::kMaxSocketPingSeconds << ZEBApiTimings::kMaxSocketPingSeconds;
        QTest::newRow("under the bound") << 600 << 600;
    }

    void pingIntervalClamped()
    {
        QFETCH(int, serviceSeconds);
        QFETCH(int, expectedSeconds);
        QVERIFY(start(false, scenario(serviceSeconds)));
        QVERIFY(connectChannel());
        QCOMPARE(channel()->pingIntervalMs(), expectedSeconds * ZEBApiTimings::socketSecondMs());
        QVERIFY(channel()->isPinging());
    }

private:
    bool start(bool tls, const QJsonObject& json = scenario())
    {
        m_fixture = std::make_unique<Fixture>();
        return m_fixture->start(tls, json);
    }
    bool connectChannel()
    {
        channel()->slGetSocketInfo();
        return QTest::qWaitFor([this]() { return channel()->isConnected(); }, kWait);
    }
    ZEBSocketV2* channel() { return ZEBSocketV2::instance(); }

    std::unique_ptr<Fixture> m_fixture;
};

EKLV_TEST_CORE_MAIN(TestSocketHostile)
#include "tst_sockethostile.moc"
