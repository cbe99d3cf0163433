// The service refuses the session while a local recording runs, end to end with the real widgets: signed
// in through the pages against the local service, single live on the simulated device SDK, the session
// ended at the service with the user's token, then "Ghi hình 24/7" whose requests meet 401. The program
// restarts once (the relaunch is counted, never made), and only after the recording was kept as one MP4
// and one moment row; with no recording it restarts at once.
#include "LiveRecordingSession.h"

#include "ZEBComTileBtn.h"
#include "ZEBMachineIdentity.h"
#include "ZEBSessionEnd.h"
#include "ZEBShellHooks.h"
#include "ZEBUserLogin.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSslCertificate>
#include <QSslConfiguration>

using namespace LiveRecording;

class TestRecordingRestart : public LiveRecording::Session
{
    Q_OBJECT

    // What the program had kept when it asked for its relaunch.
    struct AtRelaunch
    {
        int rows = -1;
        QStringList mp4;
        QStringList h264;
        bool recording = false;
    };
    QList<AtRelaunch> m_relaunches;
    QPointer<ZEBCamProcessV2> m_recorder;

    // The service ends the session on its side: a sign-out with the user's token, from another device.
    qint64 endSessionAtTheService()
    {
        const QString token = ZEBApiSession::instance()->token();
        if (token.isEmpty() || !h.service->tokensOf(SignIn::kPhone).contains(token)) {
            qWarning("no session of the user: %d tokens at the service", int(h.service->tokensOf(SignIn::kPhone).size()));
            return -1;
        }
        QNetworkAccessManager manager;
        QNetworkRequest request(QUrl(h.service->httpsUrl() + QStringLiteral("api/v2/auth/sign-out/")));
        QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
        tls.setCaCertificates(QSslCertificate::fromData(h.service->caCertificatePem()));
        request.setSslConfiguration(tls);
        // The headers a client sends, the user's token among them.
        const QMap<QString, QString> headers = ZEBApiSession::instance()->defaultHeaders();
        for (auto it = headers.cbegin(); it != headers.cend(); ++it)
            request.setRawHeader(it.key().toUtf8(), it.value().toUtf8());
        const QByteArray body = QJsonDocument(QJsonObject{{"device_token", machineId()}, {"imei", machineId()}}).toJson();
        QNetworkReply* reply = manager.post(request, body);
        const bool finished = QTest::qWaitFor([reply]() { return reply->isFinished(); }, EklvTest::kWaitMs);
        const int status = finished ? reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() : 0;
        if (status != 200 || h.service->tokensOf(SignIn::kPhone).contains(token)) {
            qWarning() << "sign-out at the service:" << status << reply->errorString();
            delete reply;
            return -1;
        }
        delete reply;
        const QList<ZEBFakeLogEntry> log = h.service->requestLog();
        return log.isEmpty() ? 0 : log.last().seq;
    }

    // Answers 401 the service gave after the log entry seq.
    int refusedSince(qint64 seq) const
    {
        int n = 0;
        for (const ZEBFakeLogEntry& e : h.service->requestLog())
            n += e.seq > seq && e.status == 401 ? 1 : 0;
        return n;
    }

private slots:
    void initTestCase()
    {
        startSession();
        ZEBShellHooks::instance().relaunchProgram = [this]() {
            AtRelaunch now;
            now.rows = recordings(kSdk).size();
            now.mp4 = filesOf(QStringLiteral("*.mp4"));
            now.h264 = filesOf(QStringLiteral("*.h264"));
            now.recording = m_recorder && m_recorder->isRecording();
            m_relaunches << now;
        };
    }
    void cleanupTestCase() { endSession(); }

    // Each row starts signed in anew after the session the row before let the service refuse.
    void init()
    {
        if (tabScreen() && ZEBApiSession::instance()->token().isEmpty()) {
            m_window->backToLogin();
            QTRY_VERIFY_WITH_TIMEOUT(qobject_cast<ZEBUserLogin*>(SignIn::loginPage(m_view)), kStreamWaitMs);
            signIn(kPlaceA);
            QVERIFY(!QTest::currentTestFailed());
        }
        m_relaunches.clear();
        resetToasts();
    }

    void restartKeepsTheRecordingFirst_data()
    {
        QTest::addColumn<bool>("recording");
        QTest::newRow("no recording") << false;
        QTest::newRow("recording in single live") << true;
    }

    void restartKeepsTheRecordingFirst()
    {
        QFETCH(bool, recording);
        showBothCameras();
        if (QTest::currentTestFailed())
            return;
        ZEBComCameraView_V2* cell = enlarge(kSdk);
        QVERIFY(cell);
        const int rowsBefore = recordings(kSdk).size();
        const QStringList mp4Before = filesOf(QStringLiteral("*.mp4"));
        QVERIFY(filesOf(QStringLiteral("*.h264")).isEmpty());
        m_recorder = nullptr;
        if (recording) {
            m_recorder = record(cell);
            QVERIFY(m_recorder);
        }

        const qint64 signedOutAt = endSessionAtTheService();
        QVERIFY(signedOutAt >= 0);
        QVERIFY(m_relaunches.isEmpty());
        // "Ghi hình 24/7": its first request meets 401 with the session stored, the ones it sends
        // after that answer meet 401 again.
        QTest::mouseClick(home()->fullRecordTile(), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(refusedSince(signedOutAt) >= 2, kStreamWaitMs);
        QTRY_VERIFY_WITH_TIMEOUT(!m_relaunches.isEmpty(), kStreamWaitMs);
        QVERIFY(ZEBSettingsStore::instance()->stringValue(QStringLiteral("TOKEN"), QString()).isEmpty());

        // Time for a second relaunch or a late second result, which must not come.
        QTest::qWait(500);
        QCOMPARE(m_relaunches.size(), 1);
        const AtRelaunch at = m_relaunches.first();
        QVERIFY(!at.recording);
        QCOMPARE(at.h264, QStringList());
        QVERIFY(!m_window->sessionEnd()->isRestartWaiting());
        QVERIFY2(!m_toasts.contains(kNotKept), qPrintable(m_toasts.join(" | ")));
        QVERIFY2(!m_toasts.contains(kKept), qPrintable(m_toasts.join(" | ")));
        const QList<ZEBDBMUserMoment> rows = recordings(kSdk);
        if (!recording) {
            QCOMPARE(at.rows, rowsBefore);
            QCOMPARE(at.mp4, mp4Before);
            QCOMPARE(rows.size(), rowsBefore);
            QVERIFY(!m_window->blockMask()->isVisible());
            return;
        }

        // Kept before the relaunch: one moment row whose MP4 is the one new file, nothing unconverted.
        QCOMPARE(at.rows, rowsBefore + 1);
        QCOMPARE(rows.size(), rowsBefore + 1);
        verifyOneNewMp4(rows.last(), mp4Before, at.mp4);
        QVERIFY(filesOf(QStringLiteral("*.h264")).isEmpty());
    }
};

EKLV_TEST_MAIN(TestRecordingRestart)
#include "tst_recordingrestart.moc"
