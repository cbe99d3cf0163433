// The home section's place load and views against the local service: the wait for connectivity
// (polled, not spun), the two lists, one grid at a time even when an older view's answer comes late,
// the placeholder view that saves nothing, and a renamed view saved under its own id.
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
#include "ZEBHomePlaceLoad.h"
#include "ZEBScreenHomeSection.h"
#include "ZEBViewModeUIProcess.h"

#include <QSignalSpy>
#include <QStackedLayout>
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
    void online(bool yes)
    {
        qputenv("EKLV_PROBE_URL", yes ? m_fixture.service->httpUrl().toUtf8() : QByteArray());
        ZEBConfigV2::instance()->recheckNetwork();
    }

private slots:
    void initTestCase()
    {
        qRegisterMetaType<ZEBComCusViewMode*>();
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
    }

    void init()
    {
        QVERIFY(LiveViewSession::fresh(m_fixture));
        online(true);
        QTRY_VERIFY(ZEBConfigV2::instance()->isOnline());
    }

    void cleanup() { m_entries.clear(); }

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
};

EKLV_TEST_MAIN(TestHomeSection)
#include "tst_homesection.moc"
