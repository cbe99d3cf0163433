/*
 * Exercises the session reset helpers: clearing a saved login, the delayed continuation after a
 * singleton reset, and the hook that hides the download bar. The tests swap in lambdas on the
 * shared hooks object and observe the helpers through counters or an ordered list. Settings,
 * session and timings are also reached through shared state, so each test sets up the values it
 * checks.
 */
#include "EklvTest.h"

#include <QTimer>

#include "ZEBApiHooks.h"
#include "ZEBApiSession.h"
#include "ZEBApiTimings.h"
#include "ZEBLastView.h"
#include "ZEBSessionReset.h"
#include "ZEBSettingsStore.h"

class TestSessionReset : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        // Qt Test runs init() before each test function. Replacing the whole object drops lambdas
        // from the previous test, whose captured references to its locals are dangling by now.
        ZEBApiHooks::instance() = ZEBApiHooks();
        ZEBApiHooks::instance().userPhone = [this]() { return m_phone; };
        m_phone = QStringLiteral("+84901234567");
    }

    void clearSavedLoginForgetsTheSession()
    {
        int uiCleared = 0;
        ZEBApiHooks::instance().clearSessionUi = [&uiCleared]() { ++uiCleared; };
        ZEBSettingsStore* store = ZEBSettingsStore::instance();
        store->setString(QStringLiteral("TOKEN"), QStringLiteral("t"));
        store->setString(QStringLiteral("PHONE"), QStringLiteral("0901"));
        store->setBool(QStringLiteral("REMEMBER_ME"), true);
        lastViewSave(QString(), QStringLiteral("p"), QStringLiteral("v"));
        ZEBApiSession::instance()->setToken(QStringLiteral("plain"));
        ZEBApiSession::instance()->setLicense(QStringLiteral("L"));
        clearSavedLogin();
        // The second arguments here and below differ from the expected results, so a lookup that
        // merely handed them back would fail.
        QCOMPARE(store->stringValue(QStringLiteral("TOKEN"), QStringLiteral("x")), QString());
        QCOMPARE(store->stringValue(QStringLiteral("PHONE"), QStringLiteral("x")), QString());
        QCOMPARE(store->boolValue(QStringLiteral("REMEMBER_ME"), true), false);
        QCOMPARE(ZEBApiSession::instance()->token(), QString());
        QCOMPARE(ZEBApiSession::instance()->license(), QString());
        QCOMPARE(uiCleared, 1);
        // The last view stays.
        QVERIFY(lastViewGet().value("status").toBool());
    }

    void sessionResetPausesWithoutBlocking()
    {
        ZEBApiTimings::setSessionResetDelayMs(150);
        QStringList order;
        ZEBApiHooks::instance().resetSessionSingletons = [&order]() { order << "reset"; };
        QElapsedTimer t;
        t.start();
        QObject context;
        resetSessionSingletons(&context, [&order]() { order << "then"; });
        // Returns at once; the GUI keeps running during the pause: an event posted after the call is
        // handled before the continuation.
        QCOMPARE(order, QStringList{"reset"});
        QTimer::singleShot(0, &context, [&order]() { order << "gui"; });
        QTRY_COMPARE(order, (QStringList{"reset", "gui", "then"}));
        // Allows 10 ms less than the configured 150 because a timer may fire slightly early.
        QVERIFY(t.elapsed() >= 140);

        // A continuation whose context is gone is dropped.
        bool ran = false;
        auto* gone = new QObject;
        resetSessionSingletons(gone, [&ran]() { ran = true; });
        delete gone;
        // Waits twice the 150 ms delay, so a continuation that survived its context would have run
        // by now.
        QTest::qWait(300);
        QVERIFY(!ran);
        ZEBApiTimings::resetToDefaults();
    }

    void downloadBarHook()
    {
        int hidden = 0;
        // Called before the test installs its hook, so this must be harmless; only the second call
        // counts, giving 1.
        hideFullRecordDownloadBar();
        ZEBApiHooks::instance().hideDownloadBar = [&hidden]() { ++hidden; };
        hideFullRecordDownloadBar();
        QCOMPARE(hidden, 1);
    }

private:
    QString m_phone;
};

EKLV_TEST_CORE_MAIN(TestSessionReset)
#include "tst_sessionreset.moc"
