#include "EklvTest.h"
#include "DbManager.h"
#include "ZEBApiSession.h"
#include "FramelessWindow.h"
#include "ZEBCamProcessV2.h"
#include "ZEBConfig.h"
#include "ZEBCrypto.h"

#include <QJsonDocument>
#include <QSignalSpy>

#include <memory>

namespace {
const QString kSerial = QStringLiteral("CAM-0001");

ZEBSocBase item(const QString& serial, bool isAllow, const QString& reason = QString())
{
    QJsonObject json{{"is_allow", isAllow}, {"dss_link", "link"}};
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
    process->setSerial(kSerial, true);
    return process;
}

QString ownSession(const ZEBCamProcessV2& process)
{
    return QString::number(process.streamWinId());
}
}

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
};

void TestCamProcess::initTestCase()
{
    // The main window opens the database; this test's copy stays in its own folder.
    DbManager::setPreferredFolderForTests(QDir::currentPath());
}

void TestCamProcess::streamWindow()
{
    auto process = waitingProcess();
    QVERIFY(process->streamRect());
    QVERIFY(process->streamWinId() != 0);
    QCOMPARE(process->streamWinId(), long(process->streamRect()->winId()));
    QCOMPARE(process->status(), ZEBCamProcessV2::Idle);

    QPointer<ZEBGridUIStream> stream = process->streamRect();
    process.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!stream);
}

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
    QTest::newRow("own, allowed") << "own" << true << QString() << true << QString() << true
                                  << int(ZEBCamProcessV2::ChooseFlow) << 0;
    QTest::newRow("own, given up") << "own" << false << QString() << false << QString() << true
                                   << int(ZEBCamProcessV2::SdkLogin) << 0;
    QTest::newRow("own, refused") << "own" << true << kSerial << false << "limit" << true
                                  << int(ZEBCamProcessV2::Failed) << int(ZEBCamProcessV2::TooManyViewers);
    QTest::newRow("batch, own serial") << "batch" << true << kSerial << true << QString() << true
                                       << int(ZEBCamProcessV2::ChooseFlow) << 0;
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
    if (session == QLatin1String("own"))
        session = ownSession(*process);
    else if (session == QLatin1String("batch"))
        session = QString::fromLatin1(ZEBCamProcessV2::kBatchSessionId);
    QSignalSpy changes(process.get(), &ZEBCamProcessV2::statusChanged);
    QSignalSpy fails(process.get(), &ZEBCamProcessV2::snStreamFail);

    process->slConnectViewerV3(session, result, item(serial, allow, reason));

    QCOMPARE(int(process->status()), status);
    QCOMPARE(int(process->err()), err);
    QCOMPARE(changes.isEmpty(), !taken);
    QCOMPARE(fails.size(), err ? 1 : 0);
}

void TestCamProcess::admissionAskedAgainOnError()
{
    auto process = waitingProcess();
    QSignalSpy changes(process.get(), &ZEBCamProcessV2::statusChanged);
    for (int i = 0; i < ZEBCamProcessV2::kViewerRetries; ++i) {
        process->slConnectViewerV3(ownSession(*process), true, item(kSerial, false, "error"));
        QCOMPARE(process->status(), ZEBCamProcessV2::CheckViewer);
        QCOMPARE(changes.size(), i + 1);
    }
    process->slConnectViewerV3(ownSession(*process), true, item(kSerial, false, "error"));
    QCOMPARE(process->status(), ZEBCamProcessV2::Failed);
    QCOMPARE(process->err(), ZEBCamProcessV2::TooManyViewers);
}

void TestCamProcess::relayLinkReply_data()
{
    QTest::addColumn<bool>("own");
    QTest::addColumn<QString>("session");
    QTest::addColumn<bool>("result");
    QTest::addColumn<int>("status");
    QTest::addColumn<int>("err");

    QTest::newRow("own, received") << true << QString() << true << int(ZEBCamProcessV2::ChooseFlow) << 0;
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
    process->slGetDssLink(own ? ownSession(*process) : session, result, item(kSerial, true));
    QCOMPARE(int(process->status()), status);
    QCOMPARE(int(process->err()), err);
}

void TestCamProcess::grantedLinkRead_data()
{
    QTest::addColumn<bool>("viaAdmission");
    QTest::addColumn<QString>("sessionToken");
    QTest::addColumn<QString>("expected");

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
    QVERIFY(ZEBCrypto::instance()->encrypt(R"({"play_url":"https://relay.local/cam/stream1.m3u8"})",
                                           QStringLiteral("session-token"), link));
    ZEBApiSession::instance()->setToken(sessionToken);
    auto process = waitingProcess();
    const ZEBSocBase granted(QJsonObject{{"serial", kSerial}, {"is_allow", true}, {"dss_link", link}});
    if (viaAdmission)
        process->slConnectViewerV3(ownSession(*process), true, granted);
    else
        process->slGetDssLink(ownSession(*process), true, granted);
    ZEBApiSession::instance()->setToken(QString());

    QCOMPARE(process->status(), ZEBCamProcessV2::ChooseFlow);
    QCOMPARE(process->dssUrlTemplate(), expected);
}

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

    ZEBConfig::instance()->setPlacePermission(static_cast<qint16>(static_cast<quint16>(place)));
    auto process = waitingProcess();
    process->setCameraPermission(detail);
    QCOMPARE(process->permission(), expected);
    ZEBConfig::instance()->setPlacePermission(0);
}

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

    FramelessWindow* window = FramelessWindow::instance();
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    ZEBConfig::instance()->setStopReason(static_cast<ZEBConfig::eStopReason>(reason));

    auto process = waitingProcess();
    // The process reaches its handlers through its own result signals.
    if (saved)
        emit process->snRecordFinished(QJsonObject{{"path", ".\\user\\moments"}, {"file", "rec1"}});
    else
        emit process->snRecordFail();

    QCOMPARE(window->isVisible(), !windowClosed);
    ZEBConfig::instance()->setStopReason(ZEBConfig::StopByPageChange);
}

void TestCamProcess::emptySerialFails()
{
    ZEBCamProcessV2 process(WId(0));
    QSignalSpy fails(&process, &ZEBCamProcessV2::snStreamFail);
    process.setSerial(QStringLiteral("   "));
    QCOMPARE(process.status(), ZEBCamProcessV2::Failed);
    QCOMPARE(process.err(), ZEBCamProcessV2::NoPackage);
    QCOMPARE(fails.size(), 1);
}

EKLV_TEST_MAIN(TestCamProcess)
#include "tst_camprocess.moc"
