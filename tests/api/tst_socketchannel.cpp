// The WebSocket channel against the local service's WebSocket side: handshake, keep-alive,
// reconnection, resending, dispatch and what reaches the log.
#include "EklvTest.h"
#include "SocketServiceFixture.h"
#include "ZEBConfigV2.h"
#include "ZEBSettingsStore.h"
#include "ZEBSocketV2.h"

#include <QElapsedTimer>
#include <QJsonDocument>
#include <QSignalSpy>

using namespace SocketService;

namespace {
// Both infoRequests() and the scripted failures in failedSocketInfoRetriedAfterPause() use this
// path, so it has to match what the channel asks for; otherwise the counts stay at zero.
const QString kInfoPath = QStringLiteral("/api/v2/sme/camera/socket-info/");
// Milliseconds between the items of one admission reply. It goes into the configuration file in
// initTestCase(), and the staggering checks and the waits for late items are computed from it.
constexpr int kDssStep = 100;
// Waits for events of the channel: generous, a loaded machine may be slow.
// A bound for a loaded machine (and the sanitizer build), not a budget.
constexpr int kWait = EklvTest::kWaitMs;

// The envelope of a message the service pushes to the channel. Passing result as false gives a
// message that differs from a good one in that field alone, which ignoredMessages_data() relies
// on.
QJsonObject message(const QString& type, const QString& sessionId, const QJsonValue& data, bool result = true)
{
    return QJsonObject{{"session_id", sessionId}, {"type", type}, {"result", result}, {"errors", ""}, {"data", data}};
}

// The client's side of an admission: unlike message() it carries neither result nor errors. The
// order of serials matters, since admissionThroughService() expects the replies in the same order.
QJsonObject admissionRequest(const QString& sessionId, const QStringList& serials)
{
    QJsonArray cameras;
    for (const QString& s : serials)
        cameras.append(QJsonObject{{"serial", s}, {"is_owner", true}});
    return QJsonObject{{"session_id", sessionId}, {"type", "connect_viewer_v3"}, {"data", QJsonObject{{"cameras", cameras}}}};
}
} // namespace

// Qt Test runs init() and cleanup() around each test function and each data row. The fixture is
// new every time, but the channel is one instance shared by the whole run, so whatever a test
// leaves in it (a connection, a waiting message, changed timings) has to be undone in cleanup().
class TestSocketChannel : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void handshakeHeaders_data();
    void handshakeHeaders();
    void pingInterval_data();
    void pingInterval();
    void reconnectsAfterDropUntilConnected();
    void noReconnectAfterCleanClose();
    void messageSentWhileDownGoesOutOnce();
    void givenUpAtFourthRetry_data();
    void givenUpAtFourthRetry();
    void admissionThroughService();
    void ignoredMessages_data();
    void ignoredMessages();
    void inAppNoticeAndReceipt();
    void permissionDeniedUnchanged_data();
    void permissionDeniedUnchanged();
    void pushNotification();
    void failedSocketInfoRetriedAfterPause();
    void disconnectForgetsTheSession();
    void tokenNeverLogged();

private:
    // Returns a bool instead of checking inside, because a failed QVERIFY only returns from the
    // function it stands in; callers wrap the call in QVERIFY so that the test itself stops.
    bool connectChannel();
    ZEBSocketV2* channel() { return ZEBSocketV2::instance(); }
    // The statuses of the socket details asked; the connectivity check may ask the service's own
    // address meanwhile.
    QList<int> infoRequests() const
    {
        QList<int> statuses;
        for (const auto& r : m_fixture->service->requestLog()) {
            if (r.path == kInfoPath)
                statuses << r.status;
        }
        return statuses;
    }

    // Set up by init() and released by cleanup(). Tests that need TLS or another scenario replace
    // it before they connect; assigning the new fixture destroys the old one before start() is
    // called on the new.
    std::unique_ptr<Fixture> m_fixture;
};

void TestSocketChannel::initTestCase()
{
    writeConfig({"version: 1.0.0", QStringLiteral("DSS_STEP: %1").arg(kDssStep), "LOG_WRITE: 1"});
    // Proves that the written configuration is the one in force. A failure here makes Qt Test skip
    // the test functions, whose timing checks would mean nothing with another step.
    QCOMPARE(ZEBConfigV2::instance()->dssStep(), kDssStep);
    // The channel sends this value as the username header, which handshakeHeaders() compares with
    // kPhone.
    ZEBSettingsStore::instance()->setString(QStringLiteral("PHONE"), kPhone);
}

void TestSocketChannel::init()
{
    m_fixture = std::make_unique<Fixture>();
    // Plain ws by default; handshakeHeaders() swaps in a TLS service for its second row.
    QVERIFY(m_fixture->start(false));
}

void TestSocketChannel::cleanup()
{
    // The order matters: the channel is told to stop first, the socket is waited for, and only
    // then does the service go away. Taking the service down first would look like a drop and set
    // the channel reconnecting into the next test.
    channel()->slDisconnect();
    QTRY_VERIFY_WITH_TIMEOUT(channel()->webSocket()->state() == QAbstractSocket::UnconnectedState, kWait);
    m_fixture.reset();
    // Undoes setSocketSpeedUp(), which some tests call and which would otherwise carry over to the
    // tests after them.
    ZEBApiTimings::resetToDefaults();
}

bool TestSocketChannel::connectChannel()
{
    // The channel is not given an address: it asks the service for the socket details and opens
    // the URL it gets back, so this one call covers both the HTTP request and the handshake.
    channel()->slGetSocketInfo();
    return QTest::qWaitFor([this]() { return channel()->isConnected(); }, kWait);
}

void TestSocketChannel::handshakeHeaders_data()
{
    QTest::addColumn<bool>("tls");
    QTest::newRow("ws") << false;
    QTest::newRow("wss with the service's CA") << true;
}

void TestSocketChannel::handshakeHeaders()
{
    QFETCH(bool, tls);
    if (tls) {
        m_fixture = std::make_unique<Fixture>();
        QVERIFY(m_fixture->start(true));
    }
    QVERIFY(connectChannel());
    QCOMPARE(channel()->socketUrl().startsWith(tls ? "wss://127.0.0.1:" : "ws://127.0.0.1:"), true);
    const auto opened = m_fixture->events("open");
    QCOMPARE(opened.size(), 1);
    QCOMPARE(m_fixture->events("refused").size(), 0);
    // Collects the channel's own headers in the order they arrived, repeats included. The
    // comparison with the four names therefore checks order and uniqueness too: a token sent twice
    // would give five entries and fail.
    QStringList ours;
    QStringList all;
    for (const auto& h : opened.first().headers) {
        // Header names are case-insensitive in HTTP, so they are compared in lower case.
        const QString name = QString::fromLatin1(h.first).toLower();
        all << name;
        if (name == "device-token" || name == "platform" || name == "token" || name == "username")
            ours << name;
        if (name == "platform")
            QCOMPARE(h.second, QByteArray("desktop"));
        if (name == "username")
            QCOMPARE(QString::fromUtf8(h.second), kPhone);
    }
    QCOMPARE(ours, QStringList({"device-token", "platform", "token", "username"}));
    // None of the REST session headers rides along.
    for (const QString& rest : ZEBApiSession::instance()->defaultHeaders().keys())
        QVERIFY2(!all.contains(rest.toLower()) || ours.contains(rest.toLower()), qPrintable(rest));
    // An open connection means that pinging runs and reconnecting does not; the tests of drops and
    // closes check how this pair changes.
    QVERIFY(channel()->isPinging());
    QVERIFY(!channel()->isReconnecting());
}

void TestSocketChannel::pingInterval_data()
{
    QTest::addColumn<int>("serviceSeconds");
    QTest::addColumn<int>("expectedSeconds");
    QTest::newRow("service value") << 10 << 10;
    QTest::newRow("one second") << 1 << 1;
    // Zero and negative intervals are both replaced by 30 seconds, while 1 is still taken as
    // given.
    QTest::newRow("zero falls back") << 0 << 30;
    QTest::newRow("negative falls back") << -5 << 30;
}

void TestSocketChannel::pingInterval()
{
    QFETCH(int, serviceSeconds);
    QFETCH(int, expectedSeconds);
    m_fixture = std::make_unique<Fixture>();
    QVERIFY(m_fixture->start(false, scenario(serviceSeconds)));
    QVERIFY(connectChannel());
    // The service speaks in seconds, and the test timings set how long such a second lasts. For
    // the row with 0 the expected interval is 30 * socketSecondMs().
    QCOMPARE(channel()->pingIntervalMs(), expectedSeconds * ZEBApiTimings::socketSecondMs());
    // The pings really go out: the service answers each with a pong.
    QSignalSpy pongs(channel()->webSocket(), &QWebSocket::pong);
    // Two pongs rather than one, so that a ping sent a single time would not pass.
    QTRY_VERIFY_WITH_TIMEOUT(pongs.size() >= 2, kWait);
}

void TestSocketChannel::reconnectsAfterDropUntilConnected()
{
    QVERIFY(connectChannel());
    // Ends the open connection and refuses new ones until it is set back to false, so the channel
    // has to keep trying.
    m_fixture->service->setSocketDown(true);
    QTRY_VERIFY_WITH_TIMEOUT(channel()->isReconnecting(), kWait);
    QVERIFY(!channel()->isPinging());
    // QWebSocket::error names both a getter and a signal; the overload has to be picked by its
    // argument type.
    QSignalSpy errors(channel()->webSocket(), QOverload<QAbstractSocket::SocketError>::of(&QWebSocket::error));
    // Attempts keep failing while the service is down...
    QTRY_VERIFY_WITH_TIMEOUT(errors.size() >= 3, kWait);
    QVERIFY(channel()->isReconnecting());
    // ...and the first one that gets through ends them.
    m_fixture->service->setSocketDown(false);
    QTRY_VERIFY_WITH_TIMEOUT(channel()->isConnected(), kWait);
    QVERIFY(!channel()->isReconnecting());
    QVERIFY(channel()->isPinging());
    // One opening from connectChannel() and one from the reconnection; the failed attempts in
    // between do not count as opened.
    QCOMPARE(m_fixture->events("open").size(), 2);
    // The socket details were not asked again.
    QCOMPARE(infoRequests().size(), 1);

    // A plain drop without the listener going away is mended the same way.
    m_fixture->service->socketDropClients();
    // Both conditions are needed: isConnected() alone may still be true from before the channel
    // notices the drop, and the third opening alone is seen on the service's side, possibly before
    // the client's.
    QTRY_VERIFY_WITH_TIMEOUT(m_fixture->events("open").size() == 3 && channel()->isConnected(), kWait);
}

void TestSocketChannel::noReconnectAfterCleanClose()
{
    QVERIFY(connectChannel());
    // Set up before the close is requested, so the signal cannot be missed.
    QSignalSpy closed(channel()->webSocket(), &QWebSocket::disconnected);
    // Unlike socketDropClients(), this ends the connection with a proper WebSocket close, which
    // the channel takes as final: it stays unconnected instead of reconnecting.
    m_fixture->service->socketCloseClients();
    QTRY_VERIFY_WITH_TIMEOUT(closed.size() == 1, kWait);
    QVERIFY(!channel()->isReconnecting());
    // Ten reconnect periods later there is still no new connection.
    QTest::qWait(10 * ZEBApiTimings::socketReconnectMs());
    QVERIFY(!channel()->isReconnecting());
    QCOMPARE(m_fixture->events("open").size(), 1);
    QCOMPARE(channel()->webSocket()->state(), QAbstractSocket::UnconnectedState);
}

void TestSocketChannel::messageSentWhileDownGoesOutOnce()
{
    // Long enough periods that the reconnection surely lands inside the resend window.
    ZEBApiTimings::setSocketSpeedUp(10);
    QVERIFY(connectChannel());
    m_fixture->service->setSocketDown(true);
    QTRY_VERIFY_WITH_TIMEOUT(!channel()->isConnected() && channel()->isReconnecting(), kWait);
    // Compared as a whole with what the service receives, so the channel may not add or change
    // fields. It has no session_id, and none may appear.
    const QJsonObject sent{{"type", "increase_viewers_v2"},
                           {"data", QJsonObject{{"cameras", QJsonArray{QJsonObject{
                                                    {"serial", "CAM-ALLOW"}, {"protocol", "p2p"}, {"status", true}}}}}}};
    // Handed over while the socket is down, so the first try fails and the message can only leave
    // through a later retry, after the service is back.
    channel()->slSendTextMsg(sent);
    m_fixture->service->setSocketDown(false);
    QTRY_VERIFY_WITH_TIMEOUT(m_fixture->received("increase_viewers_v2").size() == 1, kWait);
    QCOMPARE(m_fixture->received("increase_viewers_v2").first(), sent);
    // No later retry sends it again.
    QTest::qWait(6 * ZEBApiTimings::socketResendMs());
    // Six periods outlast the whole retry schedule, whose fifth and last try comes four periods
    // after the first; a copy still queued would have gone out by now.
    QCOMPARE(m_fixture->received("increase_viewers_v2").size(), 1);
}

// The two number columns say which failure signal a message given up must raise. Admission and
// relay link requests report back because something waits for their answer by session id; the read
// receipt and the leave message are dropped silently.
void TestSocketChannel::givenUpAtFourthRetry_data()
{
    QTest::addColumn<QJsonObject>("json");
    QTest::addColumn<int>("admissionFails");
    QTest::addColumn<int>("linkFails");
    QTest::newRow("admission") << admissionRequest("4242", {"CAM-ALLOW"}) << 1 << 0;
    QTest::newRow("relay link") << QJsonObject{{"session_id", "77"}, {"type", "get_dss_link"},
                                               {"data", QJsonObject{{"cameras", QJsonArray{"CAM-ALLOW"}}}}}
                                << 0 << 1;
    QTest::newRow("read receipt") << QJsonObject{{"session_id", "1234"}, {"type", "verify_message_status"},
                                                 {"data", QJsonObject{{"id", "m1"}, {"is_read", true}}}}
                                  << 0 << 0;
    QTest::newRow("viewer leaves") << QJsonObject{{"type", "disconnect_viewer_v2"},
                                                  {"data", QJsonObject{{"cameras", QJsonArray{"CAM-ALLOW"}}}}}
                                   << 0 << 0;
}

void TestSocketChannel::givenUpAtFourthRetry()
{
    QFETCH(QJsonObject, json);
    QFETCH(int, admissionFails);
    QFETCH(int, linkFails);
    // Never connected: every try finds the socket down.
    QSignalSpy admission(channel(), &ZEBSocketV2::snConnectViewerV3);
    QSignalSpy link(channel(), &ZEBSocketV2::snGetDssLink);
    QElapsedTimer clock;
    clock.start();
    channel()->slSendTextMsg(json);
    // Rows without a failure signal have nothing to wait for and go straight to the fixed wait
    // below.
    if (admissionFails + linkFails > 0) {
        QTRY_VERIFY_WITH_TIMEOUT(admission.size() + link.size() > 0, kWait);
        // Not before the fifth try, four resend periods after the first.
        QVERIFY(clock.elapsed() >= 4 * ZEBApiTimings::socketResendMs());
    }
    // Twice the four periods of the schedule: enough to show that silent messages stay silent and
    // that a failure is reported once, not at each further period.
    QTest::qWait(8 * ZEBApiTimings::socketResendMs());
    QCOMPARE(admission.size(), admissionFails);
    QCOMPARE(link.size(), linkFails);
    // For the rows that expect no signal this is the link spy, which is empty by then, so the
    // block below is skipped.
    QSignalSpy& fired = admissionFails ? admission : link;
    if (!fired.isEmpty()) {
        // A failure uses the same signal as a success: the request's session id, false for the
        // result, and an empty item in place of the answer.
        QCOMPARE(fired.first().at(0).toString(), json.value("session_id").toString());
        QCOMPARE(fired.first().at(1).toBool(), false);
        QVERIFY(fired.first().at(2).value<ZEBSocBase>().toJsonObject().isEmpty());
    }
    QCOMPARE(m_fixture->events("message").size(), 0);
}

void TestSocketChannel::admissionThroughService()
{
    QVERIFY(connectChannel());
    QSignalSpy admission(channel(), &ZEBSocketV2::snConnectViewerV3);
    QElapsedTimer clock;
    QList<qint64> at;
    QObject listener; // ends the connection with the test
    // The lambda refers to at and clock. The listener is declared after both and so destroyed
    // before them, which breaks the connection while they still exist.
    connect(channel(), &ZEBSocketV2::snConnectViewerV3, &listener, [&]() { at << clock.elapsed(); });
    clock.start();
    channel()->slSendTextMsg(admissionRequest("31337", {"CAM-ALLOW", "CAM-PLAIN", "CAM-REFUSE"}));
    // One signal for each camera asked. With a step of 100 the check below wants at least 50 ms
    // from the first to the second and at least 150 ms from the first to the third.
    QTRY_COMPARE_WITH_TIMEOUT(admission.size(), 3, kWait);
    // Item i is due DSS_STEP * i after the reply: timers may fire a little early, never a whole step,
    // and a loaded machine may make the first one late by up to half a step.
    QVERIFY2(at.at(1) - at.at(0) >= kDssStep / 2 && at.at(2) - at.at(0) >= 2 * kDssStep - kDssStep / 2,
             qPrintable(QStringLiteral("%1 %2 %3").arg(at.at(0)).arg(at.at(1)).arg(at.at(2))));
    for (const auto& call : admission) {
        QCOMPARE(call.at(0).toString(), QString("31337"));
        QCOMPARE(call.at(1).toBool(), true);
    }
    // The three serials stand for three outcomes, in request order: admitted with a relay link,
    // admitted without one, and refused with a reason.
    const ZEBSocBase allowed = admission.at(0).at(2).value<ZEBSocBase>();
    QCOMPARE(allowed.serial(), QString("CAM-ALLOW"));
    QVERIFY(allowed.isAllow());
    QString opened;
    // The link reaches the receiver still encrypted; decrypting it with the token gives JSON text,
    // whose play_url is the address itself.
    QVERIFY(ZEBCrypto::instance()->decrypt(allowed.dssLink(), kToken, opened));
    QVERIFY(QJsonDocument::fromJson(opened.toUtf8()).object().value("play_url").toString().startsWith("http://127.0.0.1:"));
    const ZEBSocBase plain = admission.at(1).at(2).value<ZEBSocBase>();
    QVERIFY(plain.isAllow());
    QVERIFY(plain.dssLink().isEmpty());
    const ZEBSocBase refused = admission.at(2).at(2).value<ZEBSocBase>();
    QVERIFY(!refused.isAllow());
    QCOMPARE(refused.reason(), QString("viewer limit"));

    // A failed admission reply dispatches nothing; the relay link of the next request still comes.
    QSignalSpy link(channel(), &ZEBSocketV2::snGetDssLink);
    channel()->slSendTextMsg(admissionRequest("5", {"CAM-FAIL"}));
    channel()->slSendTextMsg(QJsonObject{{"session_id", "6"}, {"type", "get_dss_link"},
                                         {"data", QJsonObject{{"cameras", QJsonArray{"CAM-ALLOW"}}}}});
    QTRY_COMPARE_WITH_TIMEOUT(link.size(), 1, kWait);
    QCOMPARE(link.first().at(0).toString(), QString("6"));
    QCOMPARE(link.first().at(2).value<ZEBSocBase>().serial(), QString("CAM-ALLOW"));
    QTest::qWait(2 * kDssStep);
    // Still the three signals of the first request: session 5 added none, even after two further
    // steps in which a staggered item could have come.
    QCOMPARE(admission.size(), 3);
}

void TestSocketChannel::ignoredMessages_data()
{
    QTest::addColumn<QJsonObject>("json");
    // A well-formed item, so that in the rows using it the false result or the unknown type is the
    // only ground for ignoring the message.
    const QJsonArray items{QJsonObject{{"serial", "CAM-ALLOW"}, {"is_allow", true}}};
    QTest::newRow("admission, result false") << message("connect_viewer_v3", "1", items, false);
    QTest::newRow("admission, no items") << message("connect_viewer_v3", "1", QJsonArray());
    QTest::newRow("relay link, result false") << message("get_dss_link", "1", items, false);
    QTest::newRow("push, no payload") << message("notification_message", "", QJsonArray());
    // Both types lie outside what the channel reports, whereas inAppNoticeAndReceipt() shows 3001
    // being delivered.
    QTest::newRow("in-app 2999 and 4000")
        << message("notification_message_in_app", "",
                   QJsonArray{QJsonObject{{"message_id", "a"}, {"message_type", 2999}},
                              QJsonObject{{"message_id", "b"}, {"message_type", 4000}}});
    QTest::newRow("in-app, result false")
        << message("notification_message_in_app", "", QJsonArray{QJsonObject{{"message_type", 3001}}}, false);
    QTest::newRow("unknown type") << message("something_else", "1", items);
    QTest::newRow("data not an array") << message("connect_viewer_v3", "1", QJsonObject{{"serial", "x"}});
}

void TestSocketChannel::ignoredMessages()
{
    QFETCH(QJsonObject, json);
    QVERIFY(connectChannel());
    QSignalSpy admission(channel(), &ZEBSocketV2::snConnectViewerV3);
    QSignalSpy link(channel(), &ZEBSocketV2::snGetDssLink);
    QSignalSpy push(channel(), &ZEBSocketV2::snPushNotification);
    QSignalSpy notice(channel(), &ZEBSocketV2::snNoticeInApp);
    // Kept out of the sum at the end, because it counts the marker and not the message under test.
    QSignalSpy denied(channel(), &ZEBSocketV2::snPermissionDenied);
    m_fixture->service->socketPush(json);
    // Messages arrive in order: once the marker is through, the message before it was handled.
    const QJsonObject marker = message("camera_permission_denied", "", QJsonArray{QJsonObject{{"serial", "m"}}});
    m_fixture->service->socketPush(marker);
    QTRY_COMPARE_WITH_TIMEOUT(denied.size(), 1, kWait);
    QCOMPARE(denied.first().at(0).toJsonObject(), marker);
    QTest::qWait(2 * kDssStep); // a staggered admission would be out by now
    QCOMPARE(admission.size() + link.size() + push.size() + notice.size(), 0);
}

// Of the three items in one push only 3001 is reported: 2999 is skipped, and 3002, which comes
// after a reported item, raises no second notice.
void TestSocketChannel::inAppNoticeAndReceipt()
{
    QVERIFY(connectChannel());
    QSignalSpy notice(channel(), &ZEBSocketV2::snNoticeInApp);
    m_fixture->service->socketPush(message(
        "notification_message_in_app", "",
        QJsonArray{QJsonObject{{"message_id", "m-2999"}, {"message_type", 2999}},
                   QJsonObject{{"message_id", "m-3001"}, {"message_type", 3001}, {"title_vi", "T"}, {"content_vi", "C"}},
                   QJsonObject{{"message_id", "m-3002"}, {"message_type", 3002}}}));
    QTRY_COMPARE_WITH_TIMEOUT(notice.size(), 1, kWait);
    const ZEBSocBase item = notice.first().at(0).value<ZEBSocBase>();
    QCOMPARE(item.messageId(), QString("m-3001"));
    QCOMPARE(item.titleVi(), QString("T"));
    channel()->verify_message(item.messageId(), true);
    QTRY_COMPARE_WITH_TIMEOUT(m_fixture->received("verify_message_status").size(), 1, kWait);
    const QJsonObject receipt = m_fixture->received("verify_message_status").first();
    // The extra parentheses keep the commas inside the braces from being read as further arguments
    // of the macro.
    QCOMPARE(receipt, (QJsonObject{{"session_id", "1234"},
                                   {"type", "verify_message_status"},
                                   {"data", QJsonObject{{"id", "m-3001"}, {"is_read", true}}}}));
    // Checked again after the receipt's trip to the service, which gives a late second notice time
    // to show.
    QCOMPARE(notice.size(), 1);
}

void TestSocketChannel::permissionDeniedUnchanged_data()
{
    QTest::addColumn<QString>("type");
    QTest::newRow("place") << "place_permission_denied";
    QTest::newRow("company") << "company_permission_denied";
    QTest::newRow("camera") << "camera_permission_denied";
}

void TestSocketChannel::permissionDeniedUnchanged()
{
    QFETCH(QString, type);
    QVERIFY(connectChannel());
    QSignalSpy denied(channel(), &ZEBSocketV2::snPermissionDenied);
    QJsonObject json = message(type, "s-1", QJsonArray{QJsonObject{{"place_id", "p1"}, {"company_id", "c1"}}});
    // A field outside the usual envelope. The signal must hand on the entire message, not a copy
    // rebuilt from known fields.
    json.insert("extra", QJsonObject{{"nested", 1}});
    m_fixture->service->socketPush(json);
    QTRY_COMPARE_WITH_TIMEOUT(denied.size(), 1, kWait);
    QCOMPARE(denied.first().at(0).toJsonObject(), json);
}

void TestSocketChannel::pushNotification()
{
    QVERIFY(connectChannel());
    QSignalSpy push(channel(), &ZEBSocketV2::snPushNotification);
    const QJsonObject payload{{"id", "n-1"}, {"type", 1021},
                              {"notification", QJsonObject{{"title", "Motion"}, {"body", "At the gate"}}}};
    // Two items in one push, of which only the first is delivered.
    m_fixture->service->socketPush(message("notification_message", "", QJsonArray{payload, QJsonObject{{"id", "n-2"}}}));
    QTRY_COMPARE_WITH_TIMEOUT(push.size(), 1, kWait);
    const ZEBResPayLoad got = push.first().at(0).value<ZEBResPayLoad>();
    QCOMPARE(got.id, QString("n-1"));
    QCOMPARE(got.notification.title, QString("Motion"));
}

void TestSocketChannel::failedSocketInfoRetriedAfterPause()
{
    // Two failures (an error status, then an empty list), then the real answer.
    ZEBFakeScript error;
    error.path = kInfoPath;
    error.status = 500;
    error.body = "{}";
    // The script answers one request and is then used up. The copy below inherits this, so the
    // statuses run 500, 200 with an empty list, then the fixture's normal answer.
    error.times = 1;
    m_fixture->service->addScript(error);
    ZEBFakeScript empty = error;
    empty.status = 200;
    empty.body = R"({"code_status":1200,"data":[],"errors":[],"message":"","title":"","result":true})";
    m_fixture->service->addScript(empty);
    QElapsedTimer clock;
    clock.start();
    QVERIFY(connectChannel());
    QCOMPARE(infoRequests().size(), 3);
    // Each of the two failures is followed by one pause before the next request, hence two retry
    // periods at least.
    QVERIFY(clock.elapsed() >= 2 * ZEBApiTimings::socketInfoRetryMs());

    // Signed out meanwhile: a failure is not asked again.
    channel()->slDisconnect();
    m_fixture->loggedIn = false;
    m_fixture->service->addScript(error);
    // Drops the three earlier requests, so that the first entry and the count below belong to the
    // signed-out part alone.
    m_fixture->service->clearLog();
    channel()->slGetSocketInfo();
    QTRY_VERIFY_WITH_TIMEOUT(!infoRequests().isEmpty() && infoRequests().first() == 500, kWait);
    QTest::qWait(5 * ZEBApiTimings::socketInfoRetryMs());
    QCOMPARE(infoRequests().size(), 1);
}

void TestSocketChannel::disconnectForgetsTheSession()
{
    ZEBApiTimings::setSocketSpeedUp(10);
    QVERIFY(connectChannel());
    m_fixture->service->setSocketDown(true);
    QTRY_VERIFY_WITH_TIMEOUT(channel()->isReconnecting(), kWait);
    // A message of the first session waits for the socket; the session ends.
    channel()->slSendTextMsg(admissionRequest("old-session", {"CAM-ALLOW"}));
    channel()->slDisconnect();
    // Checked without any wait: slDisconnect() has to clear the reconnecting, the pinging and the
    // address before it returns.
    QVERIFY(!channel()->isReconnecting());
    QVERIFY(!channel()->isPinging());
    QVERIFY(channel()->socketUrl().isEmpty());

    // The next session connects; nothing of the first is sent, nothing given up is reported.
    QSignalSpy admission(channel(), &ZEBSocketV2::snConnectViewerV3);
    m_fixture->service->setSocketDown(false);
    QVERIFY(connectChannel());
    // Longer than the four periods after which a waiting message is given up, so a message kept
    // from the old session would have been either sent or reported as failed by now.
    QTest::qWait(6 * ZEBApiTimings::socketResendMs());
    QCOMPARE(m_fixture->received("connect_viewer_v3").size(), 0);
    QCOMPARE(admission.size(), 0);
}

void TestSocketChannel::tokenNeverLogged()
{
    QVERIFY(connectChannel());
    QByteArray socketToken;
    const ZEBFakeSocketEvent opened = m_fixture->events("open").first();
    for (const auto& h : opened.headers) {
        if (h.first == "token")
            socketToken = h.second;
    }
    // An empty string is contained in every line, so the search below needs a real token to mean
    // anything; the same goes for the link.
    QVERIFY(!socketToken.isEmpty());
    QSignalSpy admission(channel(), &ZEBSocketV2::snConnectViewerV3);
    channel()->slSendTextMsg(admissionRequest("9", {"CAM-ALLOW"}));
    QTRY_COMPARE_WITH_TIMEOUT(admission.size(), 1, kWait);
    const QString link = admission.first().at(2).value<ZEBSocBase>().dssLink();
    QVERIFY(!link.isEmpty());
    // Log lines may still be waiting to be written; reading the file earlier could miss the very
    // line that matters.
    QVERIFY(ZEBConfigV2::instance()->waitForLogWrites(kWait));
    const QStringList lines = logLines();
    QVERIFY(lines.size() >= 6);
    // Shows that the token and receive steps did leave lines in the log. Without this, a log that
    // recorded nothing would pass the search below.
    QVERIFY(!lines.filter("[WSK] -- token[").isEmpty());
    QVERIFY(!lines.filter("[WSK] -- receive[").isEmpty());
    for (const QString& line : lines) {
        QVERIFY2(!line.contains(QString::fromUtf8(socketToken)), qPrintable(line));
        QVERIFY2(!line.contains(link), qPrintable(line));
    }
}

// Supplies main() for this class. The moc include after it is needed because a Q_OBJECT class is
// defined in a source file here, not in a header.
EKLV_TEST_CORE_MAIN(TestSocketChannel)
#include "tst_socketchannel.moc"
