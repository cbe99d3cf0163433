/*
 * Drives the live view widgets directly, without a service or sign-in: the record button's
 * countdown, a cell's fullscreen state, the error pages, single live, the save button and the
 * camera list of the custom bar. Signals are caught with spies or emitted by hand, and results
 * that need the event loop are awaited with QTRY macros. Several tests touch process-wide state,
 * namely the countdown override, the ZEBConfig singleton, the registered home section and the live
 * custom bar. Each test therefore has to destroy its own widgets, and the override is put back
 * after every test.
 */
#include "EklvTest.h"
#include "ZEBComCamGrid.h"
#include "ZEBComCameraView_V2.h"
#include "ZEBComCustomBar.h"
#include "ZEBConfig.h"
#include "ZEBFullRecord.h"
#include "ZEBManageCamera.h"
#include "ZEBPermissionWCP.h"
#include "ZEBPermissionWM.h"
#include "ZEBRecordButtonV2.h"
#include "ZEBResCompany.h"
#include "ZEBScreenHomeSection.h"

#include <QPushButton>
#include <QVBoxLayout>
#include <memory>

// QSignalSpy stores signal arguments as QVariant; this declaration lets errorPagePerCode read the
// company pointer back with value<ZEBResCompany*>().
Q_DECLARE_METATYPE(ZEBResCompany*)

// Counts what a widget goes through when it changes its window state or parent.
class EventCounter : public QObject
{
public:
    // Runs on until a test sets it back to 0, so each check has to know where it started.
    int count = 0;

protected:
    // Counts and then passes on the base class's answer, which is false, so the watched widget
    // still handles the event and behaves as it would without the filter.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::WindowStateChange:
        case QEvent::ParentChange:
        case QEvent::Show:
        case QEvent::Hide:
            ++count;
            break;
        default:
            break;
        }
        return QObject::eventFilter(watched, event);
    }
};

class TestLiveviewServices : public QObject
{
    Q_OBJECT
private:
    // The home section or the management page, as both show the same access pages.
    static std::unique_ptr<QWidget> makeScreen(const QString& kind)
    {
        // Any kind other than "home" gives the management page, so a misspelt kind in a data row
        // would test that page unnoticed.
        if (kind == QLatin1String("home"))
            return std::unique_ptr<QWidget>(new ZEBScreenHomeSection);
        return std::unique_ptr<QWidget>(new ZEBManageCamera);
    }
    // The two screens are held as plain QWidget, so the accessor is picked by a cast. The
    // static_cast holds only because makeScreen builds no third kind.
    static QWidget* errorPageOf(QWidget* screen)
    {
        if (auto* home = qobject_cast<ZEBScreenHomeSection*>(screen))
            return home->errorPage();
        return static_cast<ZEBManageCamera*>(screen)->errorPage();
    }
    static void showErrorPage(QWidget* screen, int code)
    {
        if (auto* home = qobject_cast<ZEBScreenHomeSection*>(screen))
            home->showErrorPage(code);
        else
            static_cast<ZEBManageCamera*>(screen)->showErrorPage(code);
    }

private slots:
    void initTestCase()
    {
        // Registered before any spy is created: a spy can only record argument types that the
        // meta-type system knows at run time.
        qRegisterMetaType<ZEBResCompany*>();
        qRegisterMetaType<QPointer<ZEBComCusViewMode>>();
    }
    // The override is static and would reach the next test. Resetting it here also covers a test
    // that a failed check ended early.
    void cleanup() { ZEBRecordButtonV2::setCountdownMsForTest(0); }

    void recordButtonStop_data()
    {
        QTest::addColumn<bool>("timeOff");
        QTest::newRow("stopped by the user") << false;
        QTest::newRow("time off") << true;
    }
    void recordButtonStop()
    {
        QFETCH(bool, timeOff);
        // 50 ms is short enough that a countdown left running would fire within the 150 ms wait at
        // the end of this test.
        ZEBRecordButtonV2::setCountdownMsForTest(50);
        QWidget header;
        auto* button = new ZEBRecordButtonV2(&header);
        header.show();
        QVERIFY(!button->isRunning());
        button->start();
        QVERIFY(button->isRunning());
        QVERIFY(button->isVisible());

        QSignalSpy stopped(button, &ZEBRecordButtonV2::snStop);
        // The slot's argument comes out unchanged as the argument of snStop, which is how a
        // listener tells the two data rows apart.
        button->slStop(timeOff);
        QCOMPARE(stopped.count(), 1);
        QCOMPARE(stopped.at(0).at(0).toBool(), timeOff);
        QVERIFY(!button->isRunning());
        QVERIFY(button->isHidden());
        // The countdown is really stopped: it does not end the recording a second time.
        QTest::qWait(150);
        // Still the one signal from slStop; a second would mean the timer had outlived the stop.
        QCOMPARE(stopped.count(), 1);
    }

    void recordButtonRunsOut()
    {
        // Nobody calls slStop here. QTRY_COMPARE runs the event loop until the 50 ms are over, and
        // the button itself then emits snStop with true, the value for time off.
        ZEBRecordButtonV2::setCountdownMsForTest(50);
        ZEBRecordButtonV2 button;
        QSignalSpy stopped(&button, &ZEBRecordButtonV2::snStop);
        button.start();
        QTRY_COMPARE(stopped.count(), 1);
        QCOMPARE(stopped.at(0).at(0).toBool(), true);
        QVERIFY(!button.isRunning());
    }

    void cellFullscreenOnlyOnChange()
    {
        QWidget grid;
        grid.resize(400, 300);
        auto* layout = new QVBoxLayout(&grid);
        auto* cell = new ZEBComCameraView_V2(&grid);
        layout->addWidget(cell);
        grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&grid));
        EventCounter counter;
        // Installed only after the window is exposed, so the events of the first show and of
        // adding the cell to the layout are not counted.
        cell->installEventFilter(&counter);

        // The cell is not fullscreen yet, so this call asks for no change and must cause none of
        // the counted events.
        cell->setIsFullscreen(false);
        QCOMPARE(counter.count, 0);
        QVERIFY(!cell->isWindow());

        // A real change: the cell becomes a window of its own, which brings parent and state
        // events.
        cell->setIsFullscreen(true);
        QVERIFY(counter.count > 0);
        QVERIFY(cell->isFullscreen());
        QVERIFY(cell->isWindow());
        QVERIFY(cell->windowState() & Qt::WindowFullScreen);

        // Unchanged: the state a caller left it in is not touched.
        cell->setWindowState(Qt::WindowNoState);
        // The setWindowState call above raises a state event itself, so the count starts again
        // from 0. The flag is still true while the window state is normal; setting true again must
        // return early and leave that state alone.
        counter.count = 0;
        cell->setIsFullscreen(true);
        QCOMPARE(counter.count, 0);
        QVERIFY(!(cell->windowState() & Qt::WindowFullScreen));

        // Goes through the Qt property instead of the setter, so the property's write path is
        // covered too. Leaving fullscreen must also return the cell to its old parent and show it
        // again.
        cell->setProperty("isFullscreen", false);
        QVERIFY(!cell->isFullscreen());
        QVERIFY(!cell->isWindow());
        QCOMPARE(cell->parentWidget(), &grid);
        QVERIFY(cell->isVisible());
    }

    void errorPagePerCode_data()
    {
        QTest::addColumn<QString>("screen");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("pageClass");
        // Three rows for each of two screens, six in all. The screen's name is part of the row's
        // tag, which keeps the tags distinct.
        for (const QString& screen : {QStringLiteral("home"), QStringLiteral("manage")}) {
            QTest::newRow(qPrintable(screen + " 1445")) << screen << 1445 << "ZEBPermissionWM";
            QTest::newRow(qPrintable(screen + " 1447")) << screen << 1447 << "ZEBPermissionWCP";
            // The empty class name means that no page is expected for this code.
            QTest::newRow(qPrintable(screen + " other code")) << screen << 500 << QString();
        }
    }
    void errorPagePerCode()
    {
        QFETCH(QString, screen);
        QFETCH(int, code);
        QFETCH(QString, pageClass);
        std::unique_ptr<QWidget> widget = makeScreen(screen);
        widget->resize(800, 600);
        widget->show();
        QVERIFY(QTest::qWaitForWindowExposed(widget.get()));
        QWidget* content = nullptr;
        // Remembers the first visible direct child before the error is shown, so that the row
        // without a page can prove that the content stayed.
        for (QWidget* child : widget->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
            if (child->isVisible() && !content)
                content = child;
        }
        QVERIFY(content);

        showErrorPage(widget.get(), code);
        QWidget* page = errorPageOf(widget.get());
        if (pageClass.isEmpty()) {
            QVERIFY(!page);
            QVERIFY(content->isVisible());
            return;
        }
        QVERIFY(page);
        QCOMPARE(QString::fromLatin1(page->metaObject()->className()), pageClass);
        // The page, or the container that holds it, is all the screen shows.
        QWidget* holder = page;
        // Climbs from the page to the ancestor that is a direct child of the screen. If the page
        // is itself a direct child, the loop does not run and the holder is the page.
        while (holder->parentWidget() && holder->parentWidget() != widget.get())
            holder = holder->parentWidget();
        // Also fails if the climb ended at a parentless widget, that is, if the page is not inside
        // this screen at all.
        QCOMPARE(holder->parentWidget(), widget.get());
        QVERIFY(page->isVisible());
        for (QWidget* child : widget->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
            if (child != holder)
                QVERIFY2(!child->isVisible(), child->metaObject()->className());
        }

        // The page's clicks come out as the screen's own signals.
        QSignalSpy changeCompany(widget.get(), SIGNAL(snChangeCompany(ZEBResCompany*, int)));
        // The string form of SIGNAL is needed because the widget is only known as a QWidget, which
        // does not declare these signals; they are looked up by name at run time.
        QSignalSpy backHome(widget.get(), SIGNAL(snBackHome()));
        ZEBResCompany company(QJsonObject{{QStringLiteral("id"), QStringLiteral("c2")}});
        if (auto* wm = qobject_cast<ZEBPermissionWM*>(page)) {
            // Emitted by hand, as the page's own signal. The same pointer and the number 2 must
            // arrive, and the other signal must stay silent.
            emit wm->sn_clicked(&company, 2);
            QCOMPARE(changeCompany.count(), 1);
            QCOMPARE(changeCompany.at(0).at(0).value<ZEBResCompany*>(), &company);
            QCOMPARE(changeCompany.at(0).at(1).toInt(), 2);
            QCOMPARE(backHome.count(), 0);
        } else {
            page->findChild<QPushButton*>(QStringLiteral("ui_button"))->click();
            QCOMPARE(backHome.count(), 1);
            QCOMPARE(changeCompany.count(), 0);
        }
    }

    void errorPageReplacedAndClearedByReload()
    {
        ZEBScreenHomeSection home;
        // Set to true first, so that finding it false after the load shows that the load cleared
        // it.
        home.setNeedReload(true);
        home.showErrorPage(1445);
        QPointer<QWidget> first = home.errorPage();
        home.showErrorPage(1447);
        QVERIFY(qobject_cast<ZEBPermissionWCP*>(home.errorPage()));
        // The replaced page may be deleted on a later pass of the event loop, so its QPointer is
        // awaited. Only then can the count below be exactly one page of either kind.
        QTRY_VERIFY(!first);
        QCOMPARE(home.findChildren<ZEBPermissionWCP*>().size() + home.findChildren<ZEBPermissionWM*>().size(), 1);

        QPointer<QWidget> second = home.errorPage();
        // The load starts on the next pass of the event loop (after the tab screen's own handlers).
        emit home.snFnGet_CompanyPlace();
        QTRY_VERIFY(!home.errorPage());
        QVERIFY(!home.needReload());
        QVERIFY(!home.customBar()->isHidden());
        QTRY_VERIFY(!second);
    }

    void homeSectionRegistersItself()
    {
        // Holds only if the earlier tests have destroyed their home sections.
        QVERIFY(!ZEBScreenHomeSection::instance());
        // Starts from a different reason, so that StopByPageChange below can only come from the
        // constructor.
        ZEBConfig::instance()->setStopReason(ZEBConfig::StopByExit);
        auto* home = new ZEBScreenHomeSection;
        QCOMPARE(ZEBScreenHomeSection::instance().data(), home);
        QCOMPARE(ZEBConfig::instance()->stopReason(), ZEBConfig::StopByPageChange);
        QVERIFY(!home->needReload());
        QVERIFY(!home->getSingleLiveView());

        // The UI state reaches the countdown and the grid shown.
        QCOMPARE(ZEBConfig::instance()->recordButton(), home->recordButton());
        // No countdown is running yet, so there is nothing to stop and the answer is false. After
        // start() the same call returns true, and snStop carries false because time did not run
        // out.
        QVERIFY(!ZEBConfig::instance()->stopRecordingCountdown(ZEBConfig::StopByPageChange));
        QSignalSpy stopped(home->recordButton(), &ZEBRecordButtonV2::snStop);
        home->recordButton()->start();
        QVERIFY(ZEBConfig::instance()->stopRecordingCountdown(ZEBConfig::StopByLogout));
        QCOMPARE(stopped.count(), 1);
        QCOMPARE(stopped.at(0).at(0).toBool(), false);
        ZEBComCusViewMode view(QStringLiteral("Front door"));
        view.setId(QStringLiteral("saved-view"));
        // A view with an id gives a grid that counts as the current view; the placeholder further
        // down also gives a grid, but currentView() is then null.
        home->showViewMode(&view);
        QVERIFY(home->currentGrid());
        QCOMPARE(ZEBConfig::instance()->currentView(), home->currentGrid());
        // The placeholder view of a place without views is no current view.
        home->showEmptyMode(4);
        QVERIFY(home->currentGrid());
        QCOMPARE(ZEBConfig::instance()->currentView(), nullptr);
        delete home;
        QVERIFY(!ZEBScreenHomeSection::instance());
    }

    void exitSingleLivePutsCellBack()
    {
        ZEBScreenHomeSection home;
        home.resize(800, 600);
        home.showEmptyMode(4);
        home.show();
        QVERIFY(QTest::qWaitForWindowExposed(&home));
        ZEBComCamGrid* grid = home.currentGrid();
        QVERIFY(grid);
        // Index 3 is the last of four cells, the lower right one. Put back in the wrong place, it
        // would fail the comparison with cell 0 below.
        ZEBComCameraView_V2* cell = grid->cells().at(3);
        home.enterSingleLive(cell, grid);
        QCOMPARE(home.getSingleLiveView().data(), cell);
        QVERIFY(!grid->isVisible());

        home.exitSingleLive(false);
        QVERIFY(!home.getSingleLiveView());
        for (ZEBComCameraView_V2* each : grid->cells())
            QVERIFY(each->isVisible());
        // The layout may set the geometry on a later pass of the event loop, so the first position
        // check waits; the second can then be read at once.
        QTRY_VERIFY(cell->geometry().left() > grid->cells().at(0)->geometry().right());
        QVERIFY(cell->geometry().top() > grid->cells().at(0)->geometry().bottom());

        // Nothing enlarged: nothing to put back.
        home.exitSingleLive(true);
        QVERIFY(cell->isVisible());
    }

    void gridCamerasAndSaveButton()
    {
        ZEBComCusViewMode viewMode(QStringLiteral("Front door"));
        viewMode.setId(QStringLiteral("saved-view"));
        viewMode.setGridMode(16);
        ZEBComCamGrid grid(&viewMode, true);
        QCOMPARE(grid.cells().size(), 16);
        // Filled in reverse, cell 7 before cell 2, yet the list comes out as S2, S7: it follows
        // the cells' order, not the order of filling, and leaves out the 14 empty cells.
        grid.cells().at(7)->setSerial(QStringLiteral("S7"));
        grid.cells().at(2)->setSerial(QStringLiteral("S2"));
        QCOMPARE(grid.getCamsInGrid(), QStringList({QStringLiteral("S2"), QStringLiteral("S7")}));
        // Setting serials directly on the cells does not enable the button, so the test enables it
        // by hand before each way of marking the grid saved.
        QVERIFY(!grid.saveButton()->isEnabled());
        grid.saveButton()->setEnabled(true);
        grid.markSaved();
        QVERIFY(!grid.saveButton()->isEnabled());
        grid.saveButton()->setEnabled(true);
        // The configuration's signal must have the same effect on the grid as calling markSaved().
        emit ZEBConfig::instance()->sn_grid_save();
        QVERIFY(!grid.saveButton()->isEnabled());

        QCOMPARE(grid.viewModeName(), QStringLiteral("Front door"));
        QSignalSpy restore(&grid, &ZEBComCamGrid::snRestore);
        grid.restoreSaved();
        QCOMPARE(restore.count(), 1);
        QCOMPARE(restore.at(0).at(0).value<QPointer<ZEBComCusViewMode>>(), &viewMode);
        QCOMPARE(restore.at(0).at(1).toBool(), true);
    }

    void removeCameraItemFromTheBarAlive()
    {
        // Both cameras are declared before the bars, which are given only pointers to them, so
        // they outlive both bars.
        ZEBResCamera gate(QJsonObject{{"serial", "A"}, {"name", "Gate"}});
        ZEBResCamera yard(QJsonObject{{"serial", "B"}, {"name", "Yard"}});
        auto* bar = new ZEBComCustomBar;
        bar->setCameras({&gate, &yard});
        ZEBComCustomBar::removeCameraItem(QStringLiteral("A"));
        QCOMPARE(bar->cameraSerials(), QStringList{QStringLiteral("B")});
        // An unknown serial leaves the list as it was.
        ZEBComCustomBar::removeCameraItem(QStringLiteral("unknown"));
        QCOMPARE(bar->cameraSerials(), QStringList{QStringLiteral("B")});
        delete bar;

        // No bar: nothing happens.
        ZEBComCustomBar::removeCameraItem(QStringLiteral("B"));

        // A bar created after the first was deleted must be the one that the static call now
        // reaches.
        ZEBComCustomBar newer;
        newer.setCameras({&yard});
        ZEBComCustomBar::removeCameraItem(QStringLiteral("B"));
        QVERIFY(newer.cameraSerials().isEmpty());
    }
};

EKLV_TEST_MAIN(TestLiveviewServices)
#include "tst_liveviewservices.moc"
