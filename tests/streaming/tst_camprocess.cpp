#include "EklvTest.h"
#include "DbManager.h"
#include "ZEBApiSession.h"
#include "FramelessWindow.h"
#include "ZEBCamProcessV2.h"
#include "ZEBConfig.h"
#include "ZEBCrypto.h"
#include "ZEBResCameraDetail.h"
#include "ZEBSDKController.h"
#include "ZEBSocketV2.h"
#include "devicesdk/ScriptedDeviceSdk.h"
#include "relayplayer/ScriptedRelayPlayer.h"

#include <QElapsedTimer>

#include <QJsonArray>
#include <QJsonDocument>
#include <QSignalSpy>

#include <memory>

using ChannelList = QList<QPair<int, QString>>;

namespace {
// The camera under test in nearly every case; CAM-0002 plays the other camera wherever a serial
// has to differ.
const QString kSerial = QStringLiteral("CAM-0001");

// Builds one reply item as the admission and relay link slots receive it. The text "link" is no
// encrypted link, so a process that accepts the item cannot read it and takes the device way.
ZEBSocBase item(const QString& serial, bool isAllow, const QString& reason = QString())
{
    QJsonObject json{{"is_allow", isAllow}, {"dss_link", "link"}};
    // An empty argument leaves the key out altogether, so the rows without a serial test a missing
    // field and not an empty one.
    if (!serial.isEmpty())
        json.insert(QStringLiteral("serial"), serial);
    if (!reason.isEmpty())
        json.insert(QStringLiteral("reason"), reason);
    return ZEBSocBase(json);
}

// A process waiting for the grid's batch admission, as the grid leaves it.
std::unique_ptr<ZEBCamProcessV2> waitingProcess()
{
    auto process = std::make_unique<ZEBCamProcessV2>(WId(0));
    // The second argument marks the process as fed by the grid: after its detail it stays Idle and
    // waits for the grid's admission item, as detailChannels checks.
    process->setSerial(kSerial, true);
    return process;
}

// Replies carry the id of the asker as text, and a process uses the window id of its own stream as
// that id. Two live processes therefore never share one, and a reply can be matched without
// looking at its serial.
QString ownSession(const ZEBCamProcessV2& process)
{
    return QString::number(process.streamWinId());
}

// A stream detail as the service sends it; "channels" as [[stream, label], ...].
QJsonObject detailJson(const QString& serial, int status = 1, bool live = true, int reason = 0,
                       const QList<QPair<int, QString>>& channels = {}, bool isSwitch = true, int defaultChannel = 0)
{
    // With no channels the array is still sent, only empty; the case where channel_obj itself is
    // missing is built in detailRefused_data by removing the key.
    QJsonArray list;
    for (const auto& c : channels)
        list.append(QJsonObject{{"stream", c.first}, {"label", c.second}});
    // The defaults describe an online camera that may stream, so a test only passes what it wants
    // to be different. The account, channel_obj and livestream_info parts are separate objects
    // because detailRefused_data removes them one by one.
    return QJsonObject{{"status", status},
                       {"serial", serial},
                       {"name", "Front door"},
                       {"permission", -1},
                       {"account", QJsonObject{{"username", "admin"}, {"password", "protected"}}},
                       {"channel_obj", QJsonObject{{"list_channel", list}, {"is_switch", isSwitch},
                                                   {"default_channel", defaultChannel}}},
                       {"livestream_info", QJsonObject{{"is_livestream", live}, {"reason_code", reason}}}};
}

// A process given its detail by the grid, playing through the device with the given handle.
std::unique_ptr<ZEBCamProcessV2> playingProcess(const QList<QPair<int, QString>>& channels, int mode, long handle,
                                                bool isSwitch = true)
{
    // The detail comes first because it brings the channels, the switch permission and the stream
    // to play. The handle is then set directly, without login or play, so the status is still Idle
    // although the process counts as playing. A handle of 0 means nothing is playing. The detail
    // is destroyed when this helper returns, so the process must have taken what it needs during
    // the call.
    auto process = waitingProcess();
    const ZEBResCameraDetail detail(detailJson(kSerial, 1, true, 0, channels, isSwitch, mode));
    process->slAPIGetDetail(&detail);
    process->setPlayHndle(handle);
    return process;
}
}

// Qt Test runs the private slots in the order they are declared, and a slot ending in _data fills
// the table for the test of the same name, which then runs once per row. One object serves all of
// them, so whatever is scripted on m_sdk stays in force until a later test scripts it anew.
class TestCamProcess : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void streamWindow();
    void admissionReply_data();
    void admissionReply();
    void admissionAskedAgainOnError();
    void relayLinkReply_data();
    void relayLinkReply();
    void grantedLinkRead_data();
    void grantedLinkRead();
    void permission_data();
    void permission();
    void decryptDssLink_data();
    void decryptDssLink();
    void recordingEnd_data();
    void recordingEnd();
    void emptySerialFails();
    void detailChannels_data();
    void detailChannels();
    void detailRefused_data();
    void detailRefused();
    void newSerialClearsError();
    void switchStream_data();
    void switchStream();
    void backToHD_data();
    void backToHD();
    void switchStopFails();
    void framesOfOthersIgnored();
    void disconnectOfOtherSerialIgnored();
    void batchAdmissionBounded_data();
    void batchAdmissionBounded();
    void laterAttemptKeepsItsWholeGuard();
    void relayUrlFilledByPosition();

private:
    // A stream the device plays under that handle (a real play of an earlier login).
    void deviceStream(long handle)
    {
        // The handle is scripted before the play, so that the play on the next line is the one
        // that gets it. Without a stream known to the device under this handle, a later stop would
        // have nothing to refer to.
        m_sdk->scriptRealPlay(handle);
        m_sdk->realPlay(1, SdkClientInfo());
    }

    // Shared with DeviceSdk, while the test keeps its own reference to script answers and to read
    // the recorded calls.
    std::shared_ptr<ScriptedDeviceSdk> m_sdk = std::make_shared<ScriptedDeviceSdk>();
    // Registered by address, so it has to outlive the processes that play through it; as a member
    // it lives as long as the test object.
    ScriptedRelayPlayer m_player;
};

// Runs once before the first test. The database folder has to be set before anything creates the
// main window, which recordingEnd does through FramelessWindow::instance().
void TestCamProcess::initTestCase()
{
    // The main window opens the database; this test's copy stays in its own folder.
    DbManager::setPreferredFolderForTests(QDir::currentPath());
    // Switches stop real play through the device controller: a scripted device answers.
    DeviceSdk::setInstance(m_sdk);
    RelayPlayer::setInstance(&m_player);
}

// The process owns its stream widget: the widget exists as soon as the process does, its native
// window id is the process's id, and it goes away with the process.
void TestCamProcess::streamWindow()
{
    auto process = waitingProcess();
    QVERIFY(process->streamRect());
    QVERIFY(process->streamWinId() != 0);
    QCOMPARE(process->streamWinId(), long(process->streamRect()->winId()));
    QCOMPARE(process->status(), ZEBCamProcessV2::Idle);

    // QPointer turns null when the widget is destroyed, so it can still be asked after the process
    // is gone.
    QPointer<ZEBGridUIStream> stream = process->streamRect();
    process.reset();
    // A widget released with deleteLater() is only destroyed when its DeferredDelete event is
    // delivered. No event loop runs here, so these events are sent by hand; otherwise the check
    // below could see a widget that is merely waiting to be deleted.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!stream);
}

// The rows fix which replies a process takes. Its own session id is enough, even with no serial in
// the item; the batch id counts only together with its own serial; any other session is ignored
// even if the serial matches.
void TestCamProcess::admissionReply_data()
{
    QTest::addColumn<QString>("session"); // "own", "batch" or a literal id
    QTest::addColumn<bool>("result");
    QTest::addColumn<QString>("serial");
    QTest::addColumn<bool>("allow");
    QTest::addColumn<QString>("reason");
    QTest::addColumn<bool>("taken");
    QTest::addColumn<int>("status");
    QTest::addColumn<int>("err");

    const int idle = ZEBCamProcessV2::Idle;
    // The link of these items cannot be read: the device way follows at once.
    QTest::newRow("own, allowed") << "own" << true << QString() << true << QString() << true
                                  << int(ZEBCamProcessV2::SdkLogin) << 0;
    // A request that was given up (result false) is not a refusal, although is_allow is false as
    // well: the process goes on to the device login without admission. Only a delivered answer, as
    // in the next row, can end in TooManyViewers.
    QTest::newRow("own, given up") << "own" << false << QString() << false << QString() << true
                                   << int(ZEBCamProcessV2::SdkLogin) << 0;
    QTest::newRow("own, refused") << "own" << true << kSerial << false << "limit" << true
                                  << int(ZEBCamProcessV2::Failed) << int(ZEBCamProcessV2::TooManyViewers);
    QTest::newRow("batch, own serial") << "batch" << true << kSerial << true << QString() << true
                                       << int(ZEBCamProcessV2::SdkLogin) << 0;
    QTest::newRow("batch, own serial, given up") << "batch" << false << kSerial << false << QString() << true
                                                 << int(ZEBCamProcessV2::SdkLogin) << 0;
    QTest::newRow("batch, other serial") << "batch" << true << "CAM-0002" << true << QString() << false << idle << 0;
    QTest::newRow("batch, no serial") << "batch" << false << QString() << false << QString() << false << idle << 0;
    QTest::newRow("other session with own serial") << "424242" << true << kSerial << true << QString() << false
                                                   << idle << 0;
}

void TestCamProcess::admissionReply()
{
    QFETCH(QString, session);
    QFETCH(bool, result);
    QFETCH(QString, serial);
    QFETCH(bool, allow);
    QFETCH(QString, reason);
    QFETCH(bool, taken);
    QFETCH(int, status);
    QFETCH(int, err);

    auto process = waitingProcess();
    // The window id exists only once the process does, so the table holds a placeholder that is
    // replaced here by the real id.
    if (session == QLatin1String("own"))
        session = ownSession(*process);
    else if (session == QLatin1String("batch"))
        session = QString::fromLatin1(ZEBCamProcessV2::kBatchSessionId);
    // The spies are attached after the set-up, so they hear only what the reply causes.
    QSignalSpy changes(process.get(), &ZEBCamProcessV2::statusChanged);
    QSignalSpy fails(process.get(), &ZEBCamProcessV2::snStreamFail);

    process->slConnectViewerV3(session, result, item(serial, allow, reason));

    QCOMPARE(int(process->status()), status);
    QCOMPARE(int(process->err()), err);
    // An ignored reply must cause no status change at all; looking at the final status alone would
    // miss a change to another state and back.
    QCOMPARE(changes.isEmpty(), !taken);
    QCOMPARE(fails.size(), err ? 1 : 0);
}

// The reason "error" is treated differently from "limit": limit fails at once, while error makes
// the process ask again up to kViewerRetries times. With N retries, the first N error replies
// leave it in CheckViewer and reply N + 1 ends in TooManyViewers.
void TestCamProcess::admissionAskedAgainOnError()
{
    auto process = waitingProcess();
    QSignalSpy changes(process.get(), &ZEBCamProcessV2::statusChanged);
    // Each new ask announces itself with statusChanged, even when the status was CheckViewer
    // already: after the first reply the spy holds one change, after the second two.
    for (int i = 0; i < ZEBCamProcessV2::kViewerRetries; ++i) {
        process->slConnectViewerV3(ownSession(*process), true, item(kSerial, false, "error"));
        QCOMPARE(process->status(), ZEBCamProcessV2::CheckViewer);
        QCOMPARE(changes.size(), i + 1);
    }
    process->slConnectViewerV3(ownSession(*process), true, item(kSerial, false, "error"));
    QCOMPARE(process->status(), ZEBCamProcessV2::Failed);
    QCOMPARE(process->err(), ZEBCamProcessV2::TooManyViewers);
}

// Giving up weighs more here than for admission: a relay link that never came ends in
// ConnectionLost, whereas an admission that was given up still leads to the device login. A link
// that came but cannot be read also leads to the device login.
void TestCamProcess::relayLinkReply_data()
{
    QTest::addColumn<bool>("own");
    QTest::addColumn<QString>("session");
    QTest::addColumn<bool>("result");
    QTest::addColumn<int>("status");
    QTest::addColumn<int>("err");

    QTest::newRow("own, received") << true << QString() << true << int(ZEBCamProcessV2::SdkLogin) << 0;
    QTest::newRow("own, given up") << true << QString() << false << int(ZEBCamProcessV2::Failed)
                                   << int(ZEBCamProcessV2::ConnectionLost);
    // A relay link is asked by one process only; the batch id is never its own.
    QTest::newRow("batch id") << false << QString::fromLatin1(ZEBCamProcessV2::kBatchSessionId) << false
                              << int(ZEBCamProcessV2::Idle) << 0;
    QTest::newRow("other process") << false << "424242" << false << int(ZEBCamProcessV2::Idle) << 0;
}

void TestCamProcess::relayLinkReply()
{
    QFETCH(bool, own);
    QFETCH(QString, session);
    QFETCH(bool, result);
    QFETCH(int, status);
    QFETCH(int, err);

    auto process = waitingProcess();
    // The item always names the process's own camera, so the ignored rows show that the session id
    // alone decides here; the own serial does not let a batch reply in.
    process->slGetDssLink(own ? ownSession(*process) : session, result, item(kSerial, true));
    QCOMPARE(int(process->status()), status);
    QCOMPARE(int(process->err()), err);
}

void TestCamProcess::grantedLinkRead_data()
{
    QTest::addColumn<bool>("viaAdmission");
    QTest::addColumn<QString>("sessionToken");
    QTest::addColumn<QString>("expected");

    // A link can reach the process with the admission reply or with the relay link reply. Both
    // ways are run with the right and the wrong token and must give the same result.
    for (bool admission : {true, false}) {
        const QByteArray kind = admission ? "admission" : "relay link";
        QTest::newRow(kind + ", session token") << admission << "session-token"
                                                << "https://relay.local/cam/stream%1.m3u8";
        // Unreadable: the relay way stays closed and the device way is taken.
        QTest::newRow(kind + ", other token") << admission << "stale-token" << "";
    }
}

void TestCamProcess::grantedLinkRead()
{
    QFETCH(bool, viaAdmission);
    QFETCH(QString, sessionToken);
    QFETCH(QString, expected);

    QString link;
    // The link is encrypted under "session-token" in both kinds of row. Only the token of the API
    // session changes, and the process reads the link with the one set at the moment of the reply,
    // so it has to be in place before the slot is called.
    QVERIFY(ZEBCrypto::instance()->encrypt(R"({"play_url":"https://relay.local/cam/stream1.m3u8"})",
                                           QStringLiteral("session-token"), link));
    ZEBApiSession::instance()->setToken(sessionToken);
    auto process = waitingProcess();
    const ZEBSocBase granted(QJsonObject{{"serial", kSerial}, {"is_allow", true}, {"dss_link", link}});
    if (viaAdmission)
        process->slConnectViewerV3(ownSession(*process), true, granted);
    else
        process->slGetDssLink(ownSession(*process), true, granted);
    // Cleared before the checks, because a failing QCOMPARE leaves the method at once and the
    // token would stay set for later tests. The process has read the link by now and no longer
    // needs it.
    ZEBApiSession::instance()->setToken(QString());

    // A readable link plays through the relay; an unreadable one leaves the device way.
    QCOMPARE(process->status(), expected.isEmpty() ? ZEBCamProcessV2::SdkLogin : ZEBCamProcessV2::ChooseFlow);
    // The digit before ".m3u8" has become the marker %1: stream1.m3u8 is kept as stream%1.m3u8, to
    // be filled with the stream number later.
    QCOMPARE(process->dssUrlTemplate(), expected);
    QCOMPARE(process->dssController() != nullptr, !expected.isEmpty());
}

// A permission in the camera's detail wins whenever it is not 0; with 0 the place permission
// applies. The place column is an int holding a 16-bit pattern, since 0xFFFF and 0x8000 do not fit
// a qint16 as positive numbers.
void TestCamProcess::permission_data()
{
    QTest::addColumn<int>("detail");
    QTest::addColumn<int>("place");
    QTest::addColumn<int>("expected");

    QTest::newRow("detail owner") << -1 << 3 << -1;
    QTest::newRow("detail wins") << 5 << -1 << 5;
    QTest::newRow("place owner") << 0 << 0xFFFF << -1;
    QTest::newRow("place negative") << 0 << 0x8000 << -32768;
    QTest::newRow("place positive") << 0 << 0x7FFF << 32767;
    QTest::newRow("nothing") << 0 << 0 << 0;
}

void TestCamProcess::permission()
{
    QFETCH(int, detail);
    QFETCH(int, place);
    QFETCH(int, expected);

    // The two casts keep the low 16 bits and read them as signed: 0xFFFF becomes 65535 and then
    // -1, 0x8000 becomes -32768, 0x7FFF stays 32767. The sign has to survive up to permission(),
    // which returns an int.
    ZEBConfig::instance()->setPlacePermission(static_cast<qint16>(static_cast<quint16>(place)));
    auto process = waitingProcess();
    process->setCameraPermission(detail);
    QCOMPARE(process->permission(), expected);
    ZEBConfig::instance()->setPlacePermission(0);
}

// A readable link is JSON with a play_url of at least six characters: one digit and the suffix
// ".m3u8". That digit is replaced by %1, and the rows that break a condition expect an empty
// result.
void TestCamProcess::decryptDssLink_data()
{
    QTest::addColumn<QString>("plain");
    QTest::addColumn<QString>("encryptWith");
    QTest::addColumn<QString>("expected");

    const QString token = QStringLiteral("session-token");
    QTest::newRow("play url") << R"({"play_url":"https://relay.local/cam/stream1.m3u8"})" << token
                              << "https://relay.local/cam/stream%1.m3u8";
    QTest::newRow("other token") << R"({"play_url":"https://relay.local/cam/stream1.m3u8"})" << "other" << "";
    QTest::newRow("no play url") << R"({"url":"https://relay.local/cam/stream1.m3u8"})" << token << "";
    QTest::newRow("not json") << "https://relay.local/cam/stream1.m3u8" << token << "";
    QTest::newRow("too short") << R"({"play_url":"abc"})" << token << "";
    // ".m3u8" has five characters and therefore no digit in front of the suffix to replace; the
    // next row, "1.m3u8", has six and is the shortest that works.
    QTest::newRow("one short of the digit") << R"({"play_url":".m3u8"})" << token << "";
    QTest::newRow("just the digit and suffix") << R"({"play_url":"1.m3u8"})" << token << "%1.m3u8";
    QTest::newRow("fifteen characters") << R"({"play_url":"http://a/1.m3u8"})" << token << "http://a/%1.m3u8";
    QTest::newRow("empty link") << QString() << token << "";
}

void TestCamProcess::decryptDssLink()
{
    QFETCH(QString, plain);
    QFETCH(QString, encryptWith);
    QFETCH(QString, expected);

    QString link;
    if (!plain.isEmpty())
        QVERIFY(ZEBCrypto::instance()->encrypt(plain, encryptWith, link));
    QCOMPARE(ZEBCamProcessV2::decryptDssLink(link, QStringLiteral("session-token")), expected);
}

// Whether the recording was saved makes no difference to the window: it closes only when the
// recording was stopped by the exit, and then also after a failed recording, so that a failure
// cannot keep the application open.
void TestCamProcess::recordingEnd_data()
{
    QTest::addColumn<bool>("saved");
    QTest::addColumn<int>("reason");
    QTest::addColumn<bool>("windowClosed");

    for (bool saved : {true, false}) {
        const QByteArray kind = saved ? "finished" : "failed";
        QTest::newRow(kind + ", page change") << saved << int(ZEBConfig::StopByPageChange) << false;
        QTest::newRow(kind + ", sign-out") << saved << int(ZEBConfig::StopByLogout) << false;
        QTest::newRow(kind + ", exit") << saved << int(ZEBConfig::StopByExit) << true;
    }
}

void TestCamProcess::recordingEnd()
{
    QFETCH(bool, saved);
    QFETCH(int, reason);
    QFETCH(bool, windowClosed);

    // The window is a single instance used by all rows. It is shown again for each one because an
    // exit row leaves it closed, and it must be visible beforehand or the check at the end would
    // prove nothing.
    FramelessWindow* window = FramelessWindow::instance();
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    // Set before the result signal, because the handler decides by the stop reason in force when
    // the recording ends.
    ZEBConfig::instance()->setStopReason(static_cast<ZEBConfig::eStopReason>(reason));

    auto process = waitingProcess();
    // The process reaches its handlers through its own result signals.
    if (saved)
        emit process->snRecordFinished(QJsonObject{{"path", ".\\user\\moments"}, {"file", "rec1"}});
    else
        emit process->snRecordFail();

    // Read straight after the emit, without running the event loop, so the handler has to close
    // the window during the signal itself.
    QCOMPARE(window->isVisible(), !windowClosed);
    ZEBConfig::instance()->setStopReason(ZEBConfig::StopByPageChange);
}

// A serial of nothing but spaces counts as empty. The process fails with NoPackage inside
// setSerial(), before any detail is asked for, so the spy has to be attached before that call.
void TestCamProcess::emptySerialFails()
{
    ZEBCamProcessV2 process(WId(0));
    QSignalSpy fails(&process, &ZEBCamProcessV2::snStreamFail);
    process.setSerial(QStringLiteral("   "));
    QCOMPARE(process.status(), ZEBCamProcessV2::Failed);
    QCOMPARE(process.err(), ZEBCamProcessV2::NoPackage);
    QCOMPARE(fails.size(), 1);
}

// The channel list becomes a map from stream number to label, which is why the expected streams
// are its keys in ascending order. The default channel selects the stream to play and with it the
// label shown.
void TestCamProcess::detailChannels_data()
{
    QTest::addColumn<ChannelList>("list");
    QTest::addColumn<bool>("isSwitch");
    QTest::addColumn<int>("defaultChannel");
    QTest::addColumn<QList<int>>("streams");
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("label");
    QTest::addColumn<bool>("allowSwitch");

    using List = QList<QPair<int, QString>>;
    // A new process plays stream 1 until told otherwise; with no list that stream is its only one.
    QTest::newRow("no channels") << List() << true << 1 << QList<int>{1} << 0 << QString() << false;
    QTest::newRow("HD and FHD, default FHD") << List{{0, "HD"}, {1, "FHD"}} << true << 1 << QList<int>{0, 1} << 1
                                             << "FHD" << true;
    // Without switch permission both channels are still listed; only the right to change between
    // them is missing.
    QTest::newRow("switch not allowed") << List{{0, "HD"}, {1, "FHD"}} << false << 0 << QList<int>{0, 1} << 0 << "HD"
                                        << false;
    // Both entries are for stream 0, so one channel is left, labelled HD. The switch permission
    // stays true even so: it does not depend on the number of channels, and a lone channel is
    // turned down only when a switch is asked for.
    QTest::newRow("later duplicate wins") << List{{0, "SD"}, {0, "HD"}} << true << 0 << QList<int>{0} << 0 << "HD"
                                          << true;
}

void TestCamProcess::detailChannels()
{
    // The alias is needed here: the comma inside QList<QPair<int, QString>> would split the
    // arguments of the QFETCH macro.
    QFETCH(ChannelList, list);
    QFETCH(bool, isSwitch);
    QFETCH(int, defaultChannel);
    QFETCH(QList<int>, streams);
    QFETCH(int, mode);
    QFETCH(QString, label);
    QFETCH(bool, allowSwitch);

    auto process = waitingProcess();
    QSignalSpy changes(process.get(), &ZEBCamProcessV2::statusChanged);
    const ZEBResCameraDetail detail(detailJson(kSerial, 1, true, 0, list, isSwitch, defaultChannel));
    process->slAPIGetDetail(&detail);

    QCOMPARE(process->channels().keys(), streams);
    QCOMPARE(process->streamMode(), mode);
    QCOMPARE(process->channelName(), label);
    QCOMPARE(process->isAllowSwitch(), allowSwitch);
    QCOMPARE(process->user(), QStringLiteral("admin"));
    QCOMPARE(process->deviceName(), QStringLiteral("Front door"));
    // Fed by the grid: it waits for the grid's admission item and asks nothing itself.
    QCOMPARE(process->status(), ZEBCamProcessV2::Idle);
    QVERIFY(changes.isEmpty());
}

// The rows fix which error wins. Offline comes before everything else, then a refusal to stream
// with its reason code, and a part missing from an otherwise usable detail gives ConnectionLost.
// Reasons 2 and 7 share one error.
void TestCamProcess::detailRefused_data()
{
    QTest::addColumn<QJsonObject>("json");
    QTest::addColumn<int>("err");

    QTest::newRow("offline") << detailJson(kSerial, 0) << int(ZEBCamProcessV2::CameraOffline);
    // The status is online here, but a detail for another camera says nothing about this one and
    // is shown as CameraOffline.
    QTest::newRow("other serial") << detailJson("CAM-0002") << int(ZEBCamProcessV2::CameraOffline);
    QTest::newRow("no package") << detailJson(kSerial, 1, false, 1) << int(ZEBCamProcessV2::NoPackage);
    QTest::newRow("reason 2") << detailJson(kSerial, 1, false, 2) << int(ZEBCamProcessV2::StorageExpired);
    QTest::newRow("unpaid") << detailJson(kSerial, 1, false, 4) << int(ZEBCamProcessV2::Unpaid);
    QTest::newRow("reason 7") << detailJson(kSerial, 1, false, 7) << int(ZEBCamProcessV2::StorageExpired);
    // What the service leaves out of a detail: the status is read first, so an offline camera shows
    // as offline whatever else is missing.
    const QStringList parts{"channel_obj", "account", "livestream_info"};
    for (const QString& missing : parts) {
        // Built afresh in each round, so exactly one part is missing per row; removing from a
        // shared object would add up the gaps.
        QJsonObject offline = detailJson(kSerial, 0);
        offline.remove(missing);
        QTest::addRow("offline without %s", qPrintable(missing)) << offline << int(ZEBCamProcessV2::CameraOffline);
        QJsonObject online = detailJson(kSerial);
        online.remove(missing);
        QTest::addRow("online without %s", qPrintable(missing)) << online << int(ZEBCamProcessV2::ConnectionLost);
    }
    QJsonObject bare = detailJson(kSerial, 0);
    for (const QString& missing : parts)
        bare.remove(missing);
    QTest::newRow("offline, bare") << bare << int(ZEBCamProcessV2::CameraOffline);
    // Not allowed to stream: its reason holds even without the login and channels.
    QJsonObject refused = detailJson(kSerial, 1, false, 4);
    refused.remove(QStringLiteral("account"));
    refused.remove(QStringLiteral("channel_obj"));
    QTest::newRow("unpaid without login") << refused << int(ZEBCamProcessV2::Unpaid);
}

void TestCamProcess::detailRefused()
{
    QFETCH(QJsonObject, json);
    QFETCH(int, err);

    auto process = waitingProcess();
    QSignalSpy fails(process.get(), &ZEBCamProcessV2::snStreamFail);
    const ZEBResCameraDetail detail(json);
    process->slAPIGetDetail(&detail);
    QCOMPARE(process->status(), ZEBCamProcessV2::Failed);
    QCOMPARE(int(process->err()), err);
    QCOMPARE(fails.size(), 1);
    // The failure signal carries the error as its first argument, so a receiver can tell the kind
    // without asking the process.
    QCOMPARE(fails.first().first().toInt(), err);

    // The same detail as the answer to the process's own request.
    auto asking = waitingProcess();
    // Here the same detail comes as the only element of the data array in a complete service
    // reply. Both ways in must judge it alike, so the expected error is the same.
    asking->slAPICallDetails(QJsonObject{{"code_status", 1200}, {"result", true}, {"data", QJsonArray{json}}}, 200);
    QCOMPARE(asking->status(), ZEBCamProcessV2::Failed);
    QCOMPARE(int(asking->err()), err);
}

void TestCamProcess::newSerialClearsError()
{
    auto process = waitingProcess();
    QSignalSpy fails(process.get(), &ZEBCamProcessV2::snStreamFail);
    const ZEBResCameraDetail offline(detailJson(kSerial, 0));
    process->slAPIGetDetail(&offline);
    QCOMPARE(process->err(), ZEBCamProcessV2::CameraOffline);

    // The error belongs to the camera and not to the cell, so it must be gone as soon as the
    // serial changes, before any detail of the new camera arrives.
    process->setSerial(QStringLiteral("CAM-0002"), true);
    QCOMPARE(process->err(), ZEBCamProcessV2::NoError);
    // The same kind for the new camera is a new failure the cell must hear of.
    const ZEBResCameraDetail offlineToo(detailJson(QStringLiteral("CAM-0002"), 0));
    process->slAPIGetDetail(&offlineToo);
    QCOMPARE(process->err(), ZEBCamProcessV2::CameraOffline);
    QCOMPARE(fails.size(), 2);
}

// A switch goes to the other channel of the list. It is refused when nothing is playing, when the
// detail does not permit it, or when there is only one channel, and a refusal leaves the stream
// mode as it was.
void TestCamProcess::switchStream_data()
{
    QTest::addColumn<ChannelList>("list");
    QTest::addColumn<int>("mode");
    QTest::addColumn<long>("handle");
    QTest::addColumn<bool>("isSwitch");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<int>("newMode");

    using List = QList<QPair<int, QString>>;
    const List two{{0, "HD"}, {1, "FHD"}};
    // The handle needs its L suffix: Qt Test compares the type of each value with its column, and
    // a plain 5 would be an int in a long column.
    QTest::newRow("0 to 1") << two << 0 << 5L << true << true << 1;
    QTest::newRow("1 to 0") << two << 1 << 5L << true << true << 0;
    // Stream numbers may have gaps. The target is taken from the list, so 2 goes to 0 and not to a
    // stream 1 that the camera does not have.
    QTest::newRow("2 to 0") << List{{0, "HD"}, {2, "2K"}} << 2 << 5L << true << true << 0;
    QTest::newRow("not playing") << two << 0 << 0L << true << false << 0;
    QTest::newRow("switch not allowed") << two << 0 << 5L << false << false << 0;
    QTest::newRow("one channel") << List{{0, "HD"}} << 0 << 5L << true << false << 0;
}

void TestCamProcess::switchStream()
{
    QFETCH(ChannelList, list);
    QFETCH(int, mode);
    QFETCH(long, handle);
    QFETCH(bool, isSwitch);
    QFETCH(bool, accepted);
    QFETCH(int, newMode);

    // The scripted device is shared with the other tests, so the stop result is set here and not
    // taken over from whichever ran before.
    m_sdk->setStopRealPlayResult(true);
    deviceStream(handle);
    auto process = playingProcess(list, mode, handle, isSwitch);
    QSignalSpy changes(process.get(), &ZEBCamProcessV2::statusChanged);
    QCOMPARE(process->slCallSwitchStream(), accepted);
    QCOMPARE(process->streamMode(), newMode);
    // A refused switch must be silent: no status change, so the running picture is not disturbed.
    if (!accepted) {
        QVERIFY(changes.isEmpty());
        return;
    }
    // Device way: the stream is stopped and played again on the same login with the new kind.
    // Nested: the spy hears the inner change (6) before the outer one (7).
    QCOMPARE(changes.size(), 2);
    QCOMPARE(changes.at(1).first().value<ZEBCamProcessV2::eStreamState>(), ZEBCamProcessV2::SwitchStream);
    QCOMPARE(process->status(), ZEBCamProcessV2::SdkRealPlay);
    // The old handle goes with the stopped stream, and no new one has been set when the slot
    // returns. Keeping the old one would let frames or a second stop refer to a stream that no
    // longer exists.
    QCOMPARE(process->playHndle(), 0L);
    QVERIFY(m_sdk->calls().contains(QStringLiteral("stopRealPlay %1").arg(handle)));
}

// HD is found by its label and not by its number: with FHD on 0 and HD on 3 the process goes from
// 0 to 3. If no label matches, stream 0 is used. With a single channel there is nowhere to go,
// even if it is not HD.
void TestCamProcess::backToHD_data()
{
    QTest::addColumn<ChannelList>("list");
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<int>("newMode");

    using List = QList<QPair<int, QString>>;
    QTest::newRow("FHD back to HD") << List{{0, "FHD"}, {3, "HD"}} << 0 << true << 3;
    QTest::newRow("already HD") << List{{0, "HD"}, {1, "FHD"}} << 0 << false << 0;
    QTest::newRow("no HD: stream 0") << List{{0, "SD"}, {1, "FHD"}} << 1 << true << 0;
    QTest::newRow("one channel") << List{{1, "FHD"}} << 1 << false << 1;
}

void TestCamProcess::backToHD()
{
    QFETCH(ChannelList, list);
    QFETCH(int, mode);
    QFETCH(bool, accepted);
    QFETCH(int, newMode);

    m_sdk->setStopRealPlayResult(true);
    deviceStream(9);
    auto process = playingProcess(list, mode, 9);
    QCOMPARE(process->slCallBackToHD(), accepted);
    QCOMPARE(process->streamMode(), newMode);
    // A refused call leaves the Idle status that playingProcess() starts with; an accepted one
    // ends in a new real play on the device.
    QCOMPARE(process->status(), accepted ? ZEBCamProcessV2::SdkRealPlay : ZEBCamProcessV2::Idle);
}

// The return value only says that the switch was accepted. It is true although the device then
// refuses to stop the old stream; that failure shows up as status Failed with ConnectionLost.
void TestCamProcess::switchStopFails()
{
    m_sdk->setStopRealPlayResult(false);
    deviceStream(11);
    auto process = playingProcess({{0, "HD"}, {1, "FHD"}}, 0, 11);
    QVERIFY(process->slCallSwitchStream());
    QCOMPARE(process->status(), ZEBCamProcessV2::Failed);
    QCOMPARE(process->err(), ZEBCamProcessV2::ConnectionLost);
    m_sdk->setStopRealPlayResult(true);
}

// The controller announces frames of all streams with one signal, so each process has to pick out
// its own. A frame counts only if it carries the process's window id, a play handle is set and the
// process is still waiting for its first frame.
void TestCamProcess::framesOfOthersIgnored()
{
    auto process = playingProcess({{0, "HD"}}, 0, 0);
    QSignalSpy finished(process.get(), &ZEBCamProcessV2::snStreamFinished);
    process->setStatus(ZEBCamProcessV2::WaitFrame);
    ZEBSDKController* controller = ZEBSDKController::instance();

    emit controller->snReceiveFrame(process->streamWinId() + 1);
    emit controller->snReceiveFrame(process->streamWinId()); // before a play handle
    // Delivers anything that was queued, so that the empty spy means the frames were ignored and
    // not merely late.
    QCoreApplication::processEvents();
    QVERIFY(finished.isEmpty());

    process->setPlayHndle(21);
    emit controller->snReceiveFrame(process->streamWinId() + 1);
    // The first own frame opens the stream; the second one and the direct call below must not open
    // it again, which is why the count stays at one.
    emit controller->snReceiveFrame(process->streamWinId());
    emit controller->snReceiveFrame(process->streamWinId());
    // A frame queued before the first one was taken arrives after it: it opens nothing again.
    process->slReceiveFrame(process->streamWinId());
    QCOMPARE(finished.size(), 1);
    QCOMPARE(finished.first().first().value<QPointer<ZEBGridUIStream>>(), process->streamRect());
}

void TestCamProcess::disconnectOfOtherSerialIgnored()
{
    auto process = playingProcess({{0, "HD"}}, 0, 0);
    QSignalSpy dropped(process.get(), &ZEBCamProcessV2::snStreamDisconnect);
    process->slDisconnect(7, QStringLiteral("CAM-0002"));
    QVERIFY(dropped.isEmpty());
    // The login handle is not compared: the serial names the camera.
    process->slDisconnect(8, kSerial);
    QCOMPARE(dropped.size(), 1);
    // A drop is only reported through the signal. The process does not move to Failed by itself,
    // so the receiver decides what happens next.
    QCOMPARE(process->status(), ZEBCamProcessV2::Idle);
}

// A process fed by the grid must not wait for ever for its batch item: the guard ends the wait
// with ConnectionLost, and an item that comes in time disarms it.
void TestCamProcess::batchAdmissionBounded_data()
{
    QTest::addColumn<bool>("itemComes");
    QTest::newRow("no item") << false;
    QTest::newRow("item before the guard") << true;
}

void TestCamProcess::batchAdmissionBounded()
{
    QFETCH(bool, itemComes);

    // Shortened before the process exists, so that the guard it starts already runs with 100 ms.
    // The times are shared by all processes, hence the return to the defaults at the end.
    ZEBCamProcessV2::timings().batchGuardMs = 100;
    auto process = waitingProcess();
    const ZEBResCameraDetail detail(detailJson(kSerial));
    process->slAPIGetDetail(&detail);
    // Attached after the detail without missing anything: the guard is a timer and cannot fire
    // before the event loop runs further down.
    QSignalSpy fails(process.get(), &ZEBCamProcessV2::snStreamFail);
    if (itemComes) {
        // Emitted by the socket object instead of calling the slot, so the connection between the
        // two is tested as well.
        emit ZEBSocketV2::instance()->snConnectViewerV3(QString::fromLatin1(ZEBCamProcessV2::kBatchSessionId), true,
                                                       item(kSerial, false, QStringLiteral("limit")));
        QCOMPARE(process->err(), ZEBCamProcessV2::TooManyViewers);
        // A second guard period passes without a second failure.
        QTest::qWait(2 * ZEBCamProcessV2::timings().batchGuardMs);
        QCOMPARE(fails.size(), 1);
    } else {
        QTRY_COMPARE_WITH_TIMEOUT(process->status(), ZEBCamProcessV2::Failed, EklvTest::kWaitMs);
        QCOMPARE(process->err(), ZEBCamProcessV2::ConnectionLost);
        QCOMPARE(fails.size(), 1);
        // A late item changes nothing.
        emit ZEBSocketV2::instance()->snConnectViewerV3(QString::fromLatin1(ZEBCamProcessV2::kBatchSessionId), true,
                                                       item(kSerial, true));
        // The late item allows the stream and would otherwise start the device login; a wait that
        // has ended as Failed must stay that way.
        QCOMPARE(process->status(), ZEBCamProcessV2::Failed);
    }
    ZEBCamProcessV2::timings() = ZEBCamProcessV2::Timings();
}

void TestCamProcess::laterAttemptKeepsItsWholeGuard()
{
    // Admission asked, then asked again half a guard later: the first ask's guard must not end the
    // second one early.
    const int guardMs = 400;
    ZEBCamProcessV2::timings().socketGuardMs = guardMs;
    // When the guard runs out the process goes on to the device login, so the scripted device
    // needs an answer for this serial beforehand.
    m_sdk->scriptCloudLogin(kSerial, 0);
    auto process = waitingProcess();
    QSignalSpy changes(process.get(), &ZEBCamProcessV2::statusChanged);
    // Entering CheckViewer makes the first ask and starts its guard. The error reply half a guard
    // later makes the second ask, which needs a guard of its own.
    process->setStatus(ZEBCamProcessV2::CheckViewer);
    QTest::qWait(guardMs / 2);
    QElapsedTimer sinceSecondAsk;
    // Started just before the second ask, so the measured time cannot come out shorter than the
    // guard that this ask starts.
    sinceSecondAsk.start();
    process->slConnectViewerV3(ownSession(*process), true, item(kSerial, false, QStringLiteral("error")));
    QCOMPARE(process->status(), ZEBCamProcessV2::CheckViewer);

    QTRY_VERIFY_WITH_TIMEOUT(process->status() != ZEBCamProcessV2::CheckViewer, EklvTest::kWaitMs);
    // The guard is a coarse timer, which may fire up to 5 % early; the first ask's guard would have ended
    // it half a guard after the second ask.
    QVERIFY2(sinceSecondAsk.elapsed() >= guardMs - guardMs / 20 - 1, qPrintable(QString::number(sinceSecondAsk.elapsed())));
    // The guard counts as no answer: the device way without admission, once.
    int logins = 0;
    // Each comparison adds 0 or 1, so the sum is the number of times the process entered the
    // device login.
    for (const QList<QVariant>& change : changes)
        logins += change.first().value<ZEBCamProcessV2::eStreamState>() == ZEBCamProcessV2::SdkLogin;
    QCOMPARE(logins, 1);
    ZEBCamProcessV2::timings() = ZEBCamProcessV2::Timings();
}

// The path contains %20, an encoded space that looks much like a place marker. Only the digit
// before ".m3u8" may be filled in: live1 is kept as live%1, mode 0 gives live0 and mode 1 gives
// live1, while a%201 stays untouched both times.
void TestCamProcess::relayUrlFilledByPosition()
{
    QString link;
    QVERIFY(ZEBCrypto::instance()->encrypt(R"({"play_url":"https://relay.local/a%201/live1.m3u8"})",
                                           QStringLiteral("session-token"), link));
    ZEBApiSession::instance()->setToken(QStringLiteral("session-token"));
    auto process = waitingProcess();
    // Mode 0 differs from the 1 in the received link, so the first check cannot pass by simply
    // handing the link back.
    process->setStreamMode(0);
    // An empty link template keeps the device way; this one is read and kept.
    process->blockSignals(true);
    // With signals blocked, the status change caused by the reply reaches no receiver, and only
    // the reading of the link is exercised. The item has no serial; the process's own session id
    // is enough for it to be taken.
    process->slGetDssLink(ownSession(*process), true, ZEBSocBase(QJsonObject{{"dss_link", link}}));
    process->blockSignals(false);
    ZEBApiSession::instance()->setToken(QString());
    QCOMPARE(process->dssUrlForStreamMode(), QStringLiteral("https://relay.local/a%201/live0.m3u8"));
    process->setStreamMode(1);
    QCOMPARE(process->dssUrlForStreamMode(), QStringLiteral("https://relay.local/a%201/live1.m3u8"));
}

// The Q_OBJECT class is defined in a .cpp, so its generated moc code has to be included here,
// after the class, for the slots and the meta-object to be linked.
EKLV_TEST_MAIN(TestCamProcess)
#include "tst_camprocess.moc"
