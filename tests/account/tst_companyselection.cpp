// Company and place selection of the main tab screen against the local service, with the real company
// and place pop-ups and stand-in screens: the first choice from the last view, the place switch through
// the pop-ups on the family or enterprise path, the lost-access and lost-permission roads of any reply,
// and a company chosen on the lost-access page.
#include "EklvTest.h"
#include "FramelessWindow.h"
#include "IZEBPage.h"
#include "TabScreenFixture.h"
#include "ZEBApiUrls.h"
#include "ZEBButton.h"
#include "ZEBComTabItem.h"
#include "ZEBAppHooks.h"
#include "ZEBComVTabBar.h"
#include "ZEBCompanyDialog.h"
#include "ZEBCompanyWidget.h"
#include "ZEBConfigV2.h"
#include "ZEBDialog.h"
#include "ZEBLastView.h"
#include "ZEBNavigator.h"
#include "ZEBPermissionPages.h"
#include "ZEBPermissionWM.h"
#include "ZEBPlaceDialog.h"
#include "ZEBPlaceWidget.h"
#include "ZEBTitleWidgets.h"
#include "ZEBTranslator.h"

#include <QListWidget>
#include <QStackedWidget>
#include <QTimer>

using namespace StandIn;

namespace {
// The leading slash belongs to the path as the service logs and scripts it; requests cut it with
// mid(1), because apiUrl is given the path without it.
const QString kAnyPath = QStringLiteral("/api/v2/sme/camera/list/by-place/");
} // namespace

// The cases work on shared singletons (session, configs, navigator, settings store), so beginCase
// and endCase bracket each of them. A case sets its last view and scripts before openTabScreen,
// since the opening loads the company list and chooses the place from them.
class TestCompanySelection : public QObject, private Shell::TabScreenFixture
{
    Q_OBJECT
private:
    // The qualified call is needed: this helper hides the base's method of the same name and would
    // otherwise call itself. It turns the base's result into a recorded test failure.
    void openTabScreen() { QVERIFY(TabScreenFixture::openTabScreen()); }

    // The place decides whether a view is stored, not the licence, because the family has an empty
    // licence. So ("", "home-1", "view-2") is saved as a family view, while an empty place clears
    // the stored one.
    void useLastView(const QString& license, const QString& placeId, const QString& viewMode)
    {
        if (placeId.isEmpty())
            ZEBSettingsStore::instance()->setString(lastViewKey(), QString());
        else
            lastViewSave(license, placeId, viewMode);
    }

    // Callers use both results without a null check, so call these only after the tab screen has
    // been opened.
    ZEBCompanyDialog* companies() const { return ZEBCompanyDialog::existing(); }
    ZEBPlaceDialog* places() const { return ZEBPlaceDialog::existing(); }

private slots:
    void initTestCase()
    {
        // Stand-in screens; the pop-ups are the real ones.
        QVERIFY(start());
    }

    void init()
    {
        QVERIFY(beginCase());
        // Cases that never call useLastView themselves, such as the refused switch, rely on this
        // and start at the family place home-1.
        useLastView(QString(), QString(), QString());
    }

    void cleanup() { QVERIFY(endCase()); }

    // A last view is written as licence, place, view mode. Rows with an empty title are those
    // where no place can be chosen; firstChoice skips the title and pop-up checks for them.
    void firstChoice_data()
    {
        QTest::addColumn<QStringList>("lastView");
        QTest::addColumn<QByteArray>("scriptedList"); // empty: the scenario's list
        QTest::addColumn<int>("listStatus");
        QTest::addColumn<QString>("license");
        QTest::addColumn<QString>("placeId");
        QTest::addColumn<QString>("viewMode");
        QTest::addColumn<int>("permission");
        QTest::addColumn<bool>("restricted");
        QTest::addColumn<bool>("personal");
        QTest::addColumn<bool>("serialList");
        QTest::addColumn<QString>("home");
        QTest::addColumn<QString>("title");
        const QString family = QString::fromUtf8("Gia đình");
        const QString shop = QString::fromUtf8("Cửa hàng KLV");
        const QByteArray none;
        // Permission 2 belongs to shop-store and 1 to shop-front, so this row and the next also
        // tell which of the two places was really taken.
        QTest::newRow("last view: its company and place")
            << QStringList{"LIC-SHOP", "shop-store", "view-7"} << none << 200 << "LIC-SHOP" << "shop-store"
            << "view-7" << 2 << false << false << false << "home.reload" << shop;
        // Losing the place does not lose the company: LIC-SHOP and view-7 stay, and just the place
        // falls back to the company's first one.
        QTest::newRow("last view: place gone, first place")
            << QStringList{"LIC-SHOP", "gone", "view-7"} << none << 200 << "LIC-SHOP" << "shop-front" << "view-7" << 1
            << false << false << false << "home.reload" << shop;
        QTest::newRow("last view: family") << QStringList{"", "home-1", "view-2"} << none << 200 << "" << "home-1"
                                           << "view-2" << 1 << false << true << false << "home.reload" << family;
        // Here the fallback goes to another company, the family, and the saved view mode is
        // dropped with the old one: view-7 becomes empty.
        QTest::newRow("last view: company without places")
            << QStringList{"LIC-EMPTY", "x", "view-7"} << none << 200 << "" << "home-1" << "" << 1 << false << true
            << false << "home.reload" << family;
        QTest::newRow("last view: company gone") << QStringList{"LIC-GONE", "x", "view-7"} << none << 200 << ""
                                                 << "home-1" << "" << 1 << false << true << false << "home.reload"
                                                 << family;
        QTest::newRow("no last view") << QStringList() << none << 200 << "" << "home-1" << "" << 1 << false << true
                                      << false << "home.reload" << family;
        // A serial-list company is loaded by a different call, home.reloadFull, and has no
        // ordinary place permission, hence -1.
        QTest::newRow("serial-list licence")
            << QStringList{"LIC-SERIAL", "serial-1", ""} << none << 200 << "LIC-SERIAL" << "serial-1" << "" << -1
            << false << false << true << "home.reloadFull" << QString::fromUtf8("Chuỗi KLV");
        // A successful reply without companies must end like the refused one below: no licence, no
        // place, a restricted place state and the failed home.
        QTest::newRow("empty list") << QStringList() << Shell::companyList(QJsonArray()) << 200 << "" << "" << ""
                                    << 0 << true << false << false << "home.failed" << QString();
        QTest::newRow("list refused") << QStringList() << QByteArray("{}") << 500 << "" << "" << "" << 0 << true
                                      << false << false << "home.failed" << QString();
        // Entry 3 is the company without places. With no other company to fall back to, its
        // licence is still set, but the place stays empty and the home fails.
        QTest::newRow("no company has places")
            << QStringList() << Shell::companyList(QJsonArray{Shell::companies().at(3)}) << 200 << "LIC-EMPTY" << ""
            << "" << 0 << true << false << false << "home.failed" << QString();
    }

    void firstChoice()
    {
        QFETCH(QStringList, lastView);
        QFETCH(QByteArray, scriptedList);
        QFETCH(int, listStatus);
        QFETCH(QString, title);
        // value() gives an empty string past the end of the list, so a row with an empty list
        // clears the last view.
        useLastView(lastView.value(0), lastView.value(1), lastView.value(2));
        // The script has to be in place before the tab screen opens, as the opening sends the list
        // request.
        if (!scriptedList.isEmpty())
            h.script(Shell::kListPath, scriptedList, 0, 1, listStatus);
        // No row expects this name, so a matching title below must have been set by this opening
        // and cannot be left over.
        window->company()->setName(QStringLiteral("-"));
        openTabScreen();
        QTEST(ZEBApiSession::instance()->license(), "license");
        QTEST(ZEBConfig::instance()->currentPlaceId(), "placeId");
        QTEST(ZEBConfig::instance()->currentViewModeId(), "viewMode");
        QTEST(int(ZEBConfig::instance()->placePermission()), "permission");
        QTEST(ZEBConfig::instance()->isPlaceRestricted(), "restricted");
        QTEST(ZEBConfigV2::instance()->isPersonal(), "personal");
        QTEST(ZEBConfigV2::instance()->useSerialList(), "serialList");
        QFETCH(QString, home);
        QVERIFY2(log().contains(home), qPrintable(log().join(' ')));
        // The title and the mark in the place pop-up are separate copies of the choice, so both
        // are compared with the configuration.
        if (!title.isEmpty()) {
            QCOMPARE(window->company()->name(), title);
            QCOMPARE(places()->currentPlaceId(), ZEBConfig::instance()->currentPlaceId());
        }
        // The choice and its fallbacks are made from one reply; a second load of the list would
        // show up here.
        QCOMPARE(h.count(Shell::kListPath), 1);
    }

    // Destroys the screen while its list request is under way and checks that the late reply
    // chooses no place and touches no home screen.
    void replyAfterTheTabScreenIsGoneDoesNothing()
    {
        h.script(Shell::kListPath, Shell::companyList(Shell::companies()), 300);
        // The screen is built by hand because openTabScreen returns with the choice already made,
        // as firstChoice relies on, and this case needs the time before that.
        screen = std::make_unique<ZEBComVTabBar>();
        screen->show();
        // Waiting for the request to reach the service makes sure there is a reply to outlive the
        // screen; an earlier reset could end the case without one.
        QTRY_COMPARE(h.count(Shell::kListPath), 1);
        screen.reset();
        // Once no request is live, nothing can arrive any more, so the checks below cannot pass
        // merely by being early.
        QTRY_COMPARE(ZEBApiSession::instance()->liveRequestCount(), 0);
        QVERIFY(ZEBConfig::instance()->currentPlaceId().isEmpty());
        QVERIFY(!homeAnswered());
    }

    // companyRow and placeRow count from 0 in the pop-ups: 1 and 1 is the second company,
    // LIC-SHOP, and its second place, shop-store. The target picks the path: family for an empty
    // licence, enterprise otherwise.
    void placeSwitchThroughThePopups_data()
    {
        QTest::addColumn<QStringList>("lastView");
        QTest::addColumn<int>("companyRow");
        QTest::addColumn<int>("placeRow");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("placeId");
        QTest::addColumn<QString>("license");
        QTest::addColumn<QString>("title");
        QTest::newRow("to an enterprise place") << QStringList() << 1 << 1 << Shell::kEnterpriseSwitchPath
                                                << "shop-store" << "LIC-SHOP" << QString::fromUtf8("Cửa hàng KLV");
        // Starting in the shop makes the family a real change; without a last view the case would
        // already be at home-1.
        QTest::newRow("back to the family place")
            << QStringList{"LIC-SHOP", "shop-front", ""} << 0 << 0 << Shell::kFamilySwitchPath << "home-1" << ""
            << QString::fromUtf8("Gia đình");
        // The licence stays the same here, so this row shows that a change of place alone is
        // enough to send the switch.
        QTest::newRow("another place of the same company")
            << QStringList{"LIC-SHOP", "shop-front", ""} << 1 << 1 << Shell::kEnterpriseSwitchPath << "shop-store"
            << "LIC-SHOP" << QString::fromUtf8("Cửa hàng KLV");
    }

    void placeSwitchThroughThePopups()
    {
        QFETCH(QStringList, lastView);
        QFETCH(int, companyRow);
        QFETCH(int, placeRow);
        QFETCH(QString, path);
        QFETCH(QString, placeId);
        QFETCH(QString, license);
        useLastView(lastView.value(0), lastView.value(1), lastView.value(2));
        openTabScreen();
        // Opening has already logged a home.reload; without this the wait for the reload below
        // would end at once.
        log().clear();
        window->titlePopups()->toggleCompany();
        // The rows are indexed next, so the wait covers their number as well as the pop-up being
        // visible.
        QTRY_VERIFY(companies()->isVisible() && companies()->rows().size() == 4);
        QTest::mouseClick(companies()->rows().at(companyRow), Qt::LeftButton);
        QTRY_VERIFY(places()->isVisible());
        QTest::mouseClick(places()->rows().at(placeRow), Qt::LeftButton);
        // Choosing the place closes both pop-ups within the click, before the service has
        // answered, so no wait is used.
        QVERIFY(!companies()->isVisible());
        QVERIFY(!places()->isVisible());

        // Waiting for the answer also guarantees that calls(path) has an entry for first() to
        // return.
        QTRY_COMPARE(h.answered(path), 1);
        const ZEBFakeLogEntry sent = h.calls(path).first();
        QCOMPARE(sent.bodyJson(), (QJsonObject{{"place_id", placeId}}));
        // The request already carries the licence of the target company, so the session must
        // change its licence before the switch is sent. For the family the header is empty.
        QCOMPARE(sent.header("license"), license);
        // Added up, the two paths allow one call in total, which rules out a second switch on the
        // other path.
        QCOMPARE(h.count(Shell::kFamilySwitchPath) + h.count(Shell::kEnterpriseSwitchPath), 1);
        QTRY_VERIFY(log().contains("home.reload"));
        QCOMPARE(ZEBConfig::instance()->currentPlaceId(), placeId);
        QCOMPARE(ZEBApiSession::instance()->license(), license);
        QCOMPARE(ZEBConfigV2::instance()->isPersonal(), license.isEmpty());
        QTEST(window->company()->name(), "title");
        QCOMPARE(places()->currentPlaceId(), placeId);
        QCOMPARE(companies()->selectedIndex(), companyRow);
        // The history starts again at the screen shown.
        QVERIFY(ZEBNavigator::instance()->backPages().isEmpty());
        QCOMPARE(ZEBNavigator::instance()->current()->name(), QStringLiteral("ZEBGotoHome"));
    }

    // The place kept is the newly chosen one. The case starts at home-1 with an empty licence, and
    // the refusal neither goes back to them nor reloads: the home is told that it failed.
    void refusedSwitchKeepsThePlaceAndFails()
    {
        openTabScreen();
        h.script(Shell::kEnterpriseSwitchPath, "{}", 0, 1, 400);
        log().clear();
        // Emitting the pop-up's signal starts the switch without opening the pop-ups, which are
        // covered by the case above.
        emit places()->clickItem("shop-front", "LIC-SHOP", 1, 2);
        QTRY_VERIFY(log().contains("home.failed"));
        QCOMPARE(ZEBConfig::instance()->currentPlaceId(), QStringLiteral("shop-front"));
        QCOMPARE(ZEBApiSession::instance()->license(), QStringLiteral("LIC-SHOP"));
    }

    // Rejecting the save question must leave the changed grid alone, with no restore, and still
    // let the switch go ahead.
    void switchKeepsAModifiedGridAsItIs()
    {
        openTabScreen();
        Grid grid;
        ZEBConfig::instance()->setCurrentView(&grid);
        // Queued before the emit, so that it can run inside an event loop the dialog starts while
        // it waits for its answer. The inner wait covers the time until the dialog exists.
        QTimer::singleShot(0, this, []() {
            QTRY_VERIFY(ZEBConfig::instance()->saveChangesDialog());
            ZEBConfig::instance()->saveChangesDialog()->rejectButton()->click();
        });
        emit places()->clickItem("shop-front", "LIC-SHOP", 1, 2);
        QVERIFY(!log().contains("grid.restore"));
        QTRY_COMPARE(h.answered(Shell::kEnterpriseSwitchPath), 1);
        // The grid lives on this function's stack, so the configuration must let go of its pointer
        // before the function ends.
        ZEBConfig::instance()->setCurrentView(nullptr);
    }

    // Four tabs with two codes give eight rows. Tab 1 with 1447, for example, is the row "moments
    // 1447" and expects the log entry "moments.access:1447".
    void anyReplyOpensTheLostPage_data()
    {
        QTest::addColumn<int>("tab");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("page");
        // The order must follow the tab indexes, because the same number picks the name here and
        // is compared with currentIndex in the case.
        const QStringList screens{"home", "moments", "manage", "settings"};
        for (int tab = 0; tab < 4; ++tab) {
            for (int code : {1445, 1447})
                QTest::newRow(qPrintable(QStringLiteral("%1 %2").arg(screens.at(tab)).arg(code)))
                    << tab << code << QStringLiteral("%1.access:%2").arg(screens.at(tab)).arg(code);
        }
    }

    void anyReplyOpensTheLostPage()
    {
        QFETCH(int, tab);
        QFETCH(int, code);
        openTabScreen();
        // Home is tab 0 and already open. The settings are opened by the name of the screen's
        // method, the other two by a click on their tab.
        if (tab == 3)
            QVERIFY(QMetaObject::invokeMethod(screen.get(), "openSettings"));
        else if (tab > 0)
            QTest::mouseClick(tab == 1 ? screen->momentTab() : screen->managementTab(), Qt::LeftButton);
        log().clear();
        h.script(kAnyPath, QStringLiteral(R"({"code_status":%1,"result":false})").arg(code).toUtf8());
        bool delivered = false;
        // The request is sent by the test and not by a screen, which shows that the codes are
        // caught for replies in general.
        ZEBRequest* call = ZEBApiSession::instance()->postMap(apiUrl(kAnyPath.mid(1)), {});
        // Connecting after the send is in time, because the reply arrives through the event loop.
        // The flag must stay false: a lost-access reply is taken before it reaches the caller.
        connect(call, &ZEBRequest::sendSignal, this, [&delivered]() { delivered = true; });
        QFETCH(QString, page);
        QTRY_VERIFY2(log().contains(page), qPrintable(log().join(' ')));
        QVERIFY(!delivered);
        // The page opens over the tab in use without moving to another one, and errorIndex
        // remembers which tab that was.
        QCOMPARE(screen->currentIndex(), tab);
        QCOMPARE(screen->errorIndex(), tab);
        // The home must load again later even when the loss was noticed on another tab, since its
        // place is no longer valid.
        QVERIFY(screen->homeScreen()->needReload());
        // 1447 stands for the loss of the place and 1445 for that of the company, so the place
        // flag is set for the first alone.
        QCOMPARE(ZEBConfig::instance()->isPermissionPlace(), code == 1447);
        QVERIFY(ZEBNavigator::instance()->backPages().isEmpty());
    }

    // The first 1447 shows the lost-place page. A second one makes the screen load the company
    // list again, and what that list holds decides the page that follows.
    void secondPlaceLossReloadsTheCompany()
    {
        openTabScreen();
        // Opening the tab screen has already asked for the list, so the later counts are taken
        // from here.
        const int lists = h.count(Shell::kListPath);
        // The two answers scripted here serve the two requests sent below.
        h.script(kAnyPath, R"({"code_status":1447})", 0, 2);
        ZEBApiSession::instance()->postMap(apiUrl(kAnyPath.mid(1)), {});
        QTRY_COMPARE(log().count("home.access:1447"), 1);
        // The first loss's bell check has its answer before the list changes.
        QTRY_COMPARE(h.answered(Shell::kListPath), lists + 1);
        // The current company is gone by the second loss: the lost-access page follows.
        h.script(Shell::kListPath, Shell::companyList(QJsonArray{Shell::companies().at(1)}), 0, 2);
        ZEBApiSession::instance()->postMap(apiUrl(kAnyPath.mid(1)), {});
        // The case runs in the family company, and the new list holds just the company at index 1.
        // The second place loss therefore turns into a company loss, 1445, and no second 1447 is
        // logged.
        QTRY_VERIFY(log().contains("home.access:1445"));
        QCOMPARE(log().count("home.access:1447"), 1);
        // Two bell checks and one reload of the current company.
        QTRY_COMPARE(h.answered(Shell::kListPath), lists + 3);
    }

    // The rows count companies in the full list. The page offers the first one on its main button
    // and the others in its list.
    void companyChosenOnTheLostAccessPage_data()
    {
        QTest::addColumn<bool>("noneLeft");
        QTest::addColumn<int>("row"); // -1: the page's main button
        QTest::addColumn<QString>("license");
        QTest::addColumn<QString>("placeId");
        QTest::addColumn<QString>("home");
        QTest::addColumn<QString>("title");
        QTest::newRow("main button: the first company")
            << false << -1 << "" << "home-1" << "home.reload" << QString::fromUtf8("Gia đình");
        QTest::newRow("a company of the list") << false << 2 << "LIC-SERIAL" << "serial-1" << "home.reloadFull"
                                               << QString::fromUtf8("Chuỗi KLV");
        // Choosing such a company by hand does not fall back to the family as the first choice
        // does: its licence and title are taken, the place stays empty and the home fails.
        QTest::newRow("a company without places")
            << false << 3 << "LIC-EMPTY" << "" << "home.failed" << QString::fromUtf8("Công ty trống");
        // With nothing to choose, the title goes back to the translated general word for a
        // company.
        QTest::newRow("no company left") << true << -1 << "" << "" << "home.failed"
                                         << ZEBTranslator::instance()->translate(ZEBTranslator::Title, "lbl_company");
    }

    void companyChosenOnTheLostAccessPage()
    {
        QFETCH(bool, noneLeft);
        QFETCH(int, row);
        // Starting in the shop makes each expected result, the family included, differ from the
        // state before the click.
        useLastView("LIC-SHOP", "shop-front", "");
        openTabScreen();
        // Scripted after the opening, which still needs its companies, and before the page is
        // created, so that the page finds none.
        if (noneLeft)
            h.script(Shell::kListPath, Shell::companyList(QJsonArray()));
        std::unique_ptr<QWidget> page(ZEBPermissionPages::create(1445, screen->homeScreen()));
        auto* lost = qobject_cast<ZEBPermissionWM*>(page.get());
        QVERIFY(lost);
        page->resize(1000, 900);
        page->show();
        QTRY_VERIFY(lost->isBuilt());
        log().clear();
        // The list starts with the second company, so a row is one too high for it: row 2 is item
        // 1, LIC-SERIAL, and row 3 is item 2, LIC-EMPTY.
        if (row < 0) {
            QTest::mouseClick(lost->button(), Qt::LeftButton);
        } else {
            QListWidget* list = lost->companyList();
            QTest::mouseClick(list->itemWidget(list->item(row - 1)), Qt::LeftButton);
        }
        QFETCH(QString, home);
        // There is no wait here: the choice uses the list the page has loaded and is finished when
        // the click returns.
        QVERIFY2(log().contains(home), qPrintable(log().join(' ')));
        QTEST(ZEBApiSession::instance()->license(), "license");
        QTEST(ZEBConfig::instance()->currentPlaceId(), "placeId");
        QTEST(window->company()->name(), "title");
        // The company pop-up must hold the same list as the page, so it is empty when no company
        // is left.
        QCOMPARE(companies()->companies().size(), noneLeft ? 0 : 4);
        QCOMPARE(screen->currentIndex(), 0);
    }

    // The calls column is the whole log in order. The case runs at home-1 of the family with CAM-1
    // and CAM-2 in the grid; enlarged names the camera shown alone, if there is one.
    void permissionMessages_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QJsonObject>("item");
        QTest::addColumn<QString>("enlarged");
        QTest::addColumn<QStringList>("calls");
        QTest::newRow("current place") << "place_permission_denied" << QJsonObject{{"place_id", "home-1"}} << "CAM-1"
                                       << QStringList{"home.leaveSingleLive", "home.access:1447"};
        // A loss elsewhere changes nothing on the screen, so the enlarged camera stays and the log
        // remains empty.
        QTest::newRow("another place") << "place_permission_denied" << QJsonObject{{"place_id", "shop-front"}}
                                       << "CAM-1" << QStringList();
        QTest::newRow("current company")
            << "company_permission_denied" << QJsonObject{{"company_id", "company-family"}} << ""
            << QStringList{"home.access:1445"};
        // CAM-9 is not in the grid, so it is just removed, and the enlarged CAM-1 is left as it
        // is.
        QTest::newRow("a camera of the side bar only")
            << "camera_permission_denied" << QJsonObject{{"camera_list", QJsonArray{"CAM-9"}}} << "CAM-1"
            << QStringList{"home.removeCamera:CAM-9"};
        // The enlarged CAM-2 is among the lost cameras, so single view is left first. CAM-9 is
        // then removed, and CAM-2, being in the grid, opens the lost-place page. CAM-3 comes after
        // it and gets no call of its own.
        QTest::newRow("a camera of the grid")
            << "camera_permission_denied" << QJsonObject{{"camera_list", QJsonArray{"CAM-9", "CAM-2", "CAM-3"}}}
            << "CAM-2" << QStringList{"home.leaveSingleLive", "home.removeCamera:CAM-9", "home.access:1447"};
    }

    void permissionMessages()
    {
        QFETCH(QString, type);
        QFETCH(QJsonObject, item);
        QFETCH(QString, enlarged);
        openTabScreen();
        Grid grid;
        grid.cameras = QStringList{"CAM-1", "CAM-2"};
        ZEBConfig::instance()->setCurrentView(&grid);
        qobject_cast<Home*>(screen->homeScreen())->enlarged = enlarged;
        log().clear();
        emit window->sn_permission_denied(QJsonObject{{"type", type}, {"result", true}, {"data", QJsonArray{item}}});
        // The message is handled within the emit, so the log is complete here, and an extra or
        // misplaced call fails the comparison.
        QTEST(log(), "calls");
        // A grid that has lost one of its cameras must not be saved.
        if (log().contains("home.access:1447") && type == "camera_permission_denied")
            QVERIFY(!grid.saveButton()->isEnabled());
        // As above, the pointer to the local grid has to be cleared before the grid is destroyed.
        ZEBConfig::instance()->setCurrentView(nullptr);
    }
};

EKLV_TEST_MAIN(TestCompanySelection)
#include "tst_companyselection.moc"
