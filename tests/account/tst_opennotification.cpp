// Opening a notification from a push toast or a row of the bell list, with the real company and place
// pop-ups and stand-in screens, against the local service: the company or place switch it asks for,
// then Moments or the inbox; the bell's unread state; the toast's company check.
#include "EklvTest.h"
#include "FramelessWindow.h"
#include "IZEBPage.h"
#include "TabScreenFixture.h"
#include "ZEBComTabItem.h"
#include "ZEBComVTabBar.h"
#include "ZEBCompanyDialog.h"
#include "ZEBConfigV2.h"
#include "ZEBDialog.h"
#include "ZEBLastView.h"
#include "ZEBNavigator.h"
#include "ZEBNotificationDialog.h"
#include "ZEBNotificationEvents.h"
#include "ZEBNotificationSystem.h"
#include "ZEBPlaceDialog.h"
#include "ZEBResPayLoad.h"
#include "ZEBTitleWidgets.h"

#include <QSignalSpy>
#include <QTimer>

using namespace StandIn;

namespace {
// The unread count and the read marks each have two paths, one with sme and one without.
// unreadAsked() and readMarks() add the two up, so a case need not know which one the current
// company uses.
const QString kUnreadPath = QStringLiteral("/api/v2/sme/inbox/notification/unread/");
const QString kFamilyUnreadPath = QStringLiteral("/api/v2/inbox/notification/unread/");
const QString kUpdatePath = QStringLiteral("/api/v2/sme/inbox/notification/update/");
const QString kFamilyUpdatePath = QStringLiteral("/api/v2/inbox/notification/update/");
// The type decides where an opened notification leads: this one to the Moments screen at the
// attachment's camera, kServiceNotice to its letter in Settings.
constexpr int kCameraEvent = 1010;
constexpr int kServiceNotice = 1050;

QByteArray unreadReply(int count)
{
    return SignIn::envelope(true, QJsonArray{QJsonObject{{"num_unread", count}}});
}
} // namespace

class TestOpenNotification : public QObject, private Shell::TabScreenFixture
{
    Q_OBJECT
private:
    // The tab screen on the shop's second place (Home), after its first load and bell check.
    void openTabScreen()
    {
        // The saved view has to be written before the screen opens, because it makes the start
        // land on shop-store instead of the company's first place. The expectations in open_data()
        // are counted from there.
        lastViewSave(QStringLiteral("LIC-SHOP"), QStringLiteral("shop-store"), QStringLiteral("view-3"));
        QVERIFY(TabScreenFixture::openTabScreen());
        // Waits for the first unread count. Cases that ask again rely on it and expect the next
        // answer to be number 2.
        QTRY_COMPARE(h.answered(kUnreadPath), 1);
        QCOMPARE(ZEBConfig::instance()->currentPlaceId(), QStringLiteral("shop-store"));
    }

    int unreadAsked() const { return h.count(kUnreadPath) + h.count(kFamilyUnreadPath); }
    QList<ZEBFakeLogEntry> readMarks() const { return h.calls(kUpdatePath) + h.calls(kFamilyUpdatePath); }

    // Fills both the camera serial and the letter id whatever the type, so the log shows which of
    // them the code chose. The payload's own id, such as push-n-1, differs from the attachment's
    // n-1, so a mix-up of the two would show in the read mark.
    static ZEBResPayLoad push(const QString& notifyId, int type, const QString& companyId, const QString& placeId)
    {
        ZEBResPayLoad payload;
        payload.id = QStringLiteral("push-") + notifyId;
        payload.type = type;
        payload.notification.title = QStringLiteral("Motion");
        payload.serializer.attachment.notifyId = notifyId;
        payload.serializer.attachment.companyId = companyId;
        payload.serializer.attachment.placeId = placeId;
        payload.serializer.attachment.cameraSerial = QStringLiteral("CAM-7");
        payload.serializer.attachment.letterId = QStringLiteral("L-7");
        return payload;
    }

    // Carries the same serial and letter as push(), so one expected log entry serves for both ways
    // of opening. Its status is 1, while the unread notification made in initTestCase() has 0.
    static ZEBResNotification row(int type, const QString& companyId, const QString& placeId)
    {
        ZEBResNotification notification;
        notification.id = QStringLiteral("row-1");
        notification.status = 1;
        notification.notificationType = type;
        notification.attachField.companyId = companyId;
        notification.attachField.placeId = placeId;
        notification.attachField.cameraSerial = QStringLiteral("CAM-7");
        notification.attachField.letterId = QStringLiteral("L-7");
        return notification;
    }

    // A click on a push toast showing the payload.
    void clickToast(const ZEBResPayLoad& payload)
    {
        ZEBNotificationSystem* toast = ZEBNotificationSystem::instance();
        toast->showPushNotification(payload, 100);
        QTest::mouseClick(toast, Qt::LeftButton, {}, QPoint(300, 20));
    }

private slots:
    // The id n-1 is the one the cases pass to push(). Opening such a toast therefore marks this
    // very notification read, which unreadCountFollowsReadMarks() needs for its count to drop to
    // zero.
    void initTestCase()
    {
        // One unread notification of the user: the bell lights after the first choice.
        const QJsonArray notifications{QJsonObject{{"id", "n-1"}, {"phone", Shell::kPhone}, {"type", kCameraEvent},
                                                   {"title", "Motion"}, {"status", 0}}};
        QVERIFY(start(notifications));
        ZEBNotificationSystem::setTimings(10, 5, 5);
    }

    void init() { QVERIFY(beginCase()); }

    void cleanup() { QVERIFY(endCase()); }

    // Twelve cases, run once from a toast and once from a row, make 24 data rows. The start is
    // LIC-SHOP at shop-store for each of them, and the expected values describe the state after
    // opening.
    void open_data()
    {
        QTest::addColumn<bool>("fromToast");
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("companyId");
        QTest::addColumn<QString>("placeId");
        // Screens are given by their index: 0 Home, 1 Moments, 2 Management, 3 Settings.
        QTest::addColumn<int>("startScreen");
        QTest::addColumn<QString>("license");
        QTest::addColumn<QString>("currentPlace");
        QTest::addColumn<int>("permission");
        QTest::addColumn<int>("screenShown");
        QTest::addColumn<QString>("delivered");
        QTest::addColumn<QString>("title");
        QTest::addColumn<bool>("companyChanged");
        const QString shop = QString::fromUtf8("Cửa hàng KLV");
        const QString moments = QStringLiteral("moments.open:CAM-7");
        // Holds the columns that do not depend on the way in, so that each case is written once
        // and the loop below adds the toast or row column.
        struct Case
        {
            const char* name;
            int type;
            QString companyId;
            QString placeId;
            int startScreen;
            QString license;
            QString place;
            int permission;
            int shown;
            QString delivered;
            QString title;
            bool changed;
        };
        // A camera event goes to the place it names, or to the company's first place if that one
        // is gone. A notice of the current company leaves the place alone: the row naming
        // shop-front stays at shop-store. A company that cannot be found leads to the family
        // company, with an empty license and home-1. The company id ZAV keeps both company and
        // place, even where the row names home-1.
        const QList<Case> cases{
            {"camera event, same company and place", kCameraEvent, "company-shop", "shop-store", 0, "LIC-SHOP",
             "shop-store", 2, 1, moments, shop, false},
            {"camera event, other place", kCameraEvent, "company-shop", "shop-front", 0, "LIC-SHOP", "shop-front", 1, 1,
             moments, shop, false},
            {"camera event, place gone: the first place", kCameraEvent, "company-shop", "gone", 2, "LIC-SHOP",
             "shop-front", 1, 1, moments, shop, false},
            {"camera event, other company", kCameraEvent, "company-serial", "serial-1", 0, "LIC-SERIAL", "serial-1", -1,
             1, moments, QString::fromUtf8("Chuỗi KLV"), true},
            {"camera event, company no longer available", kCameraEvent, "company-gone", "x", 0, "", "home-1", 1, 1,
             moments, QString::fromUtf8("Gia đình"), true},
            {"camera event, own toast", kCameraEvent, "ZAV", "home-1", 0, "LIC-SHOP", "shop-store", 2, 1, moments, shop,
             false},
            {"camera event while on Moments", kCameraEvent, "company-shop", "shop-store", 1, "LIC-SHOP", "shop-store", 2,
             1, moments, shop, false},
            {"notice, same company", kServiceNotice, "company-shop", "shop-front", 0, "LIC-SHOP", "shop-store", 2, 3,
             "settings.letter:L-7:company-shop", shop, false},
            {"notice, other company: its first place", kServiceNotice, "company-family", "", 1, "", "home-1", 1, 3,
             "settings.letter:L-7:company-family", QString::fromUtf8("Gia đình"), true},
            {"notice, other company without places", kServiceNotice, "company-empty", "", 0, "LIC-EMPTY", "", 0, 3,
             "settings.letter:L-7:company-empty", QString::fromUtf8("Công ty trống"), true},
            {"notice, own toast", kServiceNotice, "ZAV", "", 2, "LIC-SHOP", "shop-store", 2, 3,
             "settings.letter:L-7:ZAV", shop, false},
            {"notice while on Settings", kServiceNotice, "company-shop", "", 3, "LIC-SHOP", "shop-store", 2, 3,
             "settings.letter:L-7:company-shop", shop, false},
        };
        for (bool toast : {true, false}) {
            for (const Case& c : cases) {
                QTest::newRow(qPrintable(QStringLiteral("%1, %2").arg(toast ? "toast" : "row", c.name)))
                    << toast << c.type << c.companyId << c.placeId << c.startScreen << c.license << c.place
                    << c.permission << c.shown << c.delivered << c.title << c.changed;
            }
        }
    }

    // Runs in three steps: reach the start screen with the bell pop-up open, open the
    // notification, then compare the whole state. Columns not fetched here, such as license and
    // title, are read by name in QTEST.
    void open()
    {
        QFETCH(bool, fromToast);
        QFETCH(int, type);
        QFETCH(QString, companyId);
        QFETCH(QString, placeId);
        QFETCH(int, startScreen);
        QFETCH(QString, currentPlace);
        QFETCH(int, screenShown);
        QFETCH(QString, delivered);
        QFETCH(bool, companyChanged);
        openTabScreen();
        // Settings is opened through the window's own call, while Moments and Management are
        // reached by a click on their tabs. Index 0 needs nothing, since the screen starts on
        // Home.
        if (startScreen == ZEBComVTabBar::SettingsIndex)
            window->callSettingButton_clicked();
        else if (startScreen > 0)
            QTest::mouseClick(startScreen == 1 ? screen->momentTab() : screen->managementTab(), Qt::LeftButton);
        QCOMPARE(screen->currentIndex(), startScreen);
        // The bell pop-up is open: opening closes it.
        window->titlePopups()->toggleBell();
        QVERIFY(window->titlePopups()->isNotificationOpen());
        // Both counts are taken, and the log is cleared, after the start screen and the pop-up
        // have been set up. What that setup asked or logged must not be counted as a result of the
        // opening.
        const int unread = unreadAsked();
        const int lists = h.count(Shell::kListPath);
        log().clear();

        if (fromToast)
            clickToast(push(QStringLiteral("n-1"), type, companyId, placeId));
        else
            emit ZEBNotificationDialog::getInstance()->clickNotificationToWidget(row(type, companyId, placeId));

        // The opening may first have to wait for a company list, so the delivery is polled for. It
        // comes late in the opening, after the switch of company and place, so most checks below
        // compare at once.
        QTRY_VERIFY2(log().contains(delivered), qPrintable(log().join(' ')));
        QTEST(ZEBApiSession::instance()->license(), "license");
        QCOMPARE(ZEBConfig::instance()->currentPlaceId(), currentPlace);
        QTEST(int(ZEBConfig::instance()->placePermission()), "permission");
        // A company without places leaves the current place empty, and that alone makes the place
        // restricted. The company-empty case covers it.
        QCOMPARE(ZEBConfig::instance()->isPlaceRestricted(), currentPlace.isEmpty());
        QCOMPARE(ZEBConfigV2::instance()->isPersonal(), ZEBApiSession::instance()->license().isEmpty());
        QCOMPARE(ZEBConfigV2::instance()->useSerialList(), ZEBApiSession::instance()->license() == "LIC-SERIAL");
        QCOMPARE(screen->currentIndex(), screenShown);
        QTEST(window->company()->name(), "title");
        // The pop-up keeps a current place of its own; it has to agree with the configuration, or
        // the list would mark the wrong place.
        QCOMPARE(ZEBPlaceDialog::existing()->currentPlaceId(), currentPlace);
        QVERIFY(!window->titlePopups()->isNotificationOpen());
        const QString page = screenShown == 1 ? QStringLiteral("ZEBGotoMoment") : QStringLiteral("ZEBGotoSetting");
        QCOMPARE(ZEBNavigator::instance()->current()->name(), page);
        if (screenShown == ZEBComVTabBar::MomentsIndex) {
            QCOMPARE(screen->momentTab()->state(), int(ZEBComTabItem::Selected));
            // A load logged before the opening is allowed. What counts below is the last load,
            // which has to come after the delivery so that the cameras are loaded for the opened
            // day.
            QVERIFY(log().contains("moments.load"));
            QVERIFY(log().contains("home.play:0"));
            // The day opened before the cameras load.
            QVERIFY(log().indexOf(delivered) < log().lastIndexOf("moments.load"));
            // Moments is reset only when it was already the current screen; coming from another
            // screen it is just shown and loaded.
            QCOMPARE(log().contains("moments.reset"), startScreen == ZEBComVTabBar::MomentsIndex);
        } else {
            QCOMPARE(screen->momentTab()->state(), int(ZEBComTabItem::Normal));
            QVERIFY(window->isSettingActive());
        }
        if (startScreen == ZEBComVTabBar::ManagementIndex)
            QVERIFY(log().contains("manage.reset"));
        // Another place starts the history again; Home reloads for another place or company.
        const bool placeChanged = !currentPlace.isEmpty() && currentPlace != QLatin1String("shop-store");
        // An empty place does not count as a changed one. For company-empty placeChanged is false,
        // so the history is kept, yet Home still has to reload because the company changed.
        QCOMPARE(ZEBNavigator::instance()->backPages().isEmpty(), placeChanged);
        QCOMPARE(screen->homeScreen()->needReload(), placeChanged || companyChanged);

        // A push is reported read by its id; a row was reported by the list.
        QTRY_COMPARE(readMarks().size(), fromToast ? 1 : 0);
        // The mark names the attachment's n-1, not the payload's push-n-1, and is sent once.
        if (fromToast)
            QCOMPARE(readMarks().first().bodyJson(), (QJsonObject{{"notify_ids", QJsonArray{"n-1"}}}));
        // Only another company asks the unread count again.
        QTRY_COMPARE(unreadAsked(), unread + (companyChanged ? 1 : 0));
        // The comparison above can succeed while another request is still to come. Waiting until
        // none is live and comparing once more catches a count asked too often.
        QTRY_COMPARE(ZEBApiSession::instance()->liveRequestCount(), 0);
        QCOMPARE(unreadAsked(), unread + (companyChanged ? 1 : 0));
        // The toast's company check asks the list again only for a company it does not know.
        const bool known = companyId == ZEBNotificationEvents::kOwnToastCompany
                           || ZEBCompanyDialog::existing()->hasCompany(companyId);
        // For company-gone this means one more list request from a toast and none from a row. ZAV
        // counts as known although it is no company of the list.
        QCOMPARE(h.count(Shell::kListPath), lists + (fromToast && !known ? 1 : 0));
    }

    void declinedQuestionKeepsTheScreen_data()
    {
        QTest::addColumn<int>("type");
        QTest::newRow("camera event") << kCameraEvent;
        QTest::newRow("notice") << kServiceNotice;
    }

    void declinedQuestionKeepsTheScreen()
    {
        QFETCH(int, type);
        openTabScreen();
        Grid grid;
        ZEBConfig::instance()->setCurrentView(&grid);
        const int unread = unreadAsked();
        log().clear();
        // The question ends without an answer (an API error closed it): nothing opens.
        QTimer::singleShot(0, this, []() {
            // The emit below returns only after the question has ended, so the answer has to come
            // from a timer started before it. The timer fires while the question waits, and the
            // polling covers the time until the dialog exists.
            QTRY_VERIFY(ZEBConfig::instance()->saveChangesDialog());
            ZEBConfig::instance()->saveChangesDialog()->done(ZEBConfig::kClosedByApiError);
        });
        emit ZEBNotificationDialog::getInstance()->clickNotificationToWidget(row(type, "company-serial", "serial-1"));
        QCOMPARE(screen->currentIndex(), int(ZEBComVTabBar::HomeIndex));
        QCOMPARE(screen->momentTab()->state(), int(ZEBComTabItem::Normal));
        QVERIFY2(!log().contains("moments.open:CAM-7") && !log().contains("settings.letter:L-7:company-serial"),
                 qPrintable(log().join(' ')));
        QVERIFY(!window->isSettingActive());
        QCOMPARE(ZEBNavigator::instance()->current()->name(), QStringLiteral("ZEBGotoHome"));
        // The switch to the notification's company was made before the question.
        QCOMPARE(ZEBApiSession::instance()->license(), QStringLiteral("LIC-SERIAL"));
        QTRY_COMPARE(ZEBApiSession::instance()->liveRequestCount(), 0);
        // In open() a switch to another company asks the unread count once more. Here the company
        // has changed too, but the opening stopped at the question, so the number must stay as it
        // was.
        QCOMPARE(unreadAsked(), unread);
    }

    // The bell lights for a count above zero in a successful reply. The refused row and the server
    // error row both carry a count of 3, so they show that the number alone is not enough.
    void unreadCount_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("on");
        QTest::newRow("one unread") << unreadReply(1) << 200 << true;
        QTest::newRow("many unread") << unreadReply(12) << 200 << true;
        QTest::newRow("none unread") << unreadReply(0) << 200 << false;
        QTest::newRow("refused") << SignIn::envelope(false, QJsonArray{QJsonObject{{"num_unread", 3}}}) << 200 << false;
        QTest::newRow("no data") << SignIn::envelope(true, QJsonArray()) << 200 << false;
        QTest::newRow("server error") << unreadReply(3) << 500 << false;
    }

    void unreadCount()
    {
        QFETCH(QByteArray, reply);
        QFETCH(int, status);
        QFETCH(bool, on);
        // The service counts the scenario's unread notification after the first choice.
        openTabScreen();
        // The bell has to be lit before the new reply comes. Otherwise the rows that expect it off
        // would pass without the reply having changed anything.
        QTRY_VERIFY(bellOn());
        // A new place asks again; its answer decides.
        h.script(kUnreadPath, reply, 0, 1, status);
        emit ZEBPlaceDialog::existing()->clickItem("shop-front", "LIC-SHOP", 1, 2);
        // The first answer belongs to openTabScreen(), so the scripted reply is the second.
        QTRY_COMPARE(h.answered(kUnreadPath), 2);
        QTRY_COMPARE(bellOn(), on);
    }

    void unreadCountFollowsReadMarks()
    {
        openTabScreen();
        QTRY_VERIFY(bellOn());
        // Opened from a toast of another company: reported read, and the bell asks again.
        clickToast(push(QStringLiteral("n-1"), kCameraEvent, "company-serial", "serial-1"));
        // The mark must have been answered before the last count is asked, or that count could
        // still include n-1.
        QTRY_COMPARE(h.answered(kUpdatePath), 1);
        // This count is asked by the company switch and may overlap with the mark, so the bell is
        // not checked after it. The third one, asked on purpose, settles the state.
        QTRY_COMPARE(h.answered(kUnreadPath), 2);
        // The count asked after the mark has been recorded is zero.
        screen->notificationEvents()->requestUnreadCount();
        QTRY_COMPARE(h.answered(kUnreadPath), 3);
        QTRY_VERIFY(!bellOn());
    }

    void bellStaysNormalWhileItsListIsOpen()
    {
        openTabScreen();
        // Turns the bell off first, so that a lit bell at the end could only come from the count
        // asked while the list is open.
        window->resetNotificationIcon();
        window->titlePopups()->toggleBell();
        screen->notificationEvents()->requestUnreadCount();
        QTRY_COMPARE(h.answered(kUnreadPath), 2);
        // The service has answered, but the reply may still be on its way through the application.
        // The bell is checked once no request is live, since an early look would find it off in
        // any case.
        QTRY_COMPARE(ZEBApiSession::instance()->liveRequestCount(), 0);
        QVERIFY(!bellOn());
        // Closes the pop-up again, so that it does not stay open past the end of this case.
        window->titlePopups()->toggleBell();
    }

    void toastCompanyCheck_data()
    {
        QTest::addColumn<QString>("companyId");
        QTest::addColumn<QByteArray>("list"); // empty: no list is asked
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("license");
        QTest::addColumn<int>("companies");
        // The four companies of the fixture plus company-new make five. The last column tells
        // whether the fetched list was kept: 5 if it was, 4 if it was refused or never asked for.
        QJsonArray grown = Shell::companies();
        grown.append(Shell::company("company-new", "New", "LIC-NEW", 2,
                                    QJsonArray{Shell::place("new-1", "Main", 1)}));
        QTest::newRow("cached") << "company-serial" << QByteArray() << 0 << "LIC-SERIAL" << 4;
        QTest::newRow("cached family") << "company-family" << QByteArray() << 0 << "" << 4;
        QTest::newRow("no company") << "" << QByteArray() << 0 << "" << 4;
        QTest::newRow("new: the list is kept") << "company-new" << Shell::companyList(grown) << 200 << "LIC-NEW" << 5;
        // With the list refused, company-new stays unknown. The event still opens, in the family
        // company with its empty license, just as in the row with an empty company id.
        QTest::newRow("new, list refused: opened anyway")
            << "company-new" << QByteArray("{}") << 500 << "" << 4;
    }

    void toastCompanyCheck()
    {
        QFETCH(QString, companyId);
        QFETCH(QByteArray, list);
        QFETCH(int, status);
        openTabScreen();
        const int lists = h.count(Shell::kListPath);
        // A reply is scripted only for rows that ask for the list; in the others it would lie
        // unused, as the company check sends no request.
        if (!list.isEmpty())
            h.script(Shell::kListPath, list, 0, 1, status);
        QSignalSpy clicks(ZEBNotificationSystem::instance(), &ZEBNotificationSystem::clickNotificationToWidget);
        log().clear();
        clickToast(push(QStringLiteral("n-1"), kCameraEvent, companyId, QString()));
        // For an unknown company the toast passes the click on only after its list request has
        // ended, successful or not, so the signal is waited for. One click must give one signal,
        // carrying the payload that was shown.
        QTRY_COMPARE(clicks.size(), 1);
        QCOMPARE(clicks.first().first().value<ZEBResPayLoad>().id, QStringLiteral("push-n-1"));
        QTRY_VERIFY(log().contains("moments.open:CAM-7"));
        // Compared after the event has opened, so a second list request made on the way there
        // would be counted too.
        QCOMPARE(h.count(Shell::kListPath), lists + (list.isEmpty() ? 0 : 1));
        QTEST(ZEBApiSession::instance()->license(), "license");
        QTEST(ZEBCompanyDialog::existing()->companies().size(), "companies");
    }
};

EKLV_TEST_MAIN(TestOpenNotification)
#include "tst_opennotification.moc"
