// The main tab screen with stand-in screens: its tabs and stack, the save question before leaving Home,
// Settings, the way back home, the loading overlay, and empty pages where no screen is registered.
#include "EklvTest.h"
#include "IZEBPage.h"
#include "ShellStandIns.h"
#include "ZEBComTabItem.h"
#include "ZEBComTileBtn.h"
#include "ZEBComVTabBar.h"
#include "ZEBConfig.h"
#include "ZEBDialog.h"
#include "ZEBInputText.h"
#include "ZEBNavigator.h"

#include <QLabel>
#include <QStackedWidget>
#include <QTimer>

using namespace StandIn;

class TestTabScreen : public QObject
{
    Q_OBJECT
private:
    std::unique_ptr<ZEBComVTabBar> screen;

    // In the order Home, Moments, Management: 2 marks the tab shown and 0 the others. Settings has
    // no tab of its own, so all three are 0 there.
    QList<int> tabStates() const
    {
        return {screen->homeTab()->state(), screen->momentTab()->state(), screen->managementTab()->state()};
    }
    QString currentPage() const
    {
        // A navigator without a current page gives an empty name, so a test fails on the
        // comparison instead of crashing.
        IZEBPage* page = ZEBNavigator::instance()->current();
        return page ? page->name() : QString();
    }
    // Must be called before the click that opens the dialog: the zero timer fires only once an
    // event loop runs, and the caller checks the outcome directly after the click, so the answer
    // has to be given while the click is still being handled.
    void answerQuestion(std::function<void(ZEBDialog*)> answer)
    {
        QTimer::singleShot(0, this, [answer]() {
            // On a time-out this macro returns from the lambda, so the answer is never called with
            // a null or hidden dialog.
            QTRY_VERIFY(ZEBConfig::instance()->saveChangesDialog()
                        && ZEBConfig::instance()->saveChangesDialog()->isVisible());
            answer(ZEBConfig::instance()->saveChangesDialog());
        });
    }

private slots:
    void initTestCase()
    {
        // The first company load goes to a closed local port and fails: nothing leaves the machine.
        qputenv("EKLV_BASE_URL", "http://127.0.0.1:9/");
        // The screen hooks have to be filled before init() builds the first tab screen, because
        // its constructor is what reads them.
        install();
    }

    void init()
    {
        // Both resets come before the constructor: the new screen leaves ZEBGotoHome as the
        // current page, and a later reset would wipe that out.
        ZEBNavigator::instance()->reset();
        ZEBConfig::instance()->reset();
        screen = std::make_unique<ZEBComVTabBar>();
        screen->resize(1000, 700);
        screen->show();
        QVERIFY(QTest::qWaitForWindowExposed(screen.get()));
        // The load fails asynchronously. Without this wait its entry could land in the middle of a
        // test that compares the whole log.
        QTRY_VERIFY(log().contains("home.failed"));
        log().clear();
    }

    // Destroys the old screen before the next init(). The assignment there would otherwise build
    // the new screen while the old one still exists.
    void cleanup() { screen.reset(); }

    // Fixes the stack order the other tests rely on: 0 Home, 1 Moments, 2 Management, and 3
    // Settings, which no tab stands for.
    void builtWithThreeTabsAndFourScreens()
    {
        QCOMPARE(tabStates(), (QList<int>{2, 0, 0}));
        QCOMPARE(screen->stack()->count(), 4);
        QCOMPARE(screen->currentIndex(), 0);
        QVERIFY(qobject_cast<Home*>(screen->homeScreen()));
        QVERIFY(qobject_cast<Settings*>(screen->settingsScreen()));
        QCOMPARE(screen->stack()->widget(1), screen->momentsScreen());
        QCOMPARE(screen->stack()->widget(2), screen->manageScreen());
        QCOMPARE(currentPage(), QStringLiteral("ZEBGotoHome"));
        QCOMPARE(screen->homeTab()->sizeHint(), QSize(160, 160));
        QCOMPARE(ZEBComVTabBar::instance(), screen.get());
    }

    // Each row lists tab indexes to click in turn from Home, and the exact log they leave. For {1,
    // 2} the first click gives moments.load and home.play:0, the second manage.reload, home.play:0
    // and moments.reset: the new screen loads before the one left is reset.
    void tabClicks_data()
    {
        QTest::addColumn<QList<int>>("clicks");
        QTest::addColumn<int>("shown");
        QTest::addColumn<QList<int>>("states");
        QTest::addColumn<QStringList>("calls");
        QTest::addColumn<QString>("page");
        QTest::newRow("moments") << QList<int>{1} << 1 << QList<int>{0, 2, 0}
                                 << QStringList{"moments.load", "home.play:0"} << "ZEBGotoMoment";
        QTest::newRow("the tab shown does nothing")
            << QList<int>{1, 1} << 1 << QList<int>{0, 2, 0} << QStringList{"moments.load", "home.play:0"}
            << "ZEBGotoMoment";
        QTest::newRow("management resets moments left")
            << QList<int>{1, 2} << 2 << QList<int>{0, 0, 2}
            << QStringList{"moments.load", "home.play:0", "manage.reload", "home.play:0", "moments.reset"}
            << "ZEBGotoManage";
        // No home.reload in the list: coming back only resumes play with home.play:1.
        QTest::newRow("home again keeps its grid")
            << QList<int>{2, 0} << 0 << QList<int>{2, 0, 0}
            << QStringList{"manage.reload", "home.play:0", "home.play:1", "manage.reset"} << "ZEBGotoHome";
    }

    void tabClicks()
    {
        QFETCH(QList<int>, clicks);
        const QList<ZEBComTabItem*> tabs{screen->homeTab(), screen->momentTab(), screen->managementTab()};
        for (int index : clicks)
            QTest::mouseClick(tabs.at(index), Qt::LeftButton);
        QTEST(screen->currentIndex(), "shown");
        QTEST(tabStates(), "states");
        QTEST(log(), "calls");
        QTEST(currentPage(), "page");
    }

    void homeReloadsWhenMarkedOnly()
    {
        QTest::mouseClick(screen->momentTab(), Qt::LeftButton);
        // Marked while another tab is shown, so it is the return to Home that finds the mark.
        screen->homeScreen()->setNeedReload(true);
        log().clear();
        QTest::mouseClick(screen->homeTab(), Qt::LeftButton);
        QVERIFY(log().contains("home.reload"));
        log().clear();
        QTest::mouseClick(screen->homeTab(), Qt::LeftButton);
        QVERIFY(log().isEmpty());
    }

    // The dialog's result decides: Closed restores the grid and goes on to index 1, while
    // kClosedByApiError leaves index 0 and the tab states as they were, with nothing restored.
    void saveQuestionBeforeLeavingHome_data()
    {
        QTest::addColumn<int>("result");
        QTest::addColumn<int>("shown");
        QTest::addColumn<QList<int>>("states");
        QTest::addColumn<bool>("restored");
        QTest::newRow("closed: restored, moved") << int(ZEBDialog::Closed) << 1 << QList<int>{0, 2, 0} << true;
        QTest::newRow("api error: stays home")
            << ZEBConfig::kClosedByApiError << 0 << QList<int>{2, 0, 0} << false;
    }

    void saveQuestionBeforeLeavingHome()
    {
        QFETCH(int, result);
        Grid grid;
        ZEBConfig::instance()->setCurrentView(&grid);
        answerQuestion([result](ZEBDialog* d) { d->done(result); });
        QTest::mouseClick(screen->momentTab(), Qt::LeftButton);
        QTEST(screen->currentIndex(), "shown");
        QTEST(tabStates(), "states");
        QTEST(log().contains("grid.restore"), "restored");
        // The grid is a local object, so the shared configuration must let go of it before the
        // function ends.
        ZEBConfig::instance()->setCurrentView(nullptr);
    }

    void settingsTwiceResetsTwiceAndRecordsOnce()
    {
        QTest::mouseClick(screen->momentTab(), Qt::LeftButton);
        log().clear();
        // Called by name through the meta-object, so openSettings must remain a slot or invokable
        // under this name.
        QVERIFY(QMetaObject::invokeMethod(screen.get(), "openSettings"));
        QCOMPARE(screen->currentIndex(), 3);
        QCOMPARE(tabStates(), (QList<int>{0, 0, 0}));
        QCOMPARE(log(), (QStringList{"moments.reset", "settings.reset"}));
        // Taken after the first opening, so it already includes the step into Settings. The second
        // opening cancels and resets the page but must add nothing.
        const int behind = ZEBNavigator::instance()->backPages().size();
        QVERIFY(QMetaObject::invokeMethod(screen.get(), "openSettings"));
        QCOMPARE(log(), (QStringList{"moments.reset", "settings.reset", "settings.cancel", "settings.reset"}));
        QCOMPARE(ZEBNavigator::instance()->backPages().size(), behind);
        QCOMPARE(currentPage(), QStringLiteral("ZEBGotoSetting"));
    }

    // An active input blocks a mouse click on a tab, whereas activate() ends the edit first and
    // then switches.
    void inlineEditHoldsTheTabsButNotTheNavigator()
    {
        ZEBInputText input(0, QStringLiteral("Tên chế độ xem"));
        ZEBConfig::instance()->setActiveInput(&input);
        int finished = 0;
        connect(&input, &ZEBInputText::finish, this, [&finished]() {
            ++finished;
            // Stands in for the owner of the edit. It also drops the pointer to the local input
            // before that goes out of scope.
            ZEBConfig::instance()->setActiveInput(nullptr);
        });
        QTest::mouseClick(screen->momentTab(), Qt::LeftButton);
        QCOMPARE(screen->currentIndex(), 0);
        QCOMPARE(tabStates(), (QList<int>{2, 0, 0}));
        QCOMPARE(finished, 0);
        // As the navigator replays a destination: the edit ends and the tab opens.
        screen->momentTab()->activate();
        QCOMPARE(finished, 1);
        QCOMPARE(screen->currentIndex(), 1);
        // Replays are not recorded again.
        QCOMPARE(currentPage(), QStringLiteral("ZEBGotoHome"));
    }

    void resetToHomeMarksTheCompanyRow()
    {
        QTest::mouseClick(screen->managementTab(), Qt::LeftButton);
        log().clear();
        // Row 1 is marked in the company pop-up, and the place pop-up moves to company 1 with its
        // first place, index 0.
        screen->resetToHome(1);
        QCOMPARE(popups().company->selected, 1);
        QCOMPARE(popups().place->companyIndex, 1);
        QCOMPARE(popups().place->placeIndex, 0);
        QCOMPARE(screen->currentIndex(), 0);
        QCOMPARE(tabStates(), (QList<int>{2, 0, 0}));
        QCOMPARE(log(), (QStringList{"home.play:1", "manage.reset"}));
        log().clear();
        // Home is already shown here, so going home again must not replay or reset a screen.
        screen->resetToHome(-1);
        QVERIFY(log().isEmpty());
    }

    void loadingOverlayFollowsTheHomeSection()
    {
        QLabel* loading = screen->loadingLabel();
        QVERIFY(loading);
        QCOMPARE(loading->parentWidget(), screen->stack());
        // Puts the overlay into a known hidden state first, since init() does not fix whether it
        // is showing.
        emit screen->homeScreen()->snProcessDone();
        QVERIFY(!loading->isVisible());
        emit screen->homeScreen()->snInProcess();
        QVERIFY(loading->isVisible());
        QCOMPARE(loading->size(), screen->stack()->size());
    }

    void emptyPagesWhereNoScreenIsRegistered()
    {
        ZEBShellHooks& hooks = ZEBShellHooks::instance();
        hooks.createHomeScreen = nullptr;
        hooks.createMomentsScreen = nullptr;
        hooks.createManageScreen = nullptr;
        hooks.createSettingsScreen = nullptr;
        ZEBComVTabBar bare;
        install();
        QCOMPARE(bare.homeScreen()->metaObject()->className(), "ZEBHomeScreen");
        QCOMPARE(bare.settingsScreen()->metaObject()->className(), "ZEBSettingsScreen");
        QTest::mouseClick(bare.momentTab(), Qt::LeftButton);
        QTest::mouseClick(bare.managementTab(), Qt::LeftButton);
        QVERIFY(QMetaObject::invokeMethod(&bare, "openSettings"));
        bare.resetToHome(-1);
        QCOMPARE(bare.currentIndex(), 0);
    }

    // The click signal and the selected colours come with the press. The release adds no
    // deselection, so the tile stays selected until something else changes it.
    void tileButtonStaysSelectedFromThePress()
    {
        ZEBComTileBtn tile(QStringLiteral("Xem lại"));
        QCOMPARE(tile.size(), QSize(166, 48));
        QVERIFY(tile.styleSheet().contains("#111113"));
        int clicks = 0;
        connect(&tile, &ZEBComTileBtn::snClicked, this, [&clicks]() { ++clicks; });
        QTest::mousePress(&tile, Qt::LeftButton);
        QCOMPARE(clicks, 1);
        QVERIFY(tile.isSelected());
        QVERIFY(tile.styleSheet().contains("#1a1b1d"));
        QVERIFY(tile.label()->styleSheet().contains("#ccffffff"));
        QTest::mouseRelease(&tile, Qt::LeftButton);
        QVERIFY(tile.isSelected());
    }
};

EKLV_TEST_MAIN(TestTabScreen)
#include "tst_tabscreen.moc"
