// What a pushed notification does at the main window, by type and layout.
#include "EklvTest.h"
#include "FramelessWindow.h"
#include "ZEBConfig.h"
#include "ZEBDialog.h"
#include "ZEBNotificationSystem.h"
#include "ZEBPageView.h"
#include "ZEBResPayLoad.h"
#include "ZEBSocketV2.h"

#include <QApplication>
#include <QSignalSpy>
#include <QToolButton>

// Feeds notifications straight into the main window and in-app notices into the socket object's
// signal, then reads the effects from the shared toast, configuration and bell. No live connection
// is needed. Those objects keep their state between rows, so push() clears it before each payload.
class TestPushEvents : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // Closing dialogs during the tests must not end the application.
        qApp->setQuitOnLastWindowClosed(false);
        // Nothing leaves the machine: the socket details go to a closed local port.
        qputenv("EKLV_BASE_URL", "http://127.0.0.1:9/");
        // Comes after the address is set, so nothing the window starts can use another one.
        m_window = FramelessWindow::instance();
        m_window->setPageView(ZEBPageView::instance());
        m_window->show();
    }

    // The three results are independent: a toast, a reload of the home page, and the company list
    // marked stale.
    void push_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<bool>("loggedIn");
        QTest::addColumn<QString>("placeId");
        QTest::addColumn<bool>("toast");
        QTest::addColumn<bool>("reload");
        QTest::addColumn<bool>("stale");
        // Toast and bell: the groups 101, 102, 105 and 107; home reload: 102, 1021 and 1023 of this place.
        QTest::newRow("101") << 101 << true << "p1" << true << false << false;
        QTest::newRow("102, this place") << 102 << true << "p1" << true << true << true;
        // The list goes stale whichever place the message names; only the reload depends on the
        // current place.
        QTest::newRow("102, another place") << 102 << true << "p2" << true << false << true;
        // A longer code counts with the group it begins with: 1021 and 1023 show a toast like 102,
        // and 1050 like 105. 103 and 201 belong to none of the groups.
        QTest::newRow("1021, this place") << 1021 << true << "p1" << true << true << true;
        QTest::newRow("1021, another place") << 1021 << true << "p2" << true << false << true;
        QTest::newRow("1023") << 1023 << true << "p1" << true << true << true;
        QTest::newRow("1050") << 1050 << true << "p1" << true << false << false;
        QTest::newRow("107") << 107 << true << "p1" << true << false << false;
        QTest::newRow("103") << 103 << true << "p1" << false << false << false;
        QTest::newRow("201") << 201 << true << "p1" << false << false << false;
        // Without a login the toast and the bell are held back, but the reload and the stale mark
        // still happen.
        QTest::newRow("102 on the login page") << 102 << false << "p1" << false << true << true;
        QTest::newRow("101 on the login page") << 101 << false << "p1" << false << false << false;
    }

    void push()
    {
        QFETCH(int, type);
        QFETCH(bool, loggedIn);
        QFETCH(QString, placeId);
        QFETCH(bool, toast);
        QFETCH(bool, reload);
        QFETCH(bool, stale);
        // The layout is switched only when the row needs the other one, so neighbouring rows share
        // it.
        if (m_window->isLoggedInLayout() != loggedIn)
            m_window->setConfigFrameless(loggedIn);
        // Turns off a bell that an earlier row may have lit.
        m_window->resetNotificationIcon();
        ZEBNotificationSystem* toasts = ZEBNotificationSystem::instance();
        // Showing a plain notice makes isPush() false again, so a true below can only come from
        // this row's payload.
        toasts->showNotificationSystem(QString(), QString()); // not a push
        // Makes p1 the current place, so rows with p2 stand for another place.
        ZEBConfig::instance()->setCurrentPlaceId(QStringLiteral("p1"));
        ZEBConfig::instance()->setCompanyListStale(false);
        // Created after the layout switch, so only signals from the push itself are counted.
        QSignalSpy reloads(m_window, &FramelessWindow::sn_home_reload);

        ZEBResPayLoad payload;
        payload.id = QStringLiteral("n-%1").arg(type);
        payload.type = type;
        payload.notification.title = QStringLiteral("Title %1").arg(type);
        payload.serializer.attachment.placeId = placeId;
        m_window->onPushNotification(payload);

        QCOMPARE(reloads.size(), reload ? 1 : 0);
        QCOMPARE(ZEBConfig::instance()->isCompanyListStale(), stale);
        QCOMPARE(toasts->isPush(), toast);
        // The id is compared only when a toast is expected; otherwise this payload was never
        // handed over.
        if (toast)
            QCOMPARE(toasts->pushPayload().id, payload.id);
        auto* bell = m_window->findChild<QToolButton*>(QStringLiteral("notificationButton"));
        QVERIFY(bell);
        // The bell's state shows only in its style sheet, through the image name, and must agree
        // with the toast.
        QCOMPARE(bell->styleSheet().contains(QLatin1String("IMG_NotificationOn")), toast);
    }

    // A flood of in-app notices opens one dialog; once it is answered, the next notice opens again.
    void inAppNoticesOneAtATime()
    {
        ZEBSocketV2* channel = ZEBSocketV2::instance();
        // Each notice has its own id, so the single dialog cannot be the result of equal messages
        // being dropped.
        auto item = [](int n) {
            return ZEBSocBase(QJsonObject{{"message_id", QStringLiteral("m-%1").arg(n)},
                                          {"message_type", 3001},
                                          {"title_vi", QStringLiteral("Notice %1").arg(n)},
                                          {"content_vi", "Text"}});
        };
        // The loop runs no events of its own and no emit waits for an answer: the dialog is shown
        // without blocking, and the other 1999 notices arrive while it is open.
        for (int n = 0; n < 2000; ++n)
            emit channel->snNoticeInApp(item(n));
        QCOMPARE(openDialogs().size(), 1);
        ZEBDialog* first = openDialogs().first();
        first->accept();
        // Waits until the dialog is gone, since a notice sent while it is still open would not get
        // one of its own.
        QTRY_VERIFY(openDialogs().isEmpty());
        emit channel->snNoticeInApp(item(2000));
        // Notice 2000 opens a new dialog and 2001 finds it open, so the count stays at one. This
        // one is then rejected, to show that both answers close it.
        emit channel->snNoticeInApp(item(2001));
        QCOMPARE(openDialogs().size(), 1);
        openDialogs().first()->reject();
        QTRY_VERIFY(openDialogs().isEmpty());
    }

private:
    static QList<ZEBDialog*> openDialogs()
    {
        QList<ZEBDialog*> out;
        for (QWidget* w : QApplication::topLevelWidgets()) {
            // Dialogs that are closed but not yet deleted remain in the list of top-level widgets,
            // so only visible ones count.
            if (auto* dialog = qobject_cast<ZEBDialog*>(w); dialog && dialog->isVisible())
                out << dialog;
        }
        return out;
    }

    // The shared instance, not owned here.
    FramelessWindow* m_window = nullptr;
};

EKLV_TEST_MAIN(TestPushEvents)
#include "tst_pushevents.moc"
