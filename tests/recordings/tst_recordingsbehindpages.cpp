// The recordings page behind the other pages, end to end: sign-in through the pages, the camera's
// recordings opened from its live view, a cloud or an on-camera record playing, then every road that
// puts another page in front (the tabs, the settings button, a notification's letter, a switch of
// place or company, sign-out). Nothing plays or is fetched behind it, and the page comes back with the
// record where it was left. Local service on 127.0.0.1, simulated device SDK.
#include "EklvTest.h"
#include "DbManager.h"
#include "ZEBComFullRecordPlayer.h"
#include "ZEBComSDKPlayer.h"
#include "ZEBCompanyPopup.h"
#include "ZEBNotificationEvents.h"
#include "ZEBPlaceSelection.h"
#include "ZEBResPayLoad.h"
#include "ZEBSdkPlayback.h"
#include "ZEBShellHooks.h"
#include "ZEBUserLogin.h"
#include "media/VideoFrameWidget.h"

#include "RecordingsE2E.h"

#include <QListWidget>
#include <QPointer>
#include <QToolButton>

using namespace SignIn;

namespace {
const QString kPlace = QStringLiteral("place-rec");
const QString kOtherPlace = QStringLiteral("place-two");
const QString kRec = QStringLiteral("CAM-REC");
const QString kClip = QStringLiteral("/media/rec.mp4");
// A service notice: its letter opens in the settings' inbox.
constexpr int kServiceNotice = 1050;

// The first four roads only put another tab in front, the two switches change the current place,
// and SignOut destroys the page.
enum Road { MomentsTab, ManagementTab, SettingsButton, Letter, PlaceSwitch, CompanySwitch, SignOut };
} // namespace
// Lets Road travel through QTest::addColumn and QFETCH. The macro specializes a Qt template, so it
// has to stand at global scope, outside the unnamed namespace.
Q_DECLARE_METATYPE(Road)

class TestRecordingsBehindPages : public RecordingsE2E::Session
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void nothingPlaysBehind_data();
    void nothingPlaysBehind();

private:
    // The recordings page with all its rows.
    ZEBFullRecord* openPage();
    // A failing check inside returns from this method only, so the caller has to look at
    // currentTestFailed() before going on.
    void takeRoad(Road road);
    bool playing(ZEBFullRecord* page, bool camera) const;
    // The two kinds use different units, so compare positions only when they were taken with the
    // same camera flag.
    qint64 position(ZEBFullRecord* page, bool camera) const;

    // The same object the client gets from DeviceSdk::instance(), kept under its simulated type so
    // that open plays can still be read once the page is gone.
    std::shared_ptr<SimulatedDeviceSdk> m_sdk;
};

void TestRecordingsBehindPages::initTestCase()
{
    QVERIFY(m_dir.isValid());
    QVERIFY2(LiveRoads::makeClips(m_dir.path()), "ffmpeg makes the clips of the live road");
    // The test counts on these 4 seconds: the cloud record is sought to about 2500 ms, which
    // leaves 1500 ms to play.
    QVERIFY(!MediaFixtures::makeClip(m_dir.filePath("media/rec.mp4"), 4.0, QStringLiteral("320x180")).isEmpty());
    DbManager::setPreferredFolderForTests(QDir::currentPath());
    QVERIFY(m_roads.install(m_dir.filePath("devices.json"), QJsonArray{RecordingsE2E::recordingDevice(kRec, 0)}));
    // The cast gives null when the installed SDK is of another type, and the check below then
    // stops the whole test.
    m_sdk = std::dynamic_pointer_cast<SimulatedDeviceSdk>(DeviceSdk::instance());
    QVERIFY(m_sdk);

    // Two places in one company give the place switch a target that does not involve changing the
    // company.
    const QJsonArray familyPlaces{QJsonObject{{"id", kPlace}, {"name", "Nhà"}, {"permission", -1}},
                                  QJsonObject{{"id", kOtherPlace}, {"name", "Kho"}, {"permission", -1}}};
    const QJsonArray shopPlaces{QJsonObject{{"id", "shop-place"}, {"name", "Quầy"}, {"permission", -1}}};
    // The company switch looks up the second entry by LIC-SHOP, so that license must stay unique
    // in this list.
    const QJsonArray companies{QJsonObject{{"id", "company-rec"},
                                           {"name", QString::fromUtf8("Gia đình")},
                                           {"license", ""},
                                           {"license_type", 1},
                                           {"places", familyPlaces}},
                               QJsonObject{{"id", "company-shop"},
                                           {"name", QString::fromUtf8("Cửa hàng")},
                                           {"license", "LIC-SHOP"},
                                           {"license_type", 1},
                                           {"places", shopPlaces}}};
    // The only camera belongs to kPlace, which is why init() has to bring the client back there
    // before a page can be opened.
    QVERIFY(startClient(companies, QJsonArray{RecordingsE2E::recordedCamera(kRec, kPlace, 4)}, kPlace));
}

void TestRecordingsBehindPages::cleanupTestCase()
{
    // The window goes before the roads are uninstalled, so whatever its destruction still calls
    // finds them in place.
    delete m_window;
    m_roads.uninstall();
}

// Runs before every data row and repairs what the row before left: the login page after a
// sign-out, another tab, or another place or company.
void TestRecordingsBehindPages::init()
{
    // Every case starts on the recordings' place, signed in.
    QTRY_VERIFY(qobject_cast<ZEBUserLogin*>(loginPage(m_view)) || tabScreen());
    // No tab screen means signed out, and signing in to kPlace already gives the wanted start.
    if (!tabScreen()) {
        signIn(kPlace);
        return;
    }
    if (tabScreen()->currentIndex() != ZEBComVTabBar::HomeIndex)
        QTest::mouseClick(tabScreen()->homeTab(), Qt::LeftButton);
    // Covers a row that moved to the other place of the company as well as one that moved to the
    // other company.
    if (ZEBApiSession::instance()->license() != QString() || ZEBConfig::instance()->currentPlaceId() != kPlace)
        tabScreen()->selection()->switchPlace(kPlace, QString(), -1, 1);
    // The place id alone is not enough: the camera's cell must exist too, as the recordings are
    // opened from its live view.
    QTRY_COMPARE(ZEBConfig::instance()->currentPlaceId(), kPlace);
    QTRY_VERIFY(cellOf(kRec) != nullptr);
}

// Returns null when the page does not open or does not finish loading in time. It waits with
// qWaitFor because the QTRY_ macros return without a value and cannot be used in a function that
// returns a pointer.
ZEBFullRecord* TestRecordingsBehindPages::openPage()
{
    ZEBFullRecord* page = openRecordings(kRec);
    // Asks for exactly 5 rows on an idle page, so a list that is only partly filled is not taken
    // as loaded.
    const bool loaded = page && QTest::qWaitFor([page] { return !page->isBusy() && page->rowCount() == 5; },
                                               EklvTest::kWaitMs);
    return loaded ? page : nullptr;
}

// For the camera both the playing flag and a positive handle are needed, so the negated check
// holds as soon as either is gone.
bool TestRecordingsBehindPages::playing(ZEBFullRecord* page, bool camera) const
{
    if (camera)
        return page->sdkPlayer()->isPlayingFile() && page->sdkPlayer()->playHandle() > 0;
    return page->cloudPlayer()->mediaPlayer()->state() == QMediaPlayer::PlayingState;
}

qint64 TestRecordingsBehindPages::position(ZEBFullRecord* page, bool camera) const
{
    if (!camera)
        return page->cloudPlayer()->mediaPlayer()->position();
    // Scaled to a whole number so that two readings can be compared exactly: a returned 0.625
    // becomes 625000.
    return qint64(ZEBSdkPlayback::instance()->position(page->sdkPlayer()->playHandle()) * 1000000);
}

// Each case waits for the visible result of its road, the tab index, the place id or the login
// page, so the caller can check the page straight afterwards.
void TestRecordingsBehindPages::takeRoad(Road road)
{
    ZEBComVTabBar* screen = tabScreen();
    switch (road) {
    case MomentsTab:
        QTest::mouseClick(screen->momentTab(), Qt::LeftButton);
        QTRY_COMPARE(screen->currentIndex(), int(ZEBComVTabBar::MomentsIndex));
        break;
    case ManagementTab:
        QTest::mouseClick(screen->managementTab(), Qt::LeftButton);
        QTRY_COMPARE(screen->currentIndex(), int(ZEBComVTabBar::ManagementIndex));
        break;
    case SettingsButton:
        // The button is looked up by object name in the whole window, not through the tab screen.
        QTest::mouseClick(m_window->findChild<QToolButton*>(QStringLiteral("settingButton")), Qt::LeftButton);
        QTRY_COMPARE(screen->currentIndex(), int(ZEBComVTabBar::SettingsIndex));
        break;
    case Letter: {
        // A service notice of the company and place shown, opened from its toast.
        ZEBResPayLoad payload;
        payload.id = QStringLiteral("push-1");
        payload.type = kServiceNotice;
        payload.serializer.attachment.notifyId = QStringLiteral("n-1");
        // Company and place match what init() set up, so the letter needs no switch of place and
        // its row can expect the page to come back.
        payload.serializer.attachment.companyId = QStringLiteral("company-rec");
        payload.serializer.attachment.placeId = kPlace;
        payload.serializer.attachment.letterId = QStringLiteral("L-1");
        screen->notificationEvents()->openFromToast(payload);
        QTRY_COMPARE(screen->currentIndex(), int(ZEBComVTabBar::SettingsIndex));
        break;
    }
    case PlaceSwitch:
        screen->selection()->switchPlace(kOtherPlace, QString(), -1, 1);
        QTRY_COMPARE(ZEBConfig::instance()->currentPlaceId(), kOtherPlace);
        break;
    case CompanySwitch: {
        ZEBCompanyPopup* companies = ZEBShellHooks::company(true);
        QVERIFY(companies);
        // A local copy: the pointer handed to changeCompany points into it and is valid only until
        // this case ends.
        QList<ZEBResCompany> list = companies->companies();
        // Stays -1 when no company has the license, and the check after the loop stops before the
        // list is indexed with it.
        int index = -1;
        for (int i = 0; i < list.size() && index < 0; ++i) {
            if (list.at(i).license() == QStringLiteral("LIC-SHOP"))
                index = i;
        }
        QVERIFY(index >= 0);
        screen->selection()->changeCompany(&list[index], index);
        QTRY_COMPARE(ZEBConfig::instance()->currentPlaceId(), QStringLiteral("shop-place"));
        break;
    }
    case SignOut:
        m_window->sessionEnd()->logout();
        QTRY_VERIFY(qobject_cast<ZEBUserLogin*>(loginPage(m_view)));
        break;
    }
}

// Crosses the seven roads with both kinds of record, which gives 14 rows such as "cloud, Moments
// tab" and "camera, sign-out".
void TestRecordingsBehindPages::nothingPlaysBehind_data()
{
    QTest::addColumn<Road>("road");
    QTest::addColumn<bool>("camera");
    // Whether the road leads back to the page as it was left.
    QTest::addColumn<bool>("comesBack");
    const QList<std::tuple<const char*, Road, bool>> roads{
        {"Moments tab", MomentsTab, true},           {"Management tab", ManagementTab, true},
        {"settings button", SettingsButton, true},   {"letter of a notification", Letter, true},
        {"place switch", PlaceSwitch, false},        {"company switch", CompanySwitch, false},
        {"sign-out", SignOut, false}};
    for (const auto& [name, road, back] : roads) {
        QTest::newRow(qPrintable(QStringLiteral("cloud, %1").arg(QLatin1String(name)))) << road << false << back;
        QTest::newRow(qPrintable(QStringLiteral("camera, %1").arg(QLatin1String(name)))) << road << true << back;
    }
}

// Brings a record near its end, takes the road, waits longer than the record has left and checks
// that nothing moved. For roads that lead back it then returns to Home and checks that playing
// resumes.
void TestRecordingsBehindPages::nothingPlaysBehind()
{
    QFETCH(Road, road);
    QFETCH(bool, camera);
    QFETCH(bool, comesBack);
    // Sign-out deletes the page. The guarded pointer then turns null, and the later steps branch
    // on that.
    QPointer<ZEBFullRecord> page = openPage();
    QVERIFY(page);
    // Row 0 is in the cloud, row 2 on the camera.
    const int row = camera ? 2 : 0;
    // Row 0 is selected without a click when the page opens. Waiting for it also keeps that
    // selection from coming after the camera row chosen below.
    QTRY_COMPARE(page->selectedRow(), 0);
    if (camera) {
        page->list()->setCurrentRow(row);
        // A presented frame shows that the camera record really plays before it is sought.
        QTRY_VERIFY(page->sdkPlayer()->videoWidget()->framesPresented() > 0);
    }
    QTRY_VERIFY(playing(page, camera));
    // Close to the end: a record played on behind the page would end and move the list on.
    if (camera)
        page->sdkPlayer()->seekTo(page->sdkPlayer()->endPosition() - 2500);
    else
        page->cloudPlayer()->seekTo(page->cloudPlayer()->mediaPlayer()->duration() - 1500);
    QTRY_VERIFY(position(page, camera) > 0);
    QVERIFY(playing(page, camera));
    // Baseline for the later comparisons. It must be above zero or they would prove nothing, and
    // it is so for camera rows too, because row 0 from the cloud is selected first.
    const int fetches = h.count(kClip);
    QVERIFY(fetches > 0);

    takeRoad(road);
    if (QTest::currentTestFailed())
        return;
    if (road == SignOut) {
        // With the page gone only the simulated SDK can tell whether a play was left open, and by
        // then none may be.
        QTRY_VERIFY(page.isNull());
        QCOMPARE(m_sdk->openFilePlays(), QList<long>());
    } else {
        QTRY_VERIFY(!page->isVisible());
        QTRY_VERIFY(!playing(page, camera));
        QVERIFY(!page->cloudPlayer()->isFetching());
    }
    // The 0 for a missing page is never compared, since the test returns on a null page first.
    const qint64 left = page ? position(page, camera) : 0;
    // Longer than the rest of the record: played on, it would end and the list would move on.
    QTest::qWait(3500);
    // Stands before the null check so that it holds for a sign-out as well.
    QCOMPARE(h.count(kClip), fetches);
    if (!page)
        return;
    QVERIFY(!page->isVisible());
    QVERIFY(!playing(page, camera));
    QVERIFY(!page->cloudPlayer()->isFetching());
    // An unchanged row and position show that the record neither ended nor moved the list on.
    QCOMPARE(page->selectedRow(), row);
    QCOMPARE(position(page, camera), left);
    if (!comesBack)
        return;

    // Home again: the record goes on from where it was left.
    QTest::mouseClick(tabScreen()->homeTab(), Qt::LeftButton);
    QTRY_VERIFY(page->isVisible());
    QCOMPARE(page->selectedRow(), row);
    QTRY_VERIFY(playing(page, camera));
    // At least the old position, not equal to it, because the record is already playing again. A
    // restart from the beginning would fall below it.
    QVERIFY2(position(page, camera) >= left, qPrintable(QStringLiteral("%1 < %2").arg(position(page, camera)).arg(left)));
    // Going on must not request the clip a second time.
    QCOMPARE(h.count(kClip), fetches);
}

EKLV_TEST_MAIN(TestRecordingsBehindPages)
#include "tst_recordingsbehindpages.moc"
