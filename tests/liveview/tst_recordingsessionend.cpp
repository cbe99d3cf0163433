// A local recording that runs when the session ends, end to end with the real widgets: sign-in through
// the pages against the local service, a company that keeps its views as serial lists in two places,
// the simulated device SDK. Signed out through the account menu, or sent back to the sign-in page by a
// password change, the recording is stopped and kept once, as one MP4 and one moment row, whether its
// cell is enlarged, in the picture-in-picture window over its grid, or in that window after a place
// change replaced its grid; and nothing of the session's cells or camera processes is left.
#include "LiveRecordingSession.h"

#include "ZEBDlgChangePassword.h"
#include "ZEBInputText.h"
#include "ZEBSessionEnd.h"
#include "ZEBUserLogin.h"

using namespace LiveRecording;

namespace {
const QString kPasswordUpdatePath = QStringLiteral("/api/v2/user/des/password/update/");
const QString kNewPassword = QStringLiteral("fresh5678");
} // namespace

class TestRecordingSessionEnd : public LiveRecording::Session
{
    Q_OBJECT
public:
    enum Road { SignOut, PasswordChange };
    enum Where { SingleLive, PipOverGrid, PipGridReplaced };

private:
    bool signedIn() const { return tabScreen() != nullptr; }

    // The account menu's sign-out (its question answered yes), or a password changed in its dialog.
    void closeSession(Road road)
    {
        if (road == SignOut) {
            m_window->sessionEnd()->logout();
            return;
        }
        // The service takes the change without changing the password the next sign-in types.
        h.script(kPasswordUpdatePath, SignIn::envelope(true, QJsonArray()));
        auto* dialog = new ZEBDlgChangePassword(nullptr);
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        dialog->show();
        dialog->currentInput()->setText(SignIn::kPassword);
        dialog->newInput()->setText(kNewPassword);
        dialog->confirmInput()->setText(kNewPassword);
        QVERIFY(dialog->updateButton()->isEnabled());
        QTest::mouseClick(dialog->updateButton(), Qt::LeftButton);
    }

private slots:
    void initTestCase()
    {
        startSession();
        connect(m_window->sessionEnd(), &ZEBSessionEnd::dialogShown, this,
                [](ZEBDialog* dialog) { dialog->done(ZEBDialog::Accepted); });
    }
    void cleanupTestCase() { endSession(); }

    // Each road starts signed in, on the first place.
    void init()
    {
        if (!signedIn()) {
            SignIn::signInThroughPages(m_window, m_view);
            QVERIFY(!QTest::currentTestFailed());
            QTRY_VERIFY_WITH_TIMEOUT(signedIn() && !ZEBConfig::instance()->currentPlaceId().isEmpty(), kStreamWaitMs);
            QTRY_VERIFY_WITH_TIMEOUT(grid() != nullptr, kStreamWaitMs);
            m_place = ZEBConfig::instance()->currentPlaceId();
        }
        if (m_place != kPlaceA) {
            QPointer<ZEBComCamGrid> placeGrid = grid();
            switchPlace();
            QTRY_VERIFY_WITH_TIMEOUT(!placeGrid && grid(), kStreamWaitMs);
        }
        resetToasts();
    }

    void recordingIsKeptWhenTheSessionEnds_data()
    {
        QTest::addColumn<int>("road");
        QTest::addColumn<int>("where");
        QTest::newRow("sign-out, single live") << int(SignOut) << int(SingleLive);
        QTest::newRow("sign-out, small window over its grid") << int(SignOut) << int(PipOverGrid);
        QTest::newRow("sign-out, small window after a place change") << int(SignOut) << int(PipGridReplaced);
        QTest::newRow("password change, single live") << int(PasswordChange) << int(SingleLive);
        QTest::newRow("password change, small window after a place change")
            << int(PasswordChange) << int(PipGridReplaced);
    }

    void recordingIsKeptWhenTheSessionEnds()
    {
        QFETCH(int, road);
        QFETCH(int, where);
        showBothCameras();
        if (QTest::currentTestFailed())
            return;
        ZEBComCameraView_V2* cell = enlarge(kSdk);
        QVERIFY(cell);
        const int rowsBefore = recordings(kSdk).size();
        const QStringList mp4Before = filesOf(QStringLiteral("*.mp4"));
        QPointer<ZEBCamProcessV2> recorder = record(cell);
        QVERIFY(recorder);
        QPointer<ZEBComCameraView_V2> recordingCell = cell;
        QList<QPointer<ZEBComCameraView_V2>> sessionCells;
        for (ZEBComCameraView_V2* c : ZEBComCameraView_V2::allCells())
            sessionCells << c;

        if (where != SingleLive) {
            // The Management tab: it plays nothing of the camera itself.
            QTest::mouseClick(tabScreen()->managementTab(), Qt::LeftButton);
            QTRY_VERIFY(recordingCell->isPip());
        }
        if (where == PipGridReplaced) {
            QPointer<ZEBComCamGrid> oldGrid = grid();
            switchPlace();
            QTRY_VERIFY_WITH_TIMEOUT(!oldGrid, kStreamWaitMs);
            QVERIFY(recordingCell && recordingCell->isPip());
            QVERIFY(recorder && recorder->isRecording() && !recorder->isStoppingRecord());
        }

        closeSession(Road(road));
        if (QTest::currentTestFailed())
            return;
        QTRY_VERIFY_WITH_TIMEOUT(qobject_cast<ZEBUserLogin*>(SignIn::loginPage(m_view)), kStreamWaitMs);
        QVERIFY(!home());

        // Kept once: one moment row whose MP4 is the one new file, nothing left unconverted.
        QList<ZEBDBMUserMoment> rows;
        QTRY_VERIFY_WITH_TIMEOUT((rows = recordings(kSdk)).size() > rowsBefore, kStreamWaitMs);
        // Time for a late second result, which must not come.
        QTest::qWait(500);
        rows = recordings(kSdk);
        QCOMPARE(rows.size(), rowsBefore + 1);
        verifyOneNewMp4(rows.last(), mp4Before, filesOf(QStringLiteral("*.mp4")));
        QVERIFY(filesOf(QStringLiteral("*.h264")).isEmpty());
        QVERIFY2(!m_toasts.contains(kNotKept), qPrintable(m_toasts.join(" | ")));

        // Nothing of the session's cells is left, as a window or otherwise, nor the recording's process.
        QTRY_VERIFY_WITH_TIMEOUT(!recorder, kStreamWaitMs);
        QVERIFY(!recordingCell);
        for (const QPointer<ZEBComCameraView_V2>& c : sessionCells)
            QVERIFY(!c);
        QVERIFY(ZEBComCameraView_V2::allCells().isEmpty());
        QVERIFY(!ZEBComCameraView_V2::pipView());
        QVERIFY(!m_window->blockMask()->isVisible());
    }
};

EKLV_TEST_MAIN(TestRecordingSessionEnd)
#include "tst_recordingsessionend.moc"
