// A local recording whose stop is under way when the session ends, end to end with the real widgets:
// signed in through the pages against the local service, single live on the simulated device SDK or the
// relay, the indicator's stop pressed and the recording's conversion held until the test lets it go on.
// The restart after a refused session (a reply meets 401), the exit and the sign-out wait until the
// recording is kept as one MP4 and one moment row, then go on once; so they do when the camera's
// connection (the device's login, or the relay's stream) drops during that wait.
#include "LiveRecordingSession.h"
#include "RelayDropPlayer.h"

#include "ZEBApiHooks.h"
#include "ZEBRecordConverter.h"
#include "ZEBSessionEnd.h"
#include "ZEBSettingsStore.h"
#include "ZEBShellHooks.h"
#include "ZEBUserLogin.h"
#include "devicesdk/SimulatedDeviceSdk.h"

using namespace LiveRecording;

namespace {
// The Management tab's list, on the family and the company paths.
const QStringList kManagementPaths{QStringLiteral("/api/v2/des/camera/management/"),
                                   QStringLiteral("/api/v2/sme/des/camera/management/")};
} // namespace

class TestRecordingStopWait : public LiveRecording::Session
{
    Q_OBJECT
public:
    enum Road { Restart, Exit, SignOut };

private:
    // What was kept when the session's end went on (the relaunch asked, the window closed, the
    // session's screens reset).
    struct Kept
    {
        int rows = -1;
        QStringList mp4;
        QStringList h264;
    };
    QList<Kept> m_wentOn;
    int m_road = -1;
    QString m_serial;
    QString m_gate;
    QString m_holdingFfmpeg;
    RelayDropPlayer m_relay;

    Kept now() const
    {
        Kept kept;
        kept.rows = recordings(m_serial).size();
        kept.mp4 = filesOf(QStringLiteral("*.mp4"));
        kept.h264 = filesOf(QStringLiteral("*.h264"));
        return kept;
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (m_road == Exit && watched == m_window && event->type() == QEvent::Hide)
            m_wentOn << now();
        return LiveRecording::Session::eventFilter(watched, event);
    }

    // The conversion of a recording goes on.
    void openGate()
    {
        QFile gate(m_gate);
        QVERIFY(gate.open(QIODevice::WriteOnly));
    }

private slots:
    void initTestCase()
    {
        startSession();
        m_relay.install();
        qApp->setQuitOnLastWindowClosed(false);
        connect(m_window->sessionEnd(), &ZEBSessionEnd::dialogShown, this,
                [](ZEBDialog* dialog) { dialog->done(ZEBDialog::Accepted); });
        ZEBShellHooks::instance().relaunchProgram = [this]() { m_wentOn << now(); };
        auto reset = ZEBApiHooks::instance().resetSessionSingletons;
        ZEBApiHooks::instance().resetSessionSingletons = [this, reset]() {
            if (m_road == SignOut)
                m_wentOn << now();
            if (reset)
                reset();
        };
        m_window->installEventFilter(this);

        // ffmpeg waits for the gate file before it converts: the stop stays under way meanwhile.
        m_gate = m_dir.filePath(QStringLiteral("conversion-gate"));
        m_holdingFfmpeg = m_dir.filePath(QStringLiteral("holding-ffmpeg"));
        QFile script(m_holdingFfmpeg);
        QVERIFY(script.open(QIODevice::WriteOnly));
        script.write(QStringLiteral("#!/bin/sh\nwhile [ ! -e '%1' ]; do sleep 0.05; done\nexec '%2' \"$@\"\n")
                         .arg(m_gate, MediaFixtures::ffmpegProgram())
                         .toUtf8());
        script.close();
        script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        // The held run is not cut short on a slow machine.
        ZEBRecordConverter::setRunTimeoutMs(10 * 60 * 1000);
    }
    void cleanupTestCase()
    {
        // A conversion held by a failed row ends before the device goes.
        QFile(m_gate).open(QIODevice::WriteOnly);
        ZEBRecordConverter::setPrograms(QString(), QString());
        ZEBRecordConverter::setRunTimeoutMs(0);
        endSession();
    }

    void sessionEndWaitsForTheStopUnderWay_data()
    {
        QTest::addColumn<int>("road");
        QTest::addColumn<QString>("serial");
        QTest::addColumn<bool>("dropDuringWait");
        QTest::newRow("restart, device") << int(Restart) << kSdk << false;
        QTest::newRow("restart, relay") << int(Restart) << kRelay << false;
        QTest::newRow("exit, device") << int(Exit) << kSdk << false;
        QTest::newRow("exit, relay") << int(Exit) << kRelay << false;
        QTest::newRow("sign-out, device") << int(SignOut) << kSdk << false;
        QTest::newRow("sign-out, relay") << int(SignOut) << kRelay << false;
        QTest::newRow("sign-out, device, connection dropped meanwhile") << int(SignOut) << kSdk << true;
        QTest::newRow("restart, device, connection dropped meanwhile") << int(Restart) << kSdk << true;
        QTest::newRow("sign-out, relay, stream dropped meanwhile") << int(SignOut) << kRelay << true;
        QTest::newRow("restart, relay, stream dropped meanwhile") << int(Restart) << kRelay << true;
    }

    void sessionEndWaitsForTheStopUnderWay()
    {
        QFETCH(int, road);
        QFETCH(QString, serial);
        QFETCH(bool, dropDuringWait);
        m_serial = serial;
        showBothCameras();
        if (QTest::currentTestFailed())
            return;
        ZEBComCameraView_V2* cell = enlarge(serial);
        QVERIFY(cell);
        const int rowsBefore = recordings(serial).size();
        const QStringList mp4Before = filesOf(QStringLiteral("*.mp4"));
        QVERIFY(filesOf(QStringLiteral("*.h264")).isEmpty());
        QPointer<ZEBCamProcessV2> recorder = record(cell);
        QVERIFY(recorder);
        const long loginId = ZEBSDKController::instance()->loginMap().key(serial, 0);

        // Stopped by the user: the indicator is gone, the recording is converting and not kept yet.
        ZEBRecordConverter::setPrograms(QString(), m_holdingFfmpeg);
        pressStop();
        QVERIFY(!indicator()->isRunning());
        QVERIFY(recorder->isStoppingRecord());

        m_road = road;
        switch (Road(road)) {
        case Restart:
            // The service refuses the session: the Management tab's request meets 401.
            for (const QString& path : kManagementPaths)
                h.script(path, QByteArray("{}"), 0, 0, 401);
            QTest::mouseClick(tabScreen()->managementTab(), Qt::LeftButton);
            QTRY_VERIFY_WITH_TIMEOUT(m_window->sessionEnd()->isRestartWaiting() || !m_wentOn.isEmpty(), kStreamWaitMs);
            break;
        case Exit:
            // A remembered login: the close goes straight to the recording.
            ZEBSettingsStore::instance()->setBool(ZEBSettingsStore::instance()->keyRememberMe(), true);
            m_window->close();
            break;
        case SignOut:
            m_window->sessionEnd()->logout();
            QVERIFY(m_window->sessionEnd()->isSigningOut());
            QTRY_VERIFY_WITH_TIMEOUT(!m_window->sessionEnd()->isSigningOut(), kStreamWaitMs);
            break;
        }
        // Nothing went on while the recording is not kept: the window waits under its block mask.
        QVERIFY2(m_wentOn.isEmpty(), qPrintable(QStringLiteral("went on with %1 rows of %2 before, h264 %3")
                                                     .arg(m_wentOn.value(0).rows)
                                                     .arg(rowsBefore)
                                                     .arg(m_wentOn.value(0).h264.join(' '))));
        QVERIFY(m_window->isVisible());
        QVERIFY(m_window->blockMask()->isVisible());
        QVERIFY(recorder && recorder->isStoppingRecord());
        QCOMPARE(recordings(serial).size(), rowsBefore);

        if (dropDuringWait) {
            // The camera's connection drops meanwhile; its cell opens it again.
            if (serial == kSdk) {
                auto sdk = std::dynamic_pointer_cast<SimulatedDeviceSdk>(DeviceSdk::instance());
                QVERIFY(sdk && loginId > 0);
                sdk->dropConnection(loginId);
            } else {
                QVERIFY(m_relay.drop(recorder->dssController()));
            }
            QTRY_VERIFY_WITH_TIMEOUT(cell->process() != recorder, kStreamWaitMs);
            QVERIFY(m_wentOn.isEmpty());
        }

        openGate();
        QTRY_COMPARE_WITH_TIMEOUT(m_wentOn.size(), 1, kStreamWaitMs);
        if (road == SignOut)
            QTRY_VERIFY_WITH_TIMEOUT(qobject_cast<ZEBUserLogin*>(SignIn::loginPage(m_view)), kStreamWaitMs);
        // Time for a second end or a late second result, which must not come.
        QTest::qWait(500);
        QCOMPARE(m_wentOn.size(), 1);
        QVERIFY(!recorder || !recorder->isRecording());

        // Kept before the session's end went on: one moment row whose MP4 is the one new file.
        const Kept at = m_wentOn.first();
        QCOMPARE(at.rows, rowsBefore + 1);
        QCOMPARE(at.h264, QStringList());
        const QList<ZEBDBMUserMoment> rows = recordings(serial);
        QCOMPARE(rows.size(), rowsBefore + 1);
        verifyOneNewMp4(rows.last(), mp4Before, at.mp4);
        QVERIFY2(!m_toasts.contains(kNotKept), qPrintable(m_toasts.join(" | ")));

        switch (Road(road)) {
        case Restart:
            QVERIFY(!m_window->sessionEnd()->isRestartWaiting());
            break;
        case Exit:
            QVERIFY(!m_window->isVisible());
            break;
        case SignOut:
            // Nothing of the session is left, the recording's process neither.
            QVERIFY(!m_window->blockMask()->isVisible());
            QVERIFY(!recorder);
            break;
        }
    }
};

EKLV_TEST_MAIN(TestRecordingStopWait)
#include "tst_recordingstopwait.moc"
