// The title bar of the signed-in window with stand-in pop-ups: one pop-up open at a time, the settings
// button, back and forward, the company title, and the logged-in layout's connections made once.
#include "EklvTest.h"
#include "FramelessWindow.h"
#include "ShellStandIns.h"
#include "ZEBGotoPages.h"
#include "ZEBManagUserDialog.h"
#include "ZEBNavigator.h"
#include "ZEBPopupPlacement.h"
#include "ZEBPageView.h"
#include "ZEBTitleWidgets.h"
#include "ZEBTranslator.h"

#include <QGuiApplication>
#include <QScreen>
#include <QSignalSpy>
#include <QToolButton>

using namespace StandIn;

namespace {
// Counts the style changes a widget goes through.
class StyleChanges : public QObject
{
public:
    // Read directly by the test after it has emitted a signal.
    int count = 0;
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::StyleChange)
            ++count;
        // False lets the event go on to the watched widget, so counting does not stop it from
        // restyling.
        return false;
    }
};

// Uses the name as the id too, so a test needs to tell companies apart only by name and licence.
ZEBResCompany company(const QString& name, const QString& license)
{
    return ZEBResCompany(QJsonObject{{"id", name}, {"name", name}, {"license", license}});
}
} // namespace

class TestTitleBar : public QObject
{
    Q_OBJECT
private:
    FramelessWindow* window = nullptr;

    // Finds the button by object name and gives null if there is none. The style sheets checked
    // below select by object name as well, so renaming a button breaks both.
    QToolButton* button(const char* name) { return window->findChild<QToolButton*>(QLatin1String(name)); }
    void clickCompany() { QTest::mouseClick(window->company(), Qt::LeftButton); }
    void clickUser() { QTest::mouseClick(window->manageUser(), Qt::LeftButton); }
    void clickBell() { QTest::mouseClick(button("notificationButton"), Qt::LeftButton); }
    // The pointer can still be null when the pop-up has not been made, which counts as not shown;
    // the two helpers below do the same.
    bool companyShown() const { return popups().company && popups().company->isVisible(); }
    bool bellShown() const { return popups().bell && popups().bell->isVisible(); }
    bool menuShown() const { return ZEBManagUserDialog::existing() && ZEBManagUserDialog::existing()->isVisible(); }

private slots:
    void initTestCase()
    {
        // Set before the window is created, so that requests it may cause go to the local machine.
        qputenv("EKLV_BASE_URL", "http://127.0.0.1:9/");
        install();
        window = FramelessWindow::instance();
        window->setPageView(ZEBPageView::instance());
        window->setConfigFrameless(true);
        // The position checks map widget coordinates to the screen, which needs the window to be
        // really there.
        QVERIFY(QTest::qWaitForWindowExposed(window));
    }

    void init()
    {
        FramelessWindow::closeTitlePopups();
        window->resetSettingButton();
        // Emptied last, so that nothing the two calls above may log counts for the test.
        log().clear();
    }

    // The same click opens and closes. Opening reloads the company list once and leaves no row
    // highlighted; closing also takes the active look off the company widget.
    void companyButtonToggles()
    {
        clickCompany();
        QVERIFY(companyShown());
        QVERIFY(window->titlePopups()->isCompanyOpen());
        QVERIFY(window->company()->isActive());
        QCOMPARE(popups().company->parentWidget(), window->windowFrame());
        // Under the company widget, as far as the screen allows.
        QCOMPARE(popups().company->pos(),
                 ZEBPopupPlacement::keepOnScreen(window->company()->mapToGlobal(QPoint(0, 0)) + QPoint(-60, 56),
                                                 popups().company->size()));
        QCOMPARE(popups().company->highlighted, -1);
        QCOMPARE(log(), QStringList{"company.reload"});
        QVERIFY(window->isPopupOpen());
        clickCompany();
        QVERIFY(!companyShown());
        QVERIFY(!window->company()->isActive());
        QVERIFY(!window->isPopupOpen());
    }

    // The three rows form a ring in which every pop-up is once the one already open and once the
    // one that replaces it.
    void oneOpenAtATime_data()
    {
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        QTest::newRow("account menu closes the bell") << "bell" << "user";
        QTest::newRow("bell closes the company pop-up") << "company" << "bell";
        QTest::newRow("company pop-up closes the account menu") << "user" << "company";
    }

    void oneOpenAtATime()
    {
        QFETCH(QString, first);
        QFETCH(QString, second);
        // The row texts are the keys here. A name without an entry would give an empty
        // std::function, and calling that throws, so rows and maps must be changed together.
        const QMap<QString, std::function<void()>> click{{"bell", [this]() { clickBell(); }},
                                                          {"user", [this]() { clickUser(); }},
                                                          {"company", [this]() { clickCompany(); }}};
        const QMap<QString, std::function<bool()>> shown{{"bell", [this]() { return bellShown(); }},
                                                          {"user", [this]() { return menuShown(); }},
                                                          {"company", [this]() { return companyShown(); }}};
        click[first]();
        QVERIFY(shown[first]());
        click[second]();
        QVERIFY(shown[second]());
        QVERIFY(!shown[first]());
        FramelessWindow::closeTitlePopups();
        QVERIFY(!shown[second]());
        // The flags in titlePopups() are kept apart from the widgets' visibility, so both have to
        // agree that nothing is open.
        QVERIFY(!window->titlePopups()->isNotificationOpen());
        QVERIFY(!window->titlePopups()->isAccountMenuOpen());
        QVERIFY(!window->titlePopups()->isCompanyOpen());
    }

    // A pop-up that fits stays at its anchor; one that would leave the screen is moved back onto it, and
    // one larger than the screen keeps its top-left corner on it.
    void popupPlacementKeepsOnScreen_data()
    {
        // QRect::right() and bottom() are the last pixel inside, hence the + 1 for the edge. With
        // an area of 1920 × 1040 at 0,0 the edge is at 1919 + 1 = 1920.
        const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
        QTest::addColumn<QPoint>("at");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QPoint>("placed");
        QTest::newRow("fits") << area.topLeft() + QPoint(10, 56) << QSize(100, 100) << area.topLeft() + QPoint(10, 56);
        // On a 1920 wide area the pop-up starts at 1920 - 312 = 1608 and would end at 1608 + 342 =
        // 1950, 30 too far, so it is moved to 1920 - 342 = 1578.
        QTest::newRow("past the right edge by 30")
            << QPoint(area.right() + 1 - 312, area.top() + 56) << QSize(342, 200)
            << QPoint(area.right() + 1 - 342, area.top() + 56);
        QTest::newRow("past the bottom") << QPoint(area.left() + 5, area.bottom() - 10) << QSize(50, 100)
                                         << QPoint(area.left() + 5, area.bottom() + 1 - 100);
        QTest::newRow("left of the screen") << QPoint(area.left() - 60, area.top() + 56) << QSize(100, 100)
                                            << QPoint(area.left(), area.top() + 56);
        // Both sides cannot fit here, so the left and top limits win over the right and bottom
        // ones.
        QTest::newRow("larger than the screen") << area.topLeft() + QPoint(20, 20) << area.size() + QSize(50, 50)
                                                << area.topLeft();
    }

    void popupPlacementKeepsOnScreen()
    {
        QFETCH(QPoint, at);
        QFETCH(QSize, size);
        QFETCH(QPoint, placed);
        QCOMPARE(ZEBPopupPlacement::keepOnScreen(at, size), placed);
    }

    void bellOpensUnderItsButton()
    {
        clickBell();
        QVERIFY(bellShown());
        QCOMPARE(log(), QStringList{"bell.load"});
        // The anchor is 96 left of the button and 56 below its top; the expected value goes
        // through keepOnScreen() too, so the check holds on a small screen as well.
        QCOMPARE(popups().bell->pos(),
                 ZEBPopupPlacement::keepOnScreen(button("notificationButton")->mapToGlobal(QPoint(0, 0)) + QPoint(-96, 56),
                                                 popups().bell->size()));
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        QVERIFY(popups().bell->x() + popups().bell->width() <= screen.right() + 1);
        QVERIFY(button("notificationButton")->styleSheet().contains("background-color:palette(alternate-base)"));
        // The bell icon does not light up while its pop-up is open.
        window->setNotificationIconOn();
        QVERIFY(!button("notificationButton")->styleSheet().contains("IMG_NotificationOn"));
        // The same request that was ignored above must take effect once the pop-up is closed.
        clickBell();
        QVERIFY(!bellShown());
        window->setNotificationIconOn();
        QVERIFY(button("notificationButton")->styleSheet().contains("IMG_NotificationOn"));
        window->resetNotificationIcon();
        QVERIFY(!button("notificationButton")->styleSheet().contains("IMG_NotificationOn"));
    }

    void settingsButtonAsksOnceAndDimsUnderAPopup()
    {
        // Counts over the whole test, so the 2 at the end is the first click plus the one after
        // the reset.
        QSignalSpy settings(window, &FramelessWindow::clickSettingInTitle);
        QTest::mouseClick(button("settingButton"), Qt::LeftButton);
        QTest::mouseClick(button("settingButton"), Qt::LeftButton);
        // The second click finds the button already active and sends nothing; only
        // resetSettingButton() makes it ask again.
        QCOMPARE(settings.count(), 1);
        QVERIFY(window->isSettingActive());
        QVERIFY(button("settingButton")->styleSheet().startsWith("#settingButton {background-color:palette("));
        clickCompany();
        // An open pop-up changes the button's colour but not its active state, so closing the
        // pop-up brings the palette colour back.
        QVERIFY(button("settingButton")->styleSheet().contains("#27292e"));
        clickCompany();
        QVERIFY(button("settingButton")->styleSheet().startsWith("#settingButton {background-color:palette("));
        window->resetSettingButton();
        QVERIFY(!window->isSettingActive());
        QTest::mouseClick(button("settingButton"), Qt::LeftButton);
        QCOMPARE(settings.count(), 2);
    }

    void backAndForwardFollowTheNavigator()
    {
        ZEBNavigator* nav = ZEBNavigator::instance();
        nav->reset();
        QVERIFY(!button("back")->isEnabled());
        QVERIFY(!button("forward")->isEnabled());
        // Two pages give one step back: after Back the current page is ZEBGotoHome with only
        // Forward enabled, and after Forward it is ZEBGotoMoment with Forward disabled again.
        nav->pushPage(new ZEBGotoHome);
        nav->pushPage(new ZEBGotoMoment);
        QVERIFY(button("back")->isEnabled());
        QVERIFY(button("back")->styleSheet().contains("IMG_BackOn@3x.png"));
        QTest::mouseClick(button("back"), Qt::LeftButton);
        QCOMPARE(nav->current()->name(), QStringLiteral("ZEBGotoHome"));
        QVERIFY(!button("back")->isEnabled());
        QVERIFY(button("back")->styleSheet().contains("IMG_BackOff@3x.png"));
        QVERIFY(button("forward")->isEnabled());
        QTest::mouseClick(button("forward"), Qt::LeftButton);
        QCOMPARE(nav->current()->name(), QStringLiteral("ZEBGotoMoment"));
        QVERIFY(!button("forward")->isEnabled());
        // The navigator is shared, so its history is emptied for the tests that follow.
        nav->reset();
    }

    void companyTitle_data()
    {
        QTest::addColumn<QString>("license");
        QTest::addColumn<QString>("shown");
        // Taken from the translator, so the row does not depend on the display language.
        const QString placeholder = ZEBTranslator::instance()->translate(ZEBTranslator::Title, "lbl_company");
        QTest::newRow("known licence") << "LIC-1" << "Cửa hàng KLV";
        QTest::newRow("family") << "" << "Gia đình";
        QTest::newRow("unknown licence") << "LIC-9" << placeholder;
        // The limit lies between these two rows: 35 characters stay whole, while 36 are cut to 32
        // plus three dots, which is 35 again.
        QTest::newRow("35 characters whole") << "LIC-35" << QString(35, 'x');
        QTest::newRow("36 characters cut") << "LIC-36" << QString(32, 'y') + "...";
    }

    void companyTitle()
    {
        QFETCH(QString, license);
        // The list has to be in place before on_change_mode(), which finds the company by its
        // licence. An empty licence is a valid key here and finds the family entry, while LIC-9
        // matches none and gives the placeholder.
        ZEBShellHooks::company()->setCompanies({company("Cửa hàng KLV", "LIC-1"), company("Gia đình", ""),
                                                company(QString(35, 'x'), "LIC-35"),
                                                company(QString(36, 'y'), "LIC-36")});
        window->on_change_mode(QString(), license, 0, 0);
        QTEST(window->company()->name(), "shown");
    }

    void loggedInLayoutConnectsOnce()
    {
        // A second sign-in in the same run applies the layout again.
        window->setConfigFrameless(true);
        window->setConfigFrameless(true);
        ZEBShellHooks::company()->setCompanies({company("Cửa hàng KLV", "LIC-1")});
        // The counter runs on over all tests, so only the difference counts. One connection gives
        // before + 1, a doubled one would give before + 2.
        const int before = popups().company->lookups;
        emit popups().place->sn_changeMode("place-1", "LIC-1", 1, 2);
        QCOMPARE(popups().company->lookups, before + 1);
        QCOMPARE(window->company()->name(), QStringLiteral("Cửa hàng KLV"));

        StyleChanges changes;
        button("back")->installEventFilter(&changes);
        emit ZEBNavigator::instance()->sn_setEnableBack(true);
        // Each run of the connected handler restyles the button once, so a second connection would
        // show as 2.
        QCOMPARE(changes.count, 1);
        button("back")->removeEventFilter(&changes);

        clickCompany();
        QVERIFY(companyShown());
        // Opening has just logged company.reload; with that removed, any entry left afterwards
        // means the pop-up was opened again.
        log().clear();
        emit popups().place->clickItemClose();
        QVERIFY(!companyShown());
        QVERIFY(log().isEmpty()); // closed once, not opened again
    }
};

EKLV_TEST_MAIN(TestTitleBar)
#include "tst_titlebar.moc"
