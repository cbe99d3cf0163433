// The home section's place load and views against the local service: the wait for connectivity
// (polled, not spun), the two lists, one grid at a time even when an older view's answer comes late,
// the placeholder view that saves nothing, a renamed view saved under its own id, the last view
// remembered after a first save, and the detail area: single live, its controls, the full-record
// page and the way back.
#include "DbManager.h"
#include "EklvTest.h"
#include "LiveViewSession.h"
#include "SocketServiceFixture.h"
#include "ZEBApiSession.h"
#include "ZEBApiUrls.h"
#include "ZEBComCamGrid.h"
#include "ZEBComCameraView_V2.h"
#include "ZEBComCusViewMode.h"
#include "ZEBConfig.h"
#include "ZEBConfigV2.h"
#include "ZEBComCustomBar.h"
#include "ZEBComRefesh.h"
#include "ZEBComTileBtn.h"
#include "ZEBFullRecord.h"
#include "ZEBHomePlaceLoad.h"
#include "ZEBLastView.h"
#include "ZEBLiveButton.h"
#include "ZEBNavigator.h"
#include "ZEBRecordButtonV2.h"
#include "ZEBResCamera.h"
#include "ZEBScreenHomeSection.h"
#include "ZEBSingleLive.h"
#include "ZEBViewModeUIProcess.h"

#include <QGridLayout>
#include <QLabel>
#include <QSignalSpy>
#include <QStackedLayout>
#include <QTcpServer>
#include <memory>

namespace {
QString kViewList;
QString kCameraList;
QString kDetail;
QString kCreate;
QString kUpdate;

QJsonObject scenarioWithViews()
{
    QJsonObject json = SocketService::scenario();
    json["custom_views"] = QJsonArray{
        QJsonObject{{"id", "cv-a"}, {"place", "p1"}, {"name", "A"}, {"grid", 4}, {"camera_list", QJsonArray{"CAM-ALLOW"}}},
        QJsonObject{{"id", "cv-b"}, {"place", "p1"}, {"name", "B"}, {"grid", 1}, {"camera_list", QJsonArray{"CAM-PLAIN"}}}};
    return json;
}
} // namespace

class TestHomeSection : public QObject
{
    Q_OBJECT
private:
    SocketService::Fixture m_fixture;
    QList<std::shared_ptr<ZEBComCusViewMode>> m_entries;

    ZEBComCusViewMode* entry(const QString& id, const QString& name, int grid, const QStringList& cameras)
    {
        auto e = std::make_shared<ZEBComCusViewMode>(name);
        e->setId(id);
        e->setGridMode(grid);
        e->setCameraList(cameras);
        m_entries << e;
        return e.get();
    }
    int grids(ZEBScreenHomeSection& home) const { return home.findChildren<ZEBComCamGrid*>().size(); }
    // Offline: a probe page that no one answers (without a probe setting the service itself is asked).
    void online(bool yes)
    {
        QByteArray dead;
        if (!yes) {
            QTcpServer closed;
            closed.listen(QHostAddress::LocalHost, 0);
            dead = QStringLiteral("http://127.0.0.1:%1/probe").arg(closed.serverPort()).toUtf8();
        }
        qputenv("EKLV_PROBE_URL", yes ? m_fixture.service->httpUrl().toUtf8() : dead);
        ZEBConfigV2::instance()->recheckNetwork();
    }

private slots:
    void initTestCase()
    {
        qRegisterMetaType<QPointer<ZEBComCusViewMode>>();
        kViewList = QUrl(urlCustomViewListByPlace()).path();
        kCameraList = QUrl(urlCameraListByPlace()).path();
        kDetail = QUrl(urlCustomViewDetail()).path();
        kCreate = QUrl(urlCustomViewCreate()).path();
        kUpdate = QUrl(urlCustomViewUpdate()).path();
        DbManager::setPreferredFolderForTests(QDir::currentPath());
        QVERIFY(DbManager::instance()->database().isOpen());
        QVERIFY(m_fixture.start(false, scenarioWithViews()));
        ZEBConfig::instance()->setUserPhone(SocketService::kPhone);
        ZEBHomePlaceLoad::setPollMsForTest(ZEBHomePlaceLoad::kOnlinePollMs, 200);
        ZEBLiveButton::setClickLockMsForTest(1);
    }

    void init()
    {
        QVERIFY(LiveViewSession::fresh(m_fixture));
        online(true);
        QTRY_VERIFY(ZEBConfigV2::instance()->isOnline());
    }

    void cleanup()
    {
        m_entries.clear();
        ZEBNavigator::instance()->reset();
    }

    // A home section showing a view of `grid` cells with the camera at `index`.
    ZEBComCameraView_V2* cellWithCamera(ZEBScreenHomeSection& home, int grid, int index)
    {
        QStringList cameras;
        for (int i = 0; i < grid; ++i)
            cameras << (i == index ? QStringLiteral("CAM-PLAIN") : QString());
        home.showViewMode(entry("cv-a", "A", grid, cameras));
        return home.currentGrid()->cells().at(index);
    }

    static void press(QWidget* button) { QTest::mousePress(button, Qt::LeftButton); }

    // The mend: the wait for connectivity looks again every so often, not at every pass of the
    // event loop; nothing is sent while offline, both lists come once online.
    void loadWaitsForConnectivity()
    {
        ZEBHomePlaceLoad load;
        QList<ZEBResCustomView> views;
        QList<ZEBResCamera> cameras;
        connect(&load, &ZEBHomePlaceLoad::snViewModes, this, [&views](QList<ZEBResCustomView> v) { views = v; });
        connect(&load, &ZEBHomePlaceLoad::snCameras, this, [&cameras](QList<ZEBResCamera> c) { cameras = c; });
        QSignalSpy done(&load, &ZEBHomePlaceLoad::snDone);
        load.start(false);
        // Online at the start: still a real interval, and the check asked again first.
        QCOMPARE(load.pollIntervalMs(), ZEBHomePlaceLoad::kOnlinePollMs);
        QVERIFY(load.isWaiting());
        QTRY_COMPARE(done.size(), 1);
        QCOMPARE(done.first().first().toBool(), true);
        QCOMPARE(views.size(), 2);
        QCOMPARE(views.first().id, QStringLiteral("cv-a"));
        QCOMPARE(views.last().cameraList, QStringList{"CAM-PLAIN"});
        QCOMPARE(cameras.size(), 4);
        QCOMPARE(ZEBConfig::instance()->cameraList().size(), 4);
        QCOMPARE(m_fixture.calls(kViewList), 1);
        QCOMPARE(m_fixture.lastBody(kViewList).value("place_id").toString(), QStringLiteral("p1"));

        online(false);
        QTRY_VERIFY(!ZEBConfigV2::instance()->isOnline());
        load.start(false);
        QCOMPARE(load.pollIntervalMs(), 200);
        QTest::qWait(300);
        QVERIFY(load.isWaiting());
        QCOMPARE(m_fixture.calls(kViewList), 1);
        online(true);
        QTRY_COMPARE(done.size(), 2);
        QCOMPARE(m_fixture.calls(kViewList), 2);
        QCOMPARE(m_fixture.calls(kCameraList), 2);
    }

    void failedListReported()
    {
        m_fixture.scriptOnce(kCameraList, 500, R"({"detail":"down"})");
        ZEBHomePlaceLoad load;
        QSignalSpy done(&load, &ZEBHomePlaceLoad::snDone);
        load.start(false);
        QTRY_COMPARE(done.size(), 1);
        QCOMPARE(done.first().first().toBool(), false);
        QCOMPARE(load.cameraState(), ZEBHomePlaceLoad::Failed);
        QCOMPARE(load.viewModeState(), ZEBHomePlaceLoad::Received);
    }

    // The mend: a late answer for a view no longer wanted never gives a second grid.
    void oneGridAtATime()
    {
        ZEBScreenHomeSection home;
        ZEBComCusViewMode* a = entry("cv-a", "A", 4, {});
        ZEBComCusViewMode* b = entry("cv-b", "B", 4, {});
        m_fixture.scriptOnce(kDetail, 200,
                             R"({"code_status":1200,"data":[{"camera_list":["CAM-REFUSE"],"grid":16,"name":"A"}]})", true);
        home.loadView(a);
        QTRY_COMPARE(m_fixture.calls(kDetail), 1);
        home.loadView(b);
        QTRY_VERIFY(home.currentGrid() && home.currentGrid()->viewMode() == b);
        QVERIFY(QTest::qWaitFor([this] { return m_fixture.service->releaseHeld(kDetail); }, EklvTest::kWaitMs));
        QTest::qWait(200);
        QTRY_COMPARE(grids(home), 1);
        QCOMPARE(home.currentGrid()->viewMode(), b);
        QCOMPARE(home.currentGrid()->gridMode(), 1);
        QCOMPARE(home.stackLayout()->count(), 2);
        QCOMPARE(ZEBConfig::instance()->currentViewModeId(), QStringLiteral("cv-b"));

        // Shown again directly: still one grid.
        home.showViewMode(a);
        QTRY_COMPARE(grids(home), 1);
        QCOMPARE(home.currentGrid()->viewMode(), a);
    }

    // The mend: the placeholder view of a place without views saves nothing, however often shown.
    void placeholderSavesNothing()
    {
        ZEBConfig::instance()->setPlaceRestricted(true);
        ZEBScreenHomeSection home;
        QSignalSpy done(&home, &ZEBHomeScreen::snProcessDone);
        for (int i = 0; i < 3; ++i)
            home.showEmptyMode();
        QCOMPARE(done.size(), 3);
        QTRY_COMPARE(grids(home), 1);
        QCOMPARE(home.currentGrid()->gridMode(), 4);
        QCOMPARE(home.currentGrid()->viewModeName(), QStringLiteral("Tùy chỉnh 1"));
        QVERIFY(!ZEBConfig::instance()->currentView());
        QTest::qWait(100);
        QCOMPARE(m_fixture.calls(kCreate), 0);
    }

    // The mend: a rename saves the renamed view under its own id, with its own content.
    void renameSavesTheRenamedView()
    {
        ZEBScreenHomeSection home;
        ZEBComCusViewMode* shown = entry("cv-a", "A", 4, {"CAM-ALLOW", "", "", ""});
        ZEBComCusViewMode* other = entry("cv-b", "B renamed", 1, {"CAM-PLAIN"});
        home.showViewMode(shown);
        home.currentGrid()->addOneCam(QStringLiteral("CAM-REFUSE"));

        home.saveCustomView(other);
        QTRY_COMPARE(m_fixture.calls(kUpdate), 1);
        QJsonObject body = m_fixture.lastBody(kUpdate);
        QCOMPARE(body.value("custom_view_id").toString(), QStringLiteral("cv-b"));
        QCOMPARE(body.value("name").toString(), QStringLiteral("B renamed"));
        QCOMPARE(body.value("grid").toInt(), 1);
        QCOMPARE(body.value("camera_list").toVariant().toStringList(), QStringList{"CAM-PLAIN"});
        // The view on screen keeps its unsaved change.
        QVERIFY(home.currentGrid()->saveButton()->isEnabled());
        QTRY_VERIFY(!ZEBConfig::instance()->isSavingViewMode());

        // Renaming the view on screen saves what the grid shows, and the grid is saved then.
        home.saveCustomView(shown);
        QTRY_COMPARE(m_fixture.calls(kUpdate), 2);
        body = m_fixture.lastBody(kUpdate);
        QCOMPARE(body.value("custom_view_id").toString(), QStringLiteral("cv-a"));
        QCOMPARE(body.value("camera_list").toVariant().toStringList(), (QStringList{"CAM-ALLOW", "CAM-REFUSE", "", ""}));
        QTRY_VERIFY(!home.currentGrid()->saveButton()->isEnabled());
        QCOMPARE(shown->cameraList(), (QStringList{"CAM-ALLOW", "CAM-REFUSE", "", ""}));
    }

    // The side bar names the renamed entry; the home section saves that one, not the view shown.
    void renameFromTheSideBarSavesThatEntry()
    {
        ZEBScreenHomeSection home;
        home.showViewMode(entry("cv-a", "A", 4, {"CAM-ALLOW"}));
        ZEBComCusViewMode* other = entry("cv-b", "B2", 1, {"CAM-PLAIN"});
        emit home.customBar()->snViewModeNameChanged(other);
        QTRY_COMPARE(m_fixture.calls(kUpdate), 1);
        QCOMPARE(m_fixture.lastBody(kUpdate).value("custom_view_id").toString(), QStringLiteral("cv-b"));
        QCOMPARE(m_fixture.lastBody(kUpdate).value("name").toString(), QStringLiteral("B2"));
    }

    // The mend: a view first saved while shown (its create gave it an id) is the view the next
    // sign-in comes back to, with its place.
    void firstSaveOfTheShownViewIsRemembered()
    {
        lastViewSave(QString(), QStringLiteral("elsewhere"), QStringLiteral("cv-old"));
        ZEBScreenHomeSection home;
        ZEBComCusViewMode* fresh = entry("", "Tùy chỉnh 1", 4, {});
        home.showViewMode(fresh);
        QCOMPARE(lastViewGet().value("place_id").toString(), QStringLiteral("elsewhere"));
        QTRY_COMPARE(m_fixture.calls(kCreate), 1);
        QCOMPARE(m_fixture.lastBody(kCreate).value("custom_view_id").toString(), QString());
        QTRY_VERIFY(!fresh->id().isEmpty());
        QTRY_COMPARE(lastViewGet().value("viewMode").toString(), fresh->id());
        QCOMPARE(lastViewGet().value("place_id").toString(), QStringLiteral("p1"));
        QCOMPARE(ZEBConfig::instance()->currentViewModeId(), fresh->id());
    }

    void restoreReloadsTheStoredView()
    {
        ZEBScreenHomeSection home;
        ZEBComCusViewMode* a = entry("cv-a", "A", 4, {});
        home.showViewMode(a);
        QSignalSpy select(home.customBar(), &ZEBComCustomBar::snSelectViewMode);
        home.currentGrid()->restoreSaved();
        QTRY_COMPARE(select.size(), 1);
        QCOMPARE(select.first().first().value<QPointer<ZEBComCusViewMode>>(), a);
        QVERIFY(home.detailArea()->isHidden());
        QVERIFY(!home.customBar()->isHidden());
    }

    // A cell enlarged alone and put back where it was; the live header names its camera.
    void singleLiveAndBack_data()
    {
        QTest::addColumn<int>("grid");
        QTest::addColumn<int>("index");
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("column");
        QTest::addColumn<bool>("hideFirst");
        QTest::addColumn<QString>("name");
        QTest::newRow("16, index 6") << 16 << 6 << 1 << 2 << false << "Cổng";
        QTest::newRow("4, index 3") << 4 << 3 << 1 << 1 << true << "Cổng";
        QTest::newRow("1, index 0") << 1 << 0 << 0 << 0 << false << "Cổng";
        // Shown as written: markup in a name from the service loads no local picture.
        QTest::newRow("1, name with markup") << 1 << 0 << 0 << 0 << false << "<img src=\"p.png\">";
    }
    void singleLiveAndBack()
    {
        QFETCH(int, grid);
        QFETCH(int, index);
        QFETCH(int, row);
        QFETCH(int, column);
        QFETCH(bool, hideFirst);
        QFETCH(QString, name);
        QImage planted(400, 400, QImage::Format_RGB32);
        planted.fill(Qt::red);
        QVERIFY(planted.save(QStringLiteral("p.png")));
        ZEBResCamera named;
        named.serial = QStringLiteral("CAM-PLAIN");
        named.name = name;
        ZEBConfig::instance()->setCameraList({named});
        ZEBScreenHomeSection home;
        home.show();
        ZEBComCameraView_V2* cell = cellWithCamera(home, grid, index);
        home.enterSingleLive(cell, cell->parentWidget());
        QCOMPARE(cell->parentWidget(), home.singleLiveBox());
        QVERIFY(cell->isSingleLive());
        QCOMPARE(cell->gridMode(), grid);
        QVERIFY(home.isSingleLiveActive());
        QVERIFY(home.detailArea()->isVisible());
        QVERIFY(home.customBar()->isHidden());
        QVERIFY(home.stackHost()->isHidden());
        QVERIFY(home.liveTile()->isSelected());
        QVERIFY(!home.fullRecordTile()->isSelected());
        QCOMPARE(home.titleLabel()->text(), QStringLiteral("#") + name);
        QVERIFY(home.titleLabel()->sizeHint().height() < 100);
        QCOMPARE(home.getFullRecord()->serial(), QStringLiteral("CAM-PLAIN"));
        QVERIFY(ZEBNavigator::instance()->homeGridRestoreBack());

        home.exitSingleLive(hideFirst);
        QVERIFY(!home.getSingleLiveView());
        QVERIFY(!home.isSingleLiveActive());
        QVERIFY(!cell->isSingleLive());
        QCOMPARE(cell->gridMode(), grid);
        QVERIFY(home.detailArea()->isHidden());
        QVERIFY(home.customBar()->isVisible());
        QVERIFY(home.stackHost()->isVisible());
        QVERIFY(!ZEBNavigator::instance()->homeGridRestoreBack());
        QGridLayout* layout = home.currentGrid()->gridLayout();
        const int at = layout->indexOf(cell);
        QVERIFY(at >= 0);
        int r = -1, c = -1, rs = 0, cs = 0;
        layout->getItemPosition(at, &r, &c, &rs, &cs);
        QCOMPARE(r, row);
        QCOMPARE(c, column);
    }

    // The enlarged cell gone with its grid: leaving clears the navigator's flag and nothing else.
    void singleLiveCellGoneWithItsGrid()
    {
        ZEBScreenHomeSection home;
        home.show();
        QPointer<ZEBComCameraView_V2> cell = cellWithCamera(home, 4, 0);
        home.enterSingleLive(cell, nullptr);
        home.showViewMode(entry("cv-b", "B", 4, {}));
        QVERIFY(!home.getSingleLiveView());
        QTRY_VERIFY(!cell);
        home.exitSingleLive(true);
        QVERIFY(!ZEBNavigator::instance()->homeGridRestoreBack());
        QVERIFY(home.stackHost()->isVisible());
    }

    // Capture and record act only on a streaming cell; the record button starts one recording at a
    // time and the indicator's stop gives the controls back.
    void recordControlsFollowTheCell()
    {
        ZEBScreenHomeSection home;
        home.show();
        ZEBComCameraView_V2* cell = cellWithCamera(home, 4, 0);
        cell->setStatus(ZEBComCameraView_V2::Loading);
        home.enterSingleLive(cell, nullptr);
        QCOMPARE(home.captureButton()->state(), int(ZEBLiveButton::Inactive));
        QCOMPARE(home.recordLiveButton()->state(), int(ZEBLiveButton::Inactive));
        press(home.recordLiveButton());
        QCOMPARE(home.recordingFlag(), 0);
        QVERIFY(!home.recordButton()->isRunning());

        cell->setStatus(ZEBComCameraView_V2::Streaming);
        QVERIFY(home.captureButton()->state() != int(ZEBLiveButton::Inactive));
        QVERIFY(home.recordLiveButton()->state() != int(ZEBLiveButton::Inactive));
        press(home.recordLiveButton());
        QCOMPARE(home.recordingFlag(), 1);
        QVERIFY(home.recordButton()->isRunning());
        QVERIFY(home.recordLiveButton()->isHidden());
        QVERIFY(home.captureButton()->isHidden());
        // A second press while recording does nothing more.
        emit home.recordLiveButton()->snClicked();
        QCOMPARE(home.recordingFlag(), 1);
        QVERIFY(home.recordLiveButton()->isHidden());
        QSignalSpy stops(home.recordButton(), &ZEBRecordButtonV2::snStop);
        home.recordButton()->slStop(false);
        QCOMPARE(stops.size(), 1);
        QCOMPARE(home.recordingFlag(), 0);
        QVERIFY(!home.recordLiveButton()->isHidden());
        QVERIFY(!home.captureButton()->isHidden());

        cell->setStatus(ZEBComCameraView_V2::Error);
        QCOMPARE(home.recordLiveButton()->state(), int(ZEBLiveButton::Inactive));
        home.exitSingleLive(true);
        // Put back, the cell no longer drives the controls.
        cell->setStatus(ZEBComCameraView_V2::Streaming);
        QCOMPARE(home.recordLiveButton()->state(), int(ZEBLiveButton::Inactive));
    }

    // Leaving the page while the record button's recording runs: the recording goes on in
    // picture-in-picture, and coming back ends that; without a recording nothing changes.
    void pageChangeWhileRecordingGoesToPictureInPicture_data()
    {
        QTest::addColumn<bool>("recording");
        QTest::newRow("recording") << true;
        QTest::newRow("not recording") << false;
    }
    void pageChangeWhileRecordingGoesToPictureInPicture()
    {
        QFETCH(bool, recording);
        ZEBScreenHomeSection home;
        home.show();
        // As every load does: the detail area on its live page.
        home.resetDetailToLive();
        ZEBComCameraView_V2* cell = cellWithCamera(home, 4, 0);
        cell->setStatus(ZEBComCameraView_V2::Streaming);
        home.enterSingleLive(cell, nullptr);
        QVERIFY(home.singleLiveBox()->isVisible());
        if (recording)
            press(home.recordLiveButton());
        QCOMPARE(home.recordingFlag(), recording ? 1 : 0);
        home.hide();
        QCOMPARE(cell->isPip(), recording);
        QCOMPARE(home.recordButton()->isPip(), recording);
        home.show();
        QVERIFY(!cell->isPip());
        QVERIFY(!home.recordButton()->isPip());
        if (recording)
            home.recordButton()->slStop(false);
        QCOMPARE(home.recordingFlag(), 0);
    }

    // The full-record tile shows the camera's page in place of the live view; the navigator's back
    // (or the live tile) returns to the live page.
    void fullRecordPageAndBack()
    {
        ZEBScreenHomeSection home;
        home.show();
        ZEBComCameraView_V2* cell = cellWithCamera(home, 4, 0);
        home.enterSingleLive(cell, nullptr);
        QSignalSpy play(&home, &ZEBHomeScreen::snPlayFullRecord);
        press(home.fullRecordTile());
        QVERIFY(home.getFullRecord()->isVisible());
        QVERIFY(home.singleLiveBox()->isHidden());
        QVERIFY(home.controlsBox()->isHidden());
        QVERIFY(home.fullRecordTile()->isSelected());
        QVERIFY(!home.liveTile()->isSelected());
        QCOMPARE(home.getFullRecord()->openedSerial(), QStringLiteral("CAM-PLAIN"));
        QVERIFY(ZEBNavigator::instance()->homeOverlayBack());
        QCOMPARE(home.detailArea()->layout()->indexOf(home.getFullRecord()), 1);

        home.clickFullRecordButton();
        QVERIFY(home.singleLiveBox()->isVisible());
        QVERIFY(home.getFullRecord()->isHidden());
        QVERIFY(home.controlsBox()->isVisible());
        QVERIFY(home.liveTile()->isSelected());
        QCOMPARE(home.detailArea()->layout()->indexOf(home.singleLiveBox()), 1);
        QVERIFY(!ZEBNavigator::instance()->homeOverlayBack());
        QVERIFY(ZEBNavigator::instance()->homeGridRestoreBack());
        QCOMPARE(play.size(), 1);
        QCOMPARE(play.first().first().toBool(), false);
        QCOMPARE(cell->parentWidget(), home.singleLiveBox());
    }

    // A refresh from the side bar covers the page with its own overlay (the tab screen's cover is
    // not asked for) until the lists are in; a plain load closes the side bar's panel first.
    void refreshCoversThePageUntilLoaded()
    {
        ZEBScreenHomeSection home;
        home.resize(800, 600);
        home.show();
        QSignalSpy inProcess(&home, &ZEBHomeScreen::snInProcess);
        QSignalSpy done(home.placeLoad(), &ZEBHomePlaceLoad::snDone);
        emit home.customBar()->snReloadPlace();
        QTRY_VERIFY(home.loadingOverlay());
        QCOMPARE(home.loadingOverlay()->geometry(), home.rect());
        QVERIFY(!home.customBar()->refreshControl()->isActive());
        QTRY_COMPARE(done.size(), 1);
        QVERIFY(!home.loadingOverlay());
        QVERIFY(home.customBar()->refreshControl()->isActive());
        QCOMPARE(inProcess.size(), 0);

        ZEBConfig::instance()->setCustomBarShown(true);
        home.startLoading();
        QCOMPARE(inProcess.size(), 1);
        QVERIFY(!ZEBConfig::instance()->isCustomBarShown());
        QTRY_COMPARE(done.size(), 2);
    }

    // Lost access covers the whole page; the next load brings the grid arrangement back.
    void accessPageThenLoad()
    {
        ZEBScreenHomeSection home;
        home.show();
        home.showErrorPage(1445);
        QVERIFY(home.accessContainer()->isVisible());
        QVERIFY(home.customBar()->isHidden());
        QVERIFY(home.stackHost()->isHidden());
        QVERIFY(home.detailArea()->isHidden());
        QPointer<QWidget> page = home.errorPage();
        QCOMPARE(page->parentWidget(), home.accessContainer());
        home.startLoading();
        QVERIFY(home.accessContainer()->isHidden());
        QVERIFY(home.customBar()->isVisible());
        QVERIFY(home.stackHost()->isVisible());
        QVERIFY(home.detailArea()->isHidden());
        QTRY_VERIFY(!page);
        QCOMPARE(home.stackLayout()->currentIndex(), 0);
    }
};

EKLV_TEST_MAIN(TestHomeSection)
#include "tst_homesection.moc"
