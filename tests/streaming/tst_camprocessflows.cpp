/*
 * Drives ZEBCamProcessV2 through its opening states with a scripted device SDK and a scripted
 * relay player, while a local service answers its requests. The serial a test opens picks the
 * camera entry, and that entry decides how far the opening gets: refused details, refused
 * admission, the device, or the relay. The tests then play the outside world by hand, scripting
 * login and play handles or firing player events, and compare the process's status, error and
 * signals with what the service and the SDK recorded. The service, SDK and player are shared by
 * all tests. The service's records are cleared before each test or data row, but nothing here
 * clears the SDK's call log, so some counts depend on the order of tests and rows.
 */
#include "CamProcessFixture.h"
#include "DbManager.h"
#include "ZEBSDKController.h"

#include <QElapsedTimer>
#include <QSignalSpy>

#include <memory>

using namespace CamProcessFixture;

namespace {
const QString kDetailsPath = QStringLiteral("des/camera/streaming-info/");
// Stands beside eStreamState values in the deleteAt column, so it must equal none of them;
// otherwise the statusChanged listener in deletion() would delete the process at that state
// instead of when the play reports.
constexpr int kOnPlayReport = -1;

// Camera settings for a camera that exists but has no live stream. The reason code picks the error
// the process ends with: detailsRefused expects 1 to give NoPackage, 4 Unpaid and 7
// StorageExpired.
QJsonObject notLive(int reason)
{
    return QJsonObject{{"livestream", QJsonObject{{"is_livestream", false}, {"reason_code", reason}}}};
}

// The settings steer each opening: without an admission entry the tests expect the relay,
// "allow_plain" leads to the device, "refuse" ends the opening and "fail" leaves the admission
// unanswered. CAM-UNKNOWN must stay out of this list, because detailsRefused uses it as the serial
// the service refuses.
QJsonArray cameras()
{
    return QJsonArray{
        camera("CAM-RELAY"),
        camera("CAM-SDK", {{"admission", "allow_plain"}}),
        camera("CAM-FALLBACK", {{"admission", "allow_plain"}}),
        camera("CAM-BUSY", {{"admission", "refuse"}, {"admission_reason", "error"}}),
        camera("CAM-LIMIT", {{"admission", "refuse"}, {"admission_reason", "viewer limit"}}),
        camera("CAM-SILENT", {{"admission", "fail"}}),
        camera("CAM-OFF", {{"status", 0}}),
        camera("CAM-NOPKG", notLive(1)),
        camera("CAM-UNPAID", notLive(4)),
        camera("CAM-EXPIRED", notLive(7)),
    };
}
} // namespace

// Qt Test runs the slots in the order they are declared, and that order matters here:
// deviceOpening expects exactly one logged cloud login for CAM-SDK, while deletion logs in to the
// same camera again later.
class TestCamProcessFlows : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    void detailsRefused_data();
    void detailsRefused();
    void admissionRefused_data();
    void admissionRefused();
    void relayOpening();
    void deviceOpening();
    void noAdmissionAnswerGoesToDevice();
    void deviceFailureFallsBackToRelay_data();
    void deviceFailureFallsBackToRelay();
    void relayRetries_data();
    void relayRetries();
    void firstFrameGivesSlotsBack();
    void deletion_data();
    void deletion();

private:
    std::unique_ptr<ZEBCamProcessV2> open(const QString& serial);
    // The handle of the relay player's newest play into the process's window, 0 before one.
    int relayHandle(const ZEBCamProcessV2& process) const;
    // Waits until at least count plays have gone into the process's window, counted from its
    // creation. It returns false on a timeout, so callers wrap it in QVERIFY.
    bool waitRelayPlays(const ZEBCamProcessV2& process, int count) const;

    Service m_service;
    std::shared_ptr<ScriptedDeviceSdk> m_sdk = std::make_shared<ScriptedDeviceSdk>();
    // A plain member registered by address with RelayPlayer, so cleanupTestCase has to unregister
    // it before this object is destroyed.
    ScriptedRelayPlayer m_player;
};

// The scripted SDK and player are installed before any process exists, so that no opening reaches
// another implementation. The short busy times keep the wait in cleanup() brief; init() does not
// touch them, so they hold for the whole run.
void TestCamProcessFlows::initTestCase()
{
    DbManager::setPreferredFolderForTests(QDir::currentPath());
    DeviceSdk::setInstance(m_sdk);
    RelayPlayer::setInstance(&m_player);
    ZEBDSSController::timings().busyReleaseMs = 50;
    ZEBDSSController::timings().busyPollMs = 10;
    QVERIFY(m_service.start(cameras()));
}

// Runs before every data row as well as every plain test, so counts of requests and messages start
// from zero each time. The retry delay of 0 makes retries immediate unless a test sets its own.
void TestCamProcessFlows::init()
{
    m_service.clear();
    ZEBCamProcessV2::timings() = ZEBCamProcessV2::Timings();
    ZEBCamProcessV2::timings().retryDelayMs = 0;
}

void TestCamProcessFlows::cleanup()
{
    // Undoes what a test changed, such as the short socket guard, even when a failed check made
    // that test return early.
    ZEBCamProcessV2::timings() = ZEBCamProcessV2::Timings();
    // Let the released windows go before the next test.
    QTRY_VERIFY_WITH_TIMEOUT(ZEBDSSController::busyWindowIds().isEmpty(), EklvTest::kWaitMs);
}

void TestCamProcessFlows::cleanupTestCase()
{
    m_service.stop();
    RelayPlayer::setInstance(nullptr);
}

// Opening begins with setSerial, and callers attach their spies only after this returns. They rely
// on the outcome arriving later, through the event loop. deletion() builds its process itself
// because it must listen from the first state on.
std::unique_ptr<ZEBCamProcessV2> TestCamProcessFlows::open(const QString& serial)
{
    auto process = std::make_unique<ZEBCamProcessV2>(WId(0));
    process->setSerial(serial);
    return process;
}

int TestCamProcessFlows::relayHandle(const ZEBCamProcessV2& process) const
{
    // The qualified name is needed: inside the class the member hides the fixture function of the
    // same name.
    return CamProcessFixture::relayHandle(m_player, process);
}

bool TestCamProcessFlows::waitRelayPlays(const ZEBCamProcessV2& process, int count) const
{
    return QTest::qWaitFor([&] { return playsOf(m_player, process).size() >= count; }, EklvTest::kWaitMs);
}

void TestCamProcessFlows::detailsRefused_data()
{
    QTest::addColumn<QString>("serial");
    QTest::addColumn<int>("err");
    QTest::addColumn<int>("detailRequests");

    QTest::newRow("refused by the service") << "CAM-UNKNOWN" << int(ZEBCamProcessV2::ConnectionLost) << 1;
    QTest::newRow("camera offline") << "CAM-OFF" << int(ZEBCamProcessV2::CameraOffline) << 1;
    QTest::newRow("not live, reason 1") << "CAM-NOPKG" << int(ZEBCamProcessV2::NoPackage) << 1;
    QTest::newRow("not live, reason 4") << "CAM-UNPAID" << int(ZEBCamProcessV2::Unpaid) << 1;
    QTest::newRow("not live, other reason") << "CAM-EXPIRED" << int(ZEBCamProcessV2::StorageExpired) << 1;
    // A blank serial is turned down before any request goes out, hence 0 detail requests.
    QTest::newRow("blank serial") << "  " << int(ZEBCamProcessV2::NoPackage) << 0;
}

void TestCamProcessFlows::detailsRefused()
{
    QFETCH(QString, serial);
    QFETCH(int, err);
    QFETCH(int, detailRequests);

    auto process = open(serial);
    QTRY_COMPARE_WITH_TIMEOUT(process->status(), ZEBCamProcessV2::Failed, EklvTest::kWaitMs);
    QCOMPARE(int(process->err()), err);
    // This count is not tied to a serial, so it is exact only because init() cleared the service
    // before this row.
    QCOMPARE(m_service.requests(kDetailsPath), detailRequests);
    QVERIFY(m_service.received(ZEBSocketV2::typeConnectViewerV3, serial).isEmpty());
    // Deleted, a process never admitted says goodbye all the same, with its serial as it was given.
    process.reset();
    QTRY_COMPARE_WITH_TIMEOUT(m_service.received("disconnect_viewer_v2", serial).size(), 1, EklvTest::kWaitMs);
}

void TestCamProcessFlows::admissionRefused_data()
{
    QTest::addColumn<QString>("serial");
    QTest::addColumn<int>("asks");

    // "error" is asked again three times; anything else is final.
    QTest::newRow("refused with error") << "CAM-BUSY" << 1 + ZEBCamProcessV2::kViewerRetries;
    // One ask in total: this reason is not retried, while "error" gives the first ask plus
    // kViewerRetries more.
    QTest::newRow("refused, viewer limit") << "CAM-LIMIT" << 1;
}

void TestCamProcessFlows::admissionRefused()
{
    QFETCH(QString, serial);
    QFETCH(int, asks);

    auto process = open(serial);
    QSignalSpy fails(process.get(), &ZEBCamProcessV2::snStreamFail);
    QTRY_COMPARE_WITH_TIMEOUT(process->status(), ZEBCamProcessV2::Failed, EklvTest::kWaitMs);
    QCOMPARE(process->err(), ZEBCamProcessV2::TooManyViewers);
    // The retries stay internal: however many asks were refused, the cell hears of one failure.
    QCOMPARE(fails.size(), 1);
    const QList<QJsonObject> sent = m_service.received(ZEBSocketV2::typeConnectViewerV3, serial);
    QCOMPARE(sent.size(), asks);
    // The window id of the stream widget serves as session id, the same in the first ask and in
    // the repeats.
    for (const QJsonObject& m : sent)
        QCOMPARE(m.value("session_id").toString(), QString::number(process->streamWinId()));
    QCOMPARE(sdkCalls(*m_sdk, "loginCloud " + serial), 0);
}

void TestCamProcessFlows::relayOpening()
{
    auto process = open(QStringLiteral("CAM-RELAY"));
    QSignalSpy finished(process.get(), &ZEBCamProcessV2::snStreamFinished);
    QVERIFY(waitRelayPlays(*process, 1));
    // A play handed to the player is not yet a stream: the state stays ChooseFlow until the player
    // reports the stream as running.
    QCOMPARE(process->status(), ZEBCamProcessV2::ChooseFlow);
    // The service's link, stream digit filled with the default stream 0.
    QVERIFY2(playsOf(m_player, *process).last().argument.endsWith(QStringLiteral("/relay/CAM-RELAY/live0.m3u8")),
             qPrintable(playsOf(m_player, *process).last().argument));

    QVERIFY(m_player.fireStreamOk(relayHandle(*process), 25));
    QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, EklvTest::kWaitMs);
    QCOMPARE(process->status(), ZEBCamProcessV2::WaitFrame);
    QCOMPARE(finished.first().first().value<QPointer<ZEBGridUIStream>>(), process->streamRect());
    // No device login and no viewer count on the relay way.
    QCOMPARE(sdkCalls(*m_sdk, "loginCloud CAM-RELAY"), 0);
    QVERIFY(m_service.received("increase_viewers_v2", "CAM-RELAY").isEmpty());

    // A drop after playing reaches the cell, which opens the camera again.
    QSignalSpy dropped(process.get(), &ZEBCamProcessV2::snStreamDisconnect);
    QVERIFY(m_player.fireFailed(relayHandle(*process)));
    QTRY_COMPARE_WITH_TIMEOUT(dropped.size(), 1, EklvTest::kWaitMs);
    // Unlike a failure before the stream ran, this one neither changes the state nor starts a
    // retry here.
    QCOMPARE(process->status(), ZEBCamProcessV2::WaitFrame);
}

void TestCamProcessFlows::deviceOpening()
{
    // The handles can be followed through the log: login 501 plays stream 0 as handle 601, and
    // after the switch the same login plays stream 1 as handle 602.
    m_sdk->scriptCloudLogin(QStringLiteral("CAM-SDK"), 501);
    m_sdk->scriptRealPlay(601);
    auto process = open(QStringLiteral("CAM-SDK"));
    QSignalSpy finished(process.get(), &ZEBCamProcessV2::snStreamFinished);
    QTRY_COMPARE_WITH_TIMEOUT(process->status(), ZEBCamProcessV2::WaitFrame, EklvTest::kWaitMs);
    QCOMPARE(process->playHndle(), 601L);
    QVERIFY(m_sdk->calls().contains(QStringLiteral("loginCloud CAM-SDK 34567 admin")));
    QVERIFY(m_sdk->calls().contains(QStringLiteral("realPlay 501 0 %1").arg(process->streamWinId())));
    // WaitFrame only says that the play was accepted; snStreamFinished has to wait for the first
    // data.
    QVERIFY(finished.isEmpty());

    // The explicit length is required: the literal starts with a zero byte, so without it
    // QByteArray would take it as an empty string.
    m_sdk->deliverData(601, QByteArray("\x00\x00\x00\x01\x65", 5));
    QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, EklvTest::kWaitMs);
    QTRY_COMPARE_WITH_TIMEOUT(m_service.received("increase_viewers_v2", "CAM-SDK").size(), 1, EklvTest::kWaitMs);
    const QJsonObject increase = m_service.received("increase_viewers_v2", "CAM-SDK").first();
    QVERIFY(!increase.contains("session_id"));
    QCOMPARE(increase.value("data").toObject().value("cameras").toArray().first().toObject(),
             QJsonObject({{"serial", "CAM-SDK"}, {"protocol", "p2p"}, {"status", true}}));

    // A switch plays again on the same login; the viewer count is not sent again.
    m_sdk->scriptRealPlay(602);
    QVERIFY(process->slCallSwitchStream());
    QTRY_COMPARE_WITH_TIMEOUT(process->playHndle(), 602L, EklvTest::kWaitMs);
    QTRY_COMPARE_WITH_TIMEOUT(process->status(), ZEBCamProcessV2::WaitFrame, EklvTest::kWaitMs);
    QVERIFY(m_sdk->calls().contains(QStringLiteral("stopRealPlay 601")));
    QVERIFY(m_sdk->calls().contains(QStringLiteral("realPlay 501 1 %1").arg(process->streamWinId())));
    m_sdk->deliverData(602, QByteArray("\x00\x00\x00\x01\x65", 5));
    QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 2, EklvTest::kWaitMs);
    QCOMPARE(m_service.received("increase_viewers_v2", "CAM-SDK").size(), 1);
    // Counts over the whole run so far, so a test that logs in to CAM-SDK must not be placed
    // before this one.
    QCOMPARE(sdkCalls(*m_sdk, "loginCloud CAM-SDK"), 1);
}

void TestCamProcessFlows::noAdmissionAnswerGoesToDevice()
{
    // The service never answers this camera's admission: the guard counts as a failed answer.
    ZEBCamProcessV2::timings().socketGuardMs = 200;
    m_sdk->scriptCloudLogin(QStringLiteral("CAM-SILENT"), 502);
    m_sdk->scriptRealPlay(603);
    auto process = open(QStringLiteral("CAM-SILENT"));
    QTRY_COMPARE_WITH_TIMEOUT(process->status(), ZEBCamProcessV2::WaitFrame, EklvTest::kWaitMs);
    // Asked once only: silence is not repeated the way a refusal with "error" is, and the opening
    // moves on to the device without recording an error.
    QCOMPARE(m_service.received(ZEBSocketV2::typeConnectViewerV3, "CAM-SILENT").size(), 1);
    QCOMPARE(sdkCalls(*m_sdk, "loginCloud CAM-SILENT"), 1);
    QCOMPARE(process->err(), ZEBCamProcessV2::NoError);
}

void TestCamProcessFlows::deviceFailureFallsBackToRelay_data()
{
    QTest::addColumn<bool>("loginFails");
    QTest::newRow("login refused") << true;
    QTest::newRow("real play refused") << false;
}

void TestCamProcessFlows::deviceFailureFallsBackToRelay()
{
    QFETCH(bool, loginFails);

    // Handle 0 scripts a refused login. In the other row login 503 succeeds and the real play is
    // refused instead, so both rows must end on the relay by different ways.
    m_sdk->scriptCloudLogin(QStringLiteral("CAM-FALLBACK"), loginFails ? 0 : 503);
    if (!loginFails)
        m_sdk->scriptRealPlay(0, DeviceSdkError::TimeOut);
    auto process = open(QStringLiteral("CAM-FALLBACK"));
    QVERIFY(waitRelayPlays(*process, 1));
    const QList<QJsonObject> asked = m_service.received(ZEBSocketV2::typeGetDssLink, "CAM-FALLBACK");
    // The link has to be asked for here, whereas a camera that starts on the relay plays its first
    // link without this request, as relayRetries shows.
    QCOMPARE(asked.size(), 1);
    QCOMPARE(asked.first().value("session_id").toString(), QString::number(process->streamWinId()));
    QCOMPARE(asked.first().value("data").toObject().value("cameras").toArray(), QJsonArray{"CAM-FALLBACK"});
    QCOMPARE(process->status(), ZEBCamProcessV2::ChooseFlow);
    QVERIFY(playsOf(m_player, *process).last().argument.endsWith(QStringLiteral("/relay/CAM-FALLBACK/live0.m3u8")));
    QCOMPARE(process->playHndle(), 0L);
}

void TestCamProcessFlows::relayRetries_data()
{
    QTest::addColumn<int>("delayMs");
    QTest::newRow("at once (DELAY_RETRY 0)") << 0;
    QTest::newRow("after the retry delay") << 300;
}

void TestCamProcessFlows::relayRetries()
{
    QFETCH(int, delayMs);

    ZEBCamProcessV2::timings().retryDelayMs = delayMs;
    auto process = open(QStringLiteral("CAM-RELAY"));
    QSignalSpy fails(process.get(), &ZEBCamProcessV2::snStreamFail);
    // With N retry slots there are N + 1 plays. Failure 1 leads to link request 1 and leaves N - 1
    // slots, failure N leads to request N and leaves 0, and failure N + 1 ends the opening with
    // ConnectionLost.
    for (int attempt = 1; attempt <= 1 + ZEBCamProcessV2::kDssRetrySlots; ++attempt) {
        // Waiting for the play of this attempt comes first, because relayHandle() returns the
        // newest play and would otherwise still give the one that already failed.
        QVERIFY(waitRelayPlays(*process, attempt));
        QElapsedTimer sinceFailure;
        // Started before the failure is fired, so the measured time covers the whole retry delay.
        // In the row with delay 0 the check below holds trivially.
        sinceFailure.start();
        QVERIFY(m_player.fireFailed(relayHandle(*process)));
        if (attempt > ZEBCamProcessV2::kDssRetrySlots)
            break;
        // Each failure while slots remain asks for a new relay link, after the retry delay.
        QTRY_COMPARE_WITH_TIMEOUT(m_service.received(ZEBSocketV2::typeGetDssLink, "CAM-RELAY").size(), attempt,
                                  EklvTest::kWaitMs);
        QVERIFY(sinceFailure.elapsed() >= delayMs);
        QCOMPARE(process->dssRetrySlots(), ZEBCamProcessV2::kDssRetrySlots - attempt);
    }
    QTRY_COMPARE_WITH_TIMEOUT(process->status(), ZEBCamProcessV2::Failed, EklvTest::kWaitMs);
    QCOMPARE(process->err(), ZEBCamProcessV2::ConnectionLost);
    QCOMPARE(fails.size(), 1);
    QCOMPARE(m_service.received(ZEBSocketV2::typeGetDssLink, "CAM-RELAY").size(), ZEBCamProcessV2::kDssRetrySlots);
}

// Slots limit failures in a row, not failures over the life of a process: two failures leave N - 2
// slots, and the third play, once it runs, brings the count back to N.
void TestCamProcessFlows::firstFrameGivesSlotsBack()
{
    auto process = open(QStringLiteral("CAM-RELAY"));
    for (int attempt = 1; attempt <= 2; ++attempt) {
        QVERIFY(waitRelayPlays(*process, attempt));
        QVERIFY(m_player.fireFailed(relayHandle(*process)));
        QTRY_COMPARE_WITH_TIMEOUT(process->dssRetrySlots(), ZEBCamProcessV2::kDssRetrySlots - attempt, EklvTest::kWaitMs);
    }
    QVERIFY(waitRelayPlays(*process, 3));
    QVERIFY(m_player.fireStreamOk(relayHandle(*process), 25));
    QTRY_COMPARE_WITH_TIMEOUT(process->status(), ZEBCamProcessV2::WaitFrame, EklvTest::kWaitMs);
    QCOMPARE(process->dssRetrySlots(), ZEBCamProcessV2::kDssRetrySlots);
}

void TestCamProcessFlows::deletion_data()
{
    QTest::addColumn<QString>("serial");
    QTest::addColumn<int>("deleteAt"); // the state in which the cell deletes the process
    QTest::addColumn<bool>("stopsPlay");

    // No play is expected to be stopped in the first two rows. The login row must also stay ahead
    // of the rows that play, because its check for "realPlay 504" counts the whole log without a
    // baseline.
    QTest::newRow("waiting for admission") << "CAM-BUSY" << int(ZEBCamProcessV2::CheckViewer) << false;
    QTest::newRow("during the device login") << "CAM-SDK" << int(ZEBCamProcessV2::SdkLogin) << false;
    QTest::newRow("during the real play") << "CAM-SDK" << int(ZEBCamProcessV2::SdkRealPlay) << true;
    QTest::newRow("playing from the device") << "CAM-SDK" << int(ZEBCamProcessV2::WaitFrame) << true;
    // The play has reported to the controller's listeners, its report to the process still queued.
    QTest::newRow("as the play reports") << "CAM-SDK" << kOnPlayReport << true;
}

void TestCamProcessFlows::deletion()
{
    QFETCH(QString, serial);
    QFETCH(int, deleteAt);
    QFETCH(bool, stopsPlay);

    m_sdk->scriptCloudLogin(serial, 504);
    m_sdk->scriptRealPlay(604);
    // Every row uses handle 604 and the log carries over from row to row, so the later checks
    // compare with these starting counts.
    const int stopsBefore = sdkCalls(*m_sdk, "stopRealPlay 604");
    const int connectsBefore = sdkCalls(*m_sdk, "setConnectSettings");
    // A raw pointer, because the listeners below delete the process; an owning pointer would
    // delete it a second time.
    auto* process = new ZEBCamProcessV2(WId(0));
    // The cell deletes the process as soon as it reaches that state, whatever its workers are doing.
    connect(process, &ZEBCamProcessV2::statusChanged, process, [process, deleteAt](ZEBCamProcessV2::eStreamState s) {
        // deleteLater rather than delete, since this runs inside the process's own signal. The
        // object goes once control is back in the event loop, possibly with a worker still busy.
        if (int(s) == deleteAt)
            process->deleteLater();
    });
    QPointer<ZEBCamProcessV2> alive(process);
    // Read now because the process is gone by the time the play results are looked up by window
    // id.
    const long winId = process->streamWinId();
    QMultiMap<long, bool> playResults;
    ZEBSDKController* controller = ZEBSDKController::instance();
    // Ends the controller connections when the test returns. It is declared after the locals that
    // the listeners capture, so it is destroyed before them and no listener can run on a dead
    // reference.
    QObject context;
    // Connected before the process's own listener, so this runs first.
    connect(controller, &ZEBSDKController::snCamPlayStreamOk, &context, [&playResults, &alive, deleteAt](long w, long) {
        playResults.insert(w, true);
        // Deleted at once, not later: the process has to be gone before its own queued report is
        // delivered, and deleteLater could let that report through first.
        if (deleteAt == kOnPlayReport && alive)
            delete alive.data();
    });
    connect(controller, &ZEBSDKController::snCamPlayStreamFail, &context,
            [&playResults](long w, int) { playResults.insert(w, false); });
    // Set only after all listeners are connected, so that no state change or play result is
    // missed.
    process->setSerial(serial);
    QTRY_VERIFY_WITH_TIMEOUT(!alive, EklvTest::kWaitMs);

    QTRY_COMPARE_WITH_TIMEOUT(m_service.received("disconnect_viewer_v2", serial).size(), 1, EklvTest::kWaitMs);
    const QJsonObject bye = m_service.received("disconnect_viewer_v2", serial).first();
    QCOMPARE(bye.value("data").toObject().value("cameras").toArray(), QJsonArray{serial});
    QVERIFY(!bye.contains("session_id"));
    if (deleteAt == ZEBCamProcessV2::SdkRealPlay) {
        // The play worker ends either way: refused (its window went first) or playing, and then
        // stopped as soon as it reports.
        QTRY_VERIFY_WITH_TIMEOUT(playResults.count(winId) == 1, EklvTest::kWaitMs);
        // Refused plays have nothing to stop, so a stop is expected only when the result for this
        // window was a success.
        if (playResults.value(winId))
            QTRY_COMPARE_WITH_TIMEOUT(sdkCalls(*m_sdk, "stopRealPlay 604"), stopsBefore + 1, EklvTest::kWaitMs);
    } else if (stopsPlay) {
        QTRY_COMPARE_WITH_TIMEOUT(sdkCalls(*m_sdk, "stopRealPlay 604"), stopsBefore + 1, EklvTest::kWaitMs);
    } else if (deleteAt == ZEBCamProcessV2::SdkLogin) {
        // The login worker reached the device on its own copies; nothing plays afterwards.
        QTRY_VERIFY_WITH_TIMEOUT(sdkCalls(*m_sdk, "setConnectSettings") > connectsBefore, EklvTest::kWaitMs);
        // Gives a play wrongly queued after the login a chance to show up before the count is
        // checked.
        QCoreApplication::processEvents();
        QCOMPARE(sdkCalls(*m_sdk, "realPlay 504"), 0);
    }
}

// The .moc include after this line is needed because the Q_OBJECT class is declared in a source
// file, not in a header.
EKLV_TEST_MAIN(TestCamProcessFlows)
#include "tst_camprocessflows.moc"
