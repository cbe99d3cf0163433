// The device logins of the recordings page across a sign-out, end to end: sign-in through the pages,
// the camera's recordings page opened from its live view, the records the camera keeps searched and
// played through the simulated device SDK, then sign-out through the account's question. Every login
// the session opened is logged out at the device, and the next session's page logs in anew.
#include "EklvTest.h"
#include "DbManager.h"
#include "ZEBComSDKPlayer.h"
#include "ZEBUserLogin.h"
#include "media/VideoFrameWidget.h"

#include "RecordingsE2E.h"

#include <QListWidget>
#include <QMutex>
#include <QPointer>

using namespace SignIn;

namespace {
const QString kPlace = QStringLiteral("place-rec");
const QString kRec = QStringLiteral("CAM-REC");
// Its device answers a login only after kSlowLoginMs: the login is still under way at the sign-out.
const QString kSlow = QStringLiteral("CAM-SLOW");
constexpr int kSlowLoginMs = 6000;

int firstCameraRow(const ZEBFullRecord& page)
{
    for (int i = 0; i < page.records().size() && i < page.rowCount(); ++i) {
        if (page.records().at(i).isAnr)
            return i;
    }
    return -1;
}
} // namespace

class TestRecordingSignOut : public RecordingsE2E::Session
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void loginsEndWithTheSession_data();
    void loginsEndWithTheSession();

private:
    void signOut();
    QList<long> loginsMade() const;

    std::shared_ptr<SimulatedDeviceSdk> m_sdk;
    mutable QMutex m_madeLock;
    QList<long> m_made;
    bool m_heldAtSignOut = false;
};

void TestRecordingSignOut::initTestCase()
{
    QVERIFY(m_dir.isValid());
    QVERIFY2(LiveRoads::makeClips(m_dir.path()), "ffmpeg makes the clips of the live road");
    QVERIFY(!MediaFixtures::makeClip(m_dir.filePath("media/rec.mp4"), 2.0, QStringLiteral("320x180")).isEmpty());
    DbManager::setPreferredFolderForTests(QDir::currentPath());
    QVERIFY(m_roads.install(m_dir.filePath("devices.json"),
                            QJsonArray{RecordingsE2E::recordingDevice(kRec, 0), RecordingsE2E::recordingDevice(kSlow, kSlowLoginMs)}));
    m_sdk = std::dynamic_pointer_cast<SimulatedDeviceSdk>(DeviceSdk::instance());
    QVERIFY(m_sdk);
    // Long enough for the slow device to answer.
    ZEBSDKController::tuning().connectWaitMs = 4 * kSlowLoginMs;
    // Every login the client obtains, whoever asked for it and on whatever thread.
    connect(ZEBSDKController::instance(), &ZEBSDKController::snGetSerialKeyOk, this,
            [this](long, long loginId) {
                QMutexLocker lock(&m_madeLock);
                m_made << loginId;
            },
            Qt::DirectConnection);

    // The account signs in four times.
    const QJsonArray companies{
        QJsonObject{{"id", "company-rec"},
                    {"name", QString::fromUtf8("Gia đình")},
                    {"license", ""},
                    {"license_type", 1},
                    {"places", QJsonArray{QJsonObject{{"id", kPlace}, {"name", "Nhà"}, {"permission", -1}}}}}};
    QVERIFY(startClient(companies,
                        QJsonArray{RecordingsE2E::recordedCamera(kRec, kPlace, 2), RecordingsE2E::recordedCamera(kSlow, kPlace, 2)},
                        kPlace));
}

void TestRecordingSignOut::cleanupTestCase()
{
    delete m_window;
    m_roads.uninstall();
}

QList<long> TestRecordingSignOut::loginsMade() const
{
    QMutexLocker lock(&m_madeLock);
    return m_made;
}

void TestRecordingSignOut::signOut()
{
    // As the account menu's sign-out does; the question is answered yes.
    m_window->sessionEnd()->logout();
    QTRY_VERIFY(qobject_cast<ZEBUserLogin*>(loginPage(m_view)));
}

void TestRecordingSignOut::loginsEndWithTheSession_data()
{
    QTest::addColumn<QString>("serial");
    QTest::addColumn<bool>("underWay");
    // The page's login made, a record of the camera playing through it.
    QTest::newRow("playing") << kRec << false;
    // Signed out while the page's login is still being made.
    QTest::newRow("login under way") << kSlow << true;
}

void TestRecordingSignOut::loginsEndWithTheSession()
{
    QFETCH(QString, serial);
    QFETCH(bool, underWay);
    QTRY_VERIFY(qobject_cast<ZEBUserLogin*>(loginPage(m_view)));
    QVERIFY(m_sdk->openLogins().isEmpty());
    QVERIFY(m_sdk->openFilePlays().isEmpty());
    QCOMPARE(ZEBFullRecord::deviceLoginId(), -1L);
    const int madeBefore = loginsMade().size();

    signIn(kPlace);
    QVERIFY(!QTest::currentTestFailed());
    QPointer<ZEBFullRecord> page = openRecordings(serial);
    QVERIFY(page);
    QPointer<ZEBComSDKPlayer> player = page->sdkPlayer();
    m_heldAtSignOut = false;
    if (underWay) {
        QTRY_COMPARE(m_sdk->loginsUnderWay(), 1);
        QVERIFY(page->isBusy());
        QCOMPARE(page->ownLoginId(), -1L);
        // Whether the device was still answering when the page went with the session.
        connect(page, &QObject::destroyed, this, [this] { m_heldAtSignOut = m_sdk->loginsUnderWay() > 0; });
    } else {
        QTRY_VERIFY(!page->isBusy());
        const long login = page->ownLoginId();
        QVERIFY(login > 0);
        QCOMPARE(ZEBFullRecord::deviceLoginId(), login);
        QCOMPARE(m_sdk->openLogins(), (QMap<long, QString>{{login, serial}}));
        // A click on a record the camera keeps plays it through that login.
        const int row = firstCameraRow(*page);
        QVERIFY(row >= 0);
        QListWidget* list = page->list();
        list->scrollToItem(list->item(row));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(row)).center());
        QTRY_COMPARE(page->selectedRow(), row);
        QTRY_VERIFY(player->playHandle() > 0);
        QTRY_VERIFY(player->videoWidget()->framesPresented() > 0);
        QCOMPARE(m_sdk->openFilePlays(), QList<long>{player->playHandle()});
    }

    signOut();
    QTRY_VERIFY(page.isNull());
    QVERIFY(player.isNull());
    QCOMPARE(ZEBFullRecord::deviceLoginId(), -1L);
    // A login the device answers after the sign-out is given back as well.
    QTRY_COMPARE(m_sdk->loginsUnderWay(), 0);
    QTRY_COMPARE(m_sdk->openLogins().keys(), QList<long>());
    QCOMPARE(m_sdk->openFilePlays(), QList<long>());
    const QList<long> previous = loginsMade().mid(madeBefore);
    QCOMPARE(previous.size(), 1);

    // Signed in again: the page starts without a login and makes its own, never the one before.
    signIn(kPlace);
    QVERIFY(!QTest::currentTestFailed());
    QCOMPARE(ZEBFullRecord::deviceLoginId(), -1L);
    QPointer<ZEBFullRecord> next = openRecordings(kRec);
    QVERIFY(next);
    QTRY_VERIFY(!next->isBusy());
    const long fresh = next->ownLoginId();
    QVERIFY(fresh > 0);
    QVERIFY(!previous.contains(fresh));
    QCOMPARE(ZEBFullRecord::deviceLoginId(), fresh);
    QCOMPARE(m_sdk->openLogins(), (QMap<long, QString>{{fresh, kRec}}));
    const int row = firstCameraRow(*next);
    QVERIFY(row >= 0);
    next->list()->setCurrentRow(row);
    QTRY_VERIFY(next->sdkPlayer()->playHandle() > 0);

    signOut();
    QTRY_VERIFY(next.isNull());
    QTRY_COMPARE(m_sdk->openLogins().keys(), QList<long>());
    QCOMPARE(m_sdk->openFilePlays(), QList<long>());
    QCOMPARE(ZEBFullRecord::deviceLoginId(), -1L);
    if (underWay && !m_heldAtSignOut)
        QSKIP("the device answered before the page went: the sign-out did not meet a login under way");
}

EKLV_TEST_MAIN(TestRecordingSignOut)
#include "tst_recordingsignout.moc"
