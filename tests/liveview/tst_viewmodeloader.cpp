// The view-mode loader against the local service: unsaved views shown at once, the detail request and
// its failures with the retry, the local table of serial-list companies, the layout modes, and the
// mend that a late reply for a view no longer wanted shows nothing.
#include "DbManager.h"
#include "EklvTest.h"
#include "SocketServiceFixture.h"
#include "ZEBApiSession.h"
#include "ZEBApiUrls.h"
#include "ZEBButton.h"
#include "ZEBComCusViewMode.h"
#include "ZEBConfig.h"
#include "ZEBConfigV2.h"
#include "ZEBDBMViewMode.h"
#include "ZEBViewModeUIProcess.h"

#include <QImage>
#include <QSignalSpy>
#include <QVBoxLayout>

namespace {
// The path as the client builds it for the account mode of the test (set once the environment is
// in place).
QString kDetailPath;

// Adds two views of place p1 to the common scenario. Each camera list is as long as its grid, with
// "" for an empty cell, so cv-a has 4 entries for grid 4 although it names two cameras. The tests
// compare these lists cell by cell.
QJsonObject scenarioWithViews()
{
    QJsonObject json = SocketService::scenario();
    json["custom_views"] = QJsonArray{
        QJsonObject{{"id", "cv-a"}, {"place", "p1"}, {"name", "A"}, {"grid", 4},
                    {"camera_list", QJsonArray{"CAM-ALLOW", "", "CAM-PLAIN", ""}}},
        QJsonObject{{"id", "cv-b"}, {"place", "p1"}, {"name", "B"}, {"grid", 1}, {"camera_list", QJsonArray{"CAM-PLAIN"}}}};
    return json;
}

// Makes a view as the side bar would hold it. Grid mode starts at 4, so a test can tell an
// untouched view (still 4) from one filled by cv-b's answer (1). An empty id gets a fixed name; an
// id of white space is used as the name as it stands.
ZEBComCusViewMode* entry(const QString& id, QObject* owner)
{
    auto* view = new ZEBComCusViewMode(id.isEmpty() ? QStringLiteral("Tùy chỉnh 1") : id);
    view->setId(id);
    view->setGridMode(4);
    // The view goes with the owner, but through deleteLater, so it lives on until the event loop
    // runs. The view is the receiver: if a test deletes it first, Qt drops the connection and
    // nothing is deleted twice.
    QObject::connect(owner, &QObject::destroyed, view, &QObject::deleteLater);
    return view;
}
} // namespace

// The tests share one page and one local service, and init() clears what the last test left in
// them. The page's state is not part of that: cancel() leaves it as it was, so a test that depends
// on the state sets it or starts a load first. Answers come over the event loop, so what should
// happen is waited for, and what should not happen is checked after a short pause.
class TestViewModeLoader : public QObject
{
    Q_OBJECT
private:
    // Asked for anew at each use and never stored: layoutFromSideBarAtStart deletes the page, and
    // the next call makes another.
    ZEBViewModeUIProcess* page() { return ZEBViewModeUIProcess::instance(); }
    // Counts from the service's reset in init(), so each test starts at 0.
    int countDetail() const { return m_fixture.calls(kDetailPath); }
    // Sets the answer to the next detail request only; later ones get the service's own answer
    // from the scenario. With held set, the answer stays back until releaseHeld(), which lets a
    // test act while the request is still open.
    void script(int status, const QByteArray& body, bool held = false)
    {
        m_fixture.scriptOnce(kDetailPath, status, body, held);
    }

    SocketService::Fixture m_fixture;
    // Owner of the running test's views. Replacing it in init() is what schedules the last test's
    // views for deletion.
    std::unique_ptr<QObject> m_owner;

private slots:
    // The order matters: the detail path is set before a test counts requests, the database folder
    // before DbManager opens its database there, and the place and phone before the first load.
    // The page's first state can only be checked here, before a test has used it.
    void initTestCase()
    {
        // QSignalSpy can keep the view pointer that snDisplayGrid carries only if its type is
        // registered.
        qRegisterMetaType<ZEBComCusViewMode*>();
        kDetailPath = QUrl(urlCustomViewDetail()).path();
        DbManager::setPreferredFolderForTests(QDir::currentPath());
        QVERIFY(DbManager::instance()->database().isOpen());
        QVERIFY(m_fixture.start(false, scenarioWithViews()));
        ZEBConfig::instance()->setCurrentPlaceId(QStringLiteral("p1"));
        ZEBConfig::instance()->setUserPhone(SocketService::kPhone);
        ZEBDBMViewMode::setSignedInPhoneSource([]() { return ZEBConfig::instance()->userPhone(); });
        QVERIFY(page());
        QCOMPARE(page(), ZEBViewModeUIProcess::instance().data());
        QCOMPARE(page()->state(), ZEBViewModeUIProcess::StateNone);
        QCOMPARE(page()->pageIndex(), 0);
    }

    void init()
    {
        // Requests of the last test that are still on their way would land in this test's log.
        QTRY_COMPARE(ZEBApiSession::instance()->liveRequestCount(), 0);
        // Empties the request log. It comes after the wait above, so that a late request cannot be
        // counted in the new test.
        QVERIFY(m_fixture.service->reset());
        // serialListModeReadsLocalTable turns this on and leaves it on; the other tests need the
        // service to be asked.
        ZEBConfigV2::instance()->setUseSerialList(false);
        m_owner = std::make_unique<QObject>();
        page()->cancel();
    }

    // An id of spaces and a tab counts as unsaved just like an empty one.
    void unsavedViewShownAtOnce_data()
    {
        QTest::addColumn<QString>("id");
        QTest::newRow("empty") << QString();
        QTest::newRow("white space only") << QStringLiteral("  \t ");
    }

    void unsavedViewShownAtOnce()
    {
        QFETCH(QString, id);
        // Failed is a state that loading would change at once, so finding it again afterwards
        // shows that the unsaved view took the short way.
        page()->setState(ZEBViewModeUIProcess::Failed);
        QSignalSpy shown(page(), &ZEBViewModeUIProcess::snDisplayGrid);
        ZEBComCusViewMode* view = entry(id, m_owner.get());
        page()->loadViewMode(view);
        // No waiting here: the signal comes within loadViewMode() itself.
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown.first().first().value<ZEBComCusViewMode*>(), view);
        // The state is not touched, and nothing is asked of the service.
        QCOMPARE(page()->state(), ZEBViewModeUIProcess::Failed);
        // Gives a request sent by mistake the time to reach the service; a count taken at once
        // would be 0 either way.
        QTest::qWait(50);
        QCOMPARE(countDetail(), 0);
    }

    void savedViewLoadedFromService()
    {
        QSignalSpy shown(page(), &ZEBViewModeUIProcess::snDisplayGrid);
        ZEBComCusViewMode* view = entry(QStringLiteral("cv-a"), m_owner.get());
        // The scenario has grid 4 for cv-a, which is also what entry() sets. Starting from 16
        // makes the change to 4 visible.
        view->setGridMode(16);
        page()->loadViewMode(view);
        QCOMPARE(page()->state(), ZEBViewModeUIProcess::Loading);
        QCOMPARE(page()->pageIndex(), 0);
        QTRY_COMPARE(shown.size(), 1);
        QCOMPARE(shown.first().first().value<ZEBComCusViewMode*>(), view);
        QCOMPARE(view->gridMode(), 4);
        QCOMPARE(view->cameraList(), (QStringList{"CAM-ALLOW", "", "CAM-PLAIN", ""}));
        // The view's own name stays.
        QCOMPARE(view->name(), QStringLiteral("cv-a"));
        // Success does not leave Loading. The state therefore does not tell whether a request is
        // still open; snDisplayGrid is the sign that the view is ready.
        QCOMPARE(page()->state(), ZEBViewModeUIProcess::Loading);
        // Gathered only for the failure message, so that a wrong count shows which requests were
        // made.
        QStringList asked;
        for (const ZEBFakeLogEntry& e : m_fixture.service->requestLog())
            asked << e.method + ' ' + e.path + ' ' + QString::fromUtf8(e.body);
        QVERIFY2(countDetail() == 1, qPrintable(asked.join(" | ")));
        // The view gives only its own id; the place id is the current place set in initTestCase().
        QCOMPARE(m_fixture.lastBody(kDetailPath), (QJsonObject{{"custom_view_id", "cv-a"}, {"place_id", "p1"}}));
    }

    // A reply is good only with code 1200 and at least one data entry: an empty list fails despite
    // its 1200, and usable data fails with 1300. The empty body in the last row means that nothing
    // is scripted, and its status is not used.
    void failedLoadShowsErrorAndRetries_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("server error") << 500 << QByteArray(R"({"detail":"down"})");
        QTest::newRow("1200 without data") << 200 << QByteArray(R"({"code_status":1200,"result":true,"data":[]})");
        QTest::newRow("1300 with data")
            << 200 << QByteArray(R"({"code_status":1300,"data":[{"camera_list":["X"],"grid":1,"name":"n"}]})");
        QTest::newRow("unknown view") << 200 << QByteArray();
    }

    void failedLoadShowsErrorAndRetries()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QSignalSpy shown(page(), &ZEBViewModeUIProcess::snDisplayGrid);
        QString id = QStringLiteral("cv-b");
        if (body.isEmpty())
            id = QStringLiteral("cv-gone"); // the service itself refuses it
        else
            script(status, body);
        ZEBComCusViewMode* view = entry(id, m_owner.get());
        page()->loadViewMode(view);
        QTRY_COMPARE(page()->state(), ZEBViewModeUIProcess::Failed);
        QCOMPARE(page()->pageIndex(), 1);
        QCOMPARE(shown.size(), 0);
        // The 1300 row carries grid 1, so a 4 here shows that a refused reply is not copied into
        // the view.
        QCOMPARE(view->gridMode(), 4);
        if (body.isEmpty())
            return;

        // "Thử lại" asks again for the same view; now the service answers.
        page()->retryButton()->click();
        QCOMPARE(page()->state(), ZEBViewModeUIProcess::Loading);
        QCOMPARE(page()->pageIndex(), 0);
        QTRY_COMPARE(shown.size(), 1);
        // One request from the failed load and one from the retry. The script was used up by the
        // first, so the second gets cv-b from the scenario.
        QCOMPARE(countDetail(), 2);
        QCOMPARE(view->gridMode(), 1);
        QCOMPARE(view->cameraList(), QStringList{"CAM-PLAIN"});
    }

    // The mend: the user chose B while A was loading; A's answer arrives last and shows nothing.
    void lateReplyForOlderViewDropped()
    {
        script(200, R"({"code_status":1200,"data":[{"camera_list":["CAM-REFUSE"],"grid":1,"name":"A"}]})", true);
        QSignalSpy shown(page(), &ZEBViewModeUIProcess::snDisplayGrid);
        ZEBComCusViewMode* a = entry(QStringLiteral("cv-a"), m_owner.get());
        ZEBComCusViewMode* b = entry(QStringLiteral("cv-b"), m_owner.get());
        page()->loadViewMode(a);
        // The held answer goes to the first request that arrives. A's must be in before B is asked
        // for, or B could take the script and wait in A's place.
        QTRY_COMPARE(countDetail(), 1);
        page()->loadViewMode(b);
        QTRY_COMPARE(shown.size(), 1);
        QCOMPARE(shown.first().first().value<ZEBComCusViewMode*>(), b);
        // Tried again until the service has let the answer go.
        QVERIFY(QTest::qWaitFor([this] { return m_fixture.service->releaseHeld(kDetailPath); }, EklvTest::kWaitMs));
        // A's request is the first in the log; its status shows that the answer has been sent. The
        // pause after it lets the client read the answer.
        QTRY_VERIFY(m_fixture.service->requestLog().first().status == 200);
        QTest::qWait(100);
        QCOMPARE(shown.size(), 1);
        QCOMPARE(a->cameraList(), QStringList());
    }

    // Deleted meanwhile (the side bar rebuilt its list), or cancelled: the reply does nothing.
    void replyForGoneViewDropped_data()
    {
        QTest::addColumn<bool>("deleteEntry");
        QTest::newRow("entry deleted") << true;
        QTest::newRow("load cancelled") << false;
    }

    void replyForGoneViewDropped()
    {
        QFETCH(bool, deleteEntry);
        script(200, R"({"code_status":1200,"data":[{"camera_list":["CAM-ALLOW"],"grid":1,"name":"A"}]})", true);
        QSignalSpy shown(page(), &ZEBViewModeUIProcess::snDisplayGrid);
        // The QPointer turns null when the entry is deleted, so the test holds no dangling
        // pointer.
        QPointer<ZEBComCusViewMode> a = entry(QStringLiteral("cv-a"), m_owner.get());
        page()->loadViewMode(a);
        // The request must have arrived before the entry goes or the load is cancelled; otherwise
        // there would be no late reply to test.
        QTRY_COMPARE(countDetail(), 1);
        if (deleteEntry)
            delete a.data();
        else
            page()->cancel();
        QVERIFY(QTest::qWaitFor([this] { return m_fixture.service->releaseHeld(kDetailPath); }, EklvTest::kWaitMs));
        QTRY_VERIFY(m_fixture.service->requestLog().first().status == 200);
        QTest::qWait(100);
        QCOMPARE(shown.size(), 0);
        // A dropped reply is not a failure, so the error page does not come up; cancel() does not
        // change the state either.
        QCOMPARE(page()->state(), ZEBViewModeUIProcess::Loading);
        if (!deleteEntry)
            QCOMPARE(a->cameraList(), QStringList());
    }

    // With the serial list on, views come from the local table within the call, without a request.
    // A row that is found is shown; a missing one leads to Failed and sends no signal, so the
    // count stays at 1.
    void serialListModeReadsLocalTable()
    {
        ZEBConfigV2::instance()->setUseSerialList(true);
        ZEBDBMViewMode::createTable();
        ZEBDBMViewMode row;
        row.setViewJson(QStringLiteral("Local"), 4, {"CAM-ALLOW", "", "", ""});
        QVERIFY(row.insert());
        QSignalSpy shown(page(), &ZEBViewModeUIProcess::snDisplayGrid);
        ZEBComCusViewMode* kept = entry(row.viewModeId(), m_owner.get());
        page()->loadViewMode(kept);
        QCOMPARE(shown.size(), 1);
        QCOMPARE(page()->state(), ZEBViewModeUIProcess::Loading);

        ZEBComCusViewMode* missing = entry(QStringLiteral("no-such-row"), m_owner.get());
        page()->loadViewMode(missing);
        QCOMPARE(shown.size(), 1);
        QCOMPARE(page()->state(), ZEBViewModeUIProcess::Failed);
        QTest::qWait(50);
        QCOMPARE(countDetail(), 0);
    }

    // Closing the panel adds 24 to both side margins (12 to 36, 24 to 48) and hides the header.
    void layoutFollowsSideBar_data()
    {
        QTest::addColumn<bool>("expand");
        QTest::addColumn<int>("left");
        QTest::addColumn<int>("right");
        QTest::addColumn<bool>("header");
        QTest::newRow("panel open") << true << 12 << 24 << true;
        QTest::newRow("panel closed") << false << 36 << 48 << false;
    }

    void layoutFollowsSideBar()
    {
        QFETCH(bool, expand);
        QFETCH(int, left);
        QFETCH(int, right);
        QFETCH(bool, header);
        // The opposite is set first, so the second call is a real change whatever layout the last
        // test left.
        page()->slSetCusBarToggle(!expand);
        page()->slSetCusBarToggle(expand);
        QCOMPARE(page()->uiMode(), expand ? ZEBViewModeUIProcess::UiFull : ZEBViewModeUIProcess::UiCompact);
        const QMargins m = page()->mainLayout()->contentsMargins();
        QCOMPARE(m, QMargins(left, 8, right, 8));
        // isHidden() rather than isVisible(): the page is never shown here, so isVisible() would
        // be false in both rows.
        QCOMPARE(!page()->header()->isHidden(), header);
    }

    // A page made while the panel is closed starts compact, without its header; made while it is
    // open, full with the header.
    void layoutFromSideBarAtStart_data() { layoutFollowsSideBar_data(); }

    void layoutFromSideBarAtStart()
    {
        QFETCH(bool, expand);
        QFETCH(int, left);
        QFETCH(int, right);
        QFETCH(bool, header);
        // Must be set before the page is made again, as the new page takes its layout from it.
        ZEBConfig::instance()->setCustomBarShown(expand);
        delete page();
        QVERIFY(page());
        // Put back before the checks: the open row still expects the full layout, so a finished
        // page does not follow this setting by itself.
        ZEBConfig::instance()->setCustomBarShown(false);
        QCOMPARE(page()->uiMode(), expand ? ZEBViewModeUIProcess::UiFull : ZEBViewModeUIProcess::UiCompact);
        QCOMPARE(page()->mainLayout()->contentsMargins(), QMargins(left, 8, right, 8));
        QCOMPARE(!page()->header()->isHidden(), header);
        QCOMPARE(page()->state(), ZEBViewModeUIProcess::StateNone);
    }

    void retryButtonAndPageLook()
    {
        ZEBButton* retry = page()->retryButton();
        QCOMPARE(retry->objectName(), QStringLiteral("ui_bd_err_retry"));
        QCOMPARE(retry->text(), QStringLiteral("Thử lại"));
        QCOMPARE(retry->minimumWidth(), 152);
        QCOMPARE(retry->maximumWidth(), 152);
        const QString style = retry->styleSheet();
        QVERIFY(style.startsWith(QStringLiteral("#ui_bd_err_retry {font-size: 18px;font: Bold;border-radius:12px;"
                                                "color: #ffffff;background-color: qlineargradient(x1:0, y1:1, "
                                                "x2:0, y2:0, stop:0 #222225, stop:1 #47474c);}")));
        // The hover and pressed rules exclude each other through :!pressed, and pressing turns the
        // normal gradient's direction round, with the light end at stop 0.
        QVERIFY(style.contains(QStringLiteral("#ui_bd_err_retry:hover:!pressed {background-color: qlineargradient("
                                              "x1:0, y1:1, x2:0, y2:0, stop:0 #3f3f43, stop:1 #4c4c51);color: "
                                              "#ffffff;}")));
        QVERIFY(style.endsWith(QStringLiteral("#ui_bd_err_retry:hover:pressed {background-color: qlineargradient("
                                              "x1:0, y1:1, x2:0, y2:0, stop:0 #47474c, stop:1 #222225);}")));
        QCOMPARE(page()->styleSheet(), QStringLiteral("background-color: #111113;"));
        // Without this attribute a QWidget subclass does not paint the background from its style
        // sheet.
        QVERIFY(page()->testAttribute(Qt::WA_StyledBackground));
        QCOMPARE(page()->sizePolicy().horizontalPolicy(), QSizePolicy::Expanding);
        QCOMPARE(page()->sizePolicy().verticalPolicy(), QSizePolicy::Expanding);
        // The page really paints its colour.
        page()->resize(400, 300);
        // grab() renders the page without showing it. The pixel is taken near the lower left
        // corner, counted from the image's own height, which may differ from 300 on a scaled
        // screen.
        const QImage shot = page()->grab().toImage();
        QCOMPARE(QColor(shot.pixel(2, shot.height() - 3)), QColor("#111113"));
    }

    // Deletes the page while the application and the service still exist, not at program exit.
    void cleanupTestCase() { delete page(); }
};

EKLV_TEST_MAIN(TestViewModeLoader)
#include "tst_viewmodeloader.moc"
