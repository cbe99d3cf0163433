// One session end to end through the real widgets against the local service (HTTPS and WSS on
// 127.0.0.1): sign in, the channel opens with its headers, a pushed notification shows its toast and
// lights the bell and, clicked, opens its event; the service drops the connection and the client comes
// back, then the user signs out: the login page, the saved login cleared, the channel closed, nothing
// of the session sent afterwards.
#include "EklvTest.h"
#include "EklvTestEnv.h"
#include "FramelessWindow.h"
#include "SignInHarness.h"
#include "ZEBAccountTimings.h"
#include "ZEBApiTimings.h"
#include "TestHooks.h"
#include "ZEBButton.h"
#include "ZEBComVTabBar.h"
#include "ZEBConfig.h"
#include "ZEBDialog.h"
#include "ZEBInputText.h"
#include "ZEBNotificationSystem.h"
#include "ZEBSessionEnd.h"
#include "ZEBSocketV2.h"
#include "ZEBUserLogin.h"

#include <QToolButton>

using namespace SignIn;

namespace {
// A bound for a loaded machine (and the sanitizer build), not a budget.
constexpr int kWait = EklvTest::kWaitMs;
}

class TestSocketSession : public QObject
{
    Q_OBJECT
private:
    Harness h;
    FramelessWindow* window = nullptr;
    ZEBPageView* view = nullptr;

    QList<ZEBFakeSocketEvent> socketEvents(const QString& kind) const
    {
        QList<ZEBFakeSocketEvent> out;
        for (const ZEBFakeSocketEvent& e : h.service->socketEvents()) {
            if (e.kind == kind)
                out << e;
        }
        return out;
    }

    QString messagesSent() const
    {
        QStringList out;
        for (const ZEBFakeSocketEvent& e : socketEvents("message"))
            out << QString::fromUtf8(QJsonDocument(e.message).toJson(QJsonDocument::Compact));
        return QStringLiteral("the service got: ") + out.join(QStringLiteral("; "));
    }

private slots:
    void initTestCase()
    {
        // The progress tick as shipped: its full bar is the 30-s limit of the intro and of each sign-in
        // request, which a shortened tick would turn into a few seconds a loaded machine can miss.
        QVERIFY(h.start(ZEBAccountTimings::kProgressTickMs, 10,
                        EklvTestEnv::sourceDir() + QStringLiteral("/tools/demo/scenario.json")));
        ZEBApiTimings::setSessionResetDelayMs(20);
        ZEBApiTimings::setSocketSpeedUp(50);
        ZEBNotificationSystem::setTimings(1000, 50, 5);
        QVERIFY(TestHooks::showMainWindow(window, view));
        connect(window->sessionEnd(), &ZEBSessionEnd::dialogShown, this,
                [](ZEBDialog* dialog) { dialog->done(ZEBDialog::Accepted); });
    }

    void oneSession()
    {
        signInThroughPages(window, view, kWait);
        QVERIFY(!QTest::currentTestFailed());
        QTRY_VERIFY_WITH_TIMEOUT(qobject_cast<ZEBComVTabBar*>(view->currentPage()), kWait);

        // The channel opens over TLS with its four headers.
        QTRY_VERIFY_WITH_TIMEOUT(ZEBSocketV2::instance()->isConnected(), kWait);
        QVERIFY(ZEBSocketV2::instance()->socketUrl().startsWith("wss://127.0.0.1:"));
        QCOMPARE(socketEvents("open").size(), 1);
        QMap<QByteArray, QByteArray> headers;
        const ZEBFakeSocketEvent opened = socketEvents("open").first();
        for (const auto& header : opened.headers)
            headers.insert(header.first, header.second);
        QCOMPARE(headers.value("platform"), QByteArray("desktop"));
        QCOMPARE(QString::fromUtf8(headers.value("username")), kPhone);
        QVERIFY(!headers.value("token").isEmpty());
        QVERIFY(!headers.value("device-token").isEmpty());

        // A pushed notification of a toast group: the toast and the bell.
        const QJsonObject attachment{{"notify_id", "n-push-1"}, {"company_id", "company-shop"},
                                     {"place_id", "place-shop-store"}};
        const QJsonObject payload{{"id", "push-1"},
                                  {"type", 1010},
                                  {"notification", QJsonObject{{"title", "Motion at the gate"}, {"body", "Camera 1"}}},
                                  {"serializer", QJsonObject{{"attachment", attachment}}}};
        h.service->socketPush(QJsonObject{{"type", "notification_message"}, {"result", true}, {"data", QJsonArray{payload}}});
        ZEBNotificationSystem* toast = ZEBNotificationSystem::instance();
        QTRY_VERIFY_WITH_TIMEOUT(toast->isVisible() && toast->isPush(), kWait);
        QCOMPARE(toast->pushPayload().id, QString("push-1"));
        QCOMPARE(toast->title(), QString("Motion at the gate"));
        auto* bell = window->findChild<QToolButton*>(QStringLiteral("notificationButton"));
        QVERIFY(bell->styleSheet().contains(QLatin1String("IMG_NotificationOn")));

        // Clicked, the toast opens its camera event: the shop's place on Moments, the push reported read.
        QTest::mouseClick(toast, Qt::LeftButton, {}, QPoint(300, 20));
        auto* tabs = qobject_cast<ZEBComVTabBar*>(view->currentPage());
        QTRY_COMPARE_WITH_TIMEOUT(tabs->currentIndex(), int(ZEBComVTabBar::MomentsIndex), kWait);
        QCOMPARE(ZEBConfig::instance()->currentPlaceId(), QStringLiteral("place-shop-store"));
        const QString readPath = QStringLiteral("/api/v2/sme/inbox/notification/update/");
        QTRY_COMPARE_WITH_TIMEOUT(h.answered(readPath), 1, kWait);
        QCOMPARE(h.calls(readPath).first().bodyJson(), (QJsonObject{{"notify_ids", QJsonArray{"n-push-1"}}}));

        // The service drops the connection; the client comes back on its own. Waited for as the client
        // connected again: on a loaded machine an attempt given up as too slow may have reached the
        // service as an open of its own before the one that holds.
        h.service->socketDropClients();
        QTRY_VERIFY_WITH_TIMEOUT(socketEvents("open").size() >= 2, kWait);
        QTRY_VERIFY_WITH_TIMEOUT(ZEBSocketV2::instance()->isConnected(), kWait);

        // Down again, a message of this session waits for the socket; the user signs out meanwhile.
        h.service->setSocketDown(true);
        QTRY_VERIFY_WITH_TIMEOUT(ZEBSocketV2::instance()->isReconnecting(), kWait);
        ZEBSocketV2::instance()->slSendTextMsg(QJsonObject{
            {"type", "disconnect_viewer_v2"}, {"data", QJsonObject{{"cameras", QJsonArray{"first-session"}}}}});
        window->logout();
        QTRY_VERIFY_WITH_TIMEOUT(qobject_cast<ZEBUserLogin*>(loginPage(view)), kWait);
        QCOMPARE(h.answered(kSignOutPath), 1);
        QVERIFY(ZEBSettingsStore::instance()->stringValue(QStringLiteral("TOKEN"), QString()).isEmpty());
        QVERIFY(!ZEBSettingsStore::instance()->boolValue(QStringLiteral("REMEMBER_ME"), true));
        QVERIFY(ZEBSocketV2::instance()->socketUrl().isEmpty());
        QVERIFY(!ZEBSocketV2::instance()->isReconnecting());
        QVERIFY(!ZEBSocketV2::instance()->isPinging());

        // The service is back: nothing of the first session opens a connection or goes out. Counted from
        // here: on a loaded machine a reconnect attempt aborted as too slow may already have reached the
        // service before the drop, an open of the session that was closed again; and the Home tab's load
        // of the first place, still under way when the toast was clicked, may have shown its view and
        // asked the service to admit its cameras while connected.
        const int opensAtSignOut = socketEvents("open").size();
        const int messagesAtSignOut = socketEvents("message").size();
        h.service->setSocketDown(false);
        QTest::qWait(10 * ZEBApiTimings::socketResendMs());
        QCOMPARE(socketEvents("open").size(), opensAtSignOut);
        QVERIFY2(socketEvents("message").size() == messagesAtSignOut, qPrintable(messagesSent()));
        for (const ZEBFakeSocketEvent& e : socketEvents("message"))
            QVERIFY2(e.message.value("type").toString() != QLatin1String("disconnect_viewer_v2"), qPrintable(messagesSent()));
        QCOMPARE(ZEBSocketV2::instance()->webSocket()->state(), QAbstractSocket::UnconnectedState);
    }

    void cleanupTestCase() { ZEBSocketV2::instance()->slDisconnect(); }
};

EKLV_TEST_MAIN(TestSocketSession)
#include "tst_socketsession.moc"
