/*
 * Exercises the application's free helper functions: notification code prefixes, path name checks,
 * the protected last-view record, login clearing, the delayed session reset, accent removal and
 * style classes. The helpers reach the application through the callbacks in ZEBApiHooks, which the
 * tests replace with lambdas that read or write the fixture's members or a test's own counters.
 * The last-view tests go through the real settings store and ZEBCrypto, so what one test stores
 * can still be there for the next. Values that init() does not reset, such as the reset delay and
 * the passphrase variable, are put back by the test that changes them.
 */
#include "EklvTest.h"

#include "ZEBApiHooks.h"
#include "ZEBApiSession.h"
#include "ZEBApiTimings.h"
#include "ZEBConfigV2.h"
#include "ZEBCrypto.h"
#include "ZEBFreeHelpers.h"
#include "ZEBInstallSettings.h"
#include "ZEBResourcePaths.h"
#include "ZEBSettingsStore.h"

#include <QJsonDocument>

class TestFreeHelpers : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this before each test function and each data row, but after the matching _data
    // function has run. Assigning a fresh hooks object also drops lambdas left by an earlier test,
    // which hold references to locals that no longer exist.
    void init()
    {
        ZEBApiHooks::instance() = ZEBApiHooks();
        // The lambda reads m_phone when it is called, so a test switches user just by assigning
        // the member.
        ZEBApiHooks::instance().userPhone = [this]() { return m_phone; };
        ZEBApiHooks::instance().setCurrentViewModeId = [this](const QString& id) { m_viewMode = id; };
        m_phone = QStringLiteral("+84901234567");
        m_viewMode.clear();
    }

    void notificationGroups_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<int>("prefix");
        QTest::addColumn<bool>("group1");
        QTest::addColumn<bool>("group2");
        QTest::newRow("7") << 7 << 7 << false << false;
        QTest::newRow("99") << 99 << 99 << false << false;
        QTest::newRow("100") << 100 << 100 << false << false;
        QTest::newRow("102") << 102 << 102 << true << false;
        // From four digits on, the expected prefix is the first three characters of the decimal
        // text: 1011 gives 101, and the group follows from that prefix.
        QTest::newRow("1011") << 1011 << 101 << true << false;
        QTest::newRow("1021") << 1021 << 102 << true << false;
        QTest::newRow("1023") << 1023 << 102 << true << false;
        QTest::newRow("103") << 103 << 103 << false << false;
        QTest::newRow("108") << 108 << 108 << false << false;
        QTest::newRow("1071") << 1071 << 107 << true << false;
        QTest::newRow("2051") << 2051 << 205 << false << true;
        QTest::newRow("201") << 201 << 201 << false << false;
        QTest::newRow("-5") << -5 << -5 << false << false;
        // The minus sign counts as one of the three characters, so -1234 gives -12 and not -123.
        QTest::newRow("-1234") << -1234 << -12 << false << false;
    }

    void notificationGroups()
    {
        QFETCH(int, code);
        QFETCH(int, prefix);
        QFETCH(bool, group1);
        QFETCH(bool, group2);
        QCOMPARE(notificationTypePrefix(code), prefix);
        QCOMPARE(isNotificationTypeGroup1(code), group1);
        QCOMPARE(isNotificationTypeGroup2(code), group2);
    }

    void pathNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("safe");
        QTest::newRow("serial") << QStringLiteral("K9XT-00231") << true;
        QTest::newRow("phone with plus") << QStringLiteral("+84901234567") << true;
        QTest::newRow("empty") << QString() << false;
        QTest::newRow("dot") << QStringLiteral(".") << false;
        QTest::newRow("dot dot") << QStringLiteral("..") << false;
        // Two dots in a row are refused even inside a name that has no separator.
        QTest::newRow("dots inside") << QStringLiteral("a..b") << false;
        QTest::newRow("slash") << QStringLiteral("a/b") << false;
        QTest::newRow("backslash") << QStringLiteral("a\\b") << false;
        QTest::newRow("climb") << QStringLiteral("../../etc") << false;
        QTest::newRow("control") << QStringLiteral("a\nb") << false;
        // This row and the next pin the limit as inclusive: kMaxPathNameLength characters pass,
        // one more fails.
        QTest::newRow("longest") << QString(kMaxPathNameLength, QLatin1Char('x')) << true;
        QTest::newRow("too long") << QString(kMaxPathNameLength + 1, QLatin1Char('x')) << false;
    }

    void pathNames()
    {
        QFETCH(QString, name);
        QFETCH(bool, safe);
        QCOMPARE(isSafePathName(name), safe);
    }

    void snapshotPath()
    {
        QCOMPARE(cameraSnapshotPath(QStringLiteral("S1"), false), QStringLiteral("./user/+84901234567/last_stream/S1.jpg"));
        // Has to run before the file below is created, because the background path is expected
        // only while no last_stream picture exists.
        QCOMPARE(cameraSnapshotPath(QStringLiteral("S1"), true), QStringLiteral("./user/+84901234567/bg_stream/S1.jpg"));
        QVERIFY(QDir().mkpath(QStringLiteral("user/+84901234567/last_stream")));
        QFile frame(QStringLiteral("user/+84901234567/last_stream/S1.jpg"));
        QVERIFY(frame.open(QIODevice::WriteOnly));
        frame.close();
        // Same call as before, but the existing last_stream file now wins over bg_stream. The file
        // is empty, so its existence alone decides.
        QCOMPARE(cameraSnapshotPath(QStringLiteral("S1"), true), QStringLiteral("./user/+84901234567/last_stream/S1.jpg"));
        // Names that would leave the user's folder give no path at all.
        QCOMPARE(cameraSnapshotPath(QStringLiteral("../../S1"), true), QString());
        // The phone becomes a folder name in the path, so it is held to the same rule as the
        // serial.
        m_phone = QStringLiteral("../x");
        QCOMPARE(cameraSnapshotPath(QStringLiteral("S1"), false), QString());
        m_phone.clear();
        QCOMPARE(cameraSnapshotPath(QStringLiteral("S1"), false), QString());
    }

    void lastViewRoundTrip_data()
    {
        QTest::addColumn<QString>("license");
        QTest::addColumn<bool>("personal");
        QTest::newRow("family") << QString() << true;
        QTest::newRow("enterprise") << QStringLiteral("LIC-1") << false;
    }

    void lastViewRoundTrip()
    {
        QFETCH(QString, license);
        QFETCH(bool, personal);
        // Starts from the opposite value, so the last check passes only if the save or the read
        // really set the flag from the license: empty means personal.
        ZEBConfigV2::instance()->setPersonal(!personal);
        lastViewSave(license, QStringLiteral("p-1"), QStringLiteral("v-2"));
        QCOMPARE(m_viewMode, QStringLiteral("v-2"));
        // The key carries the phone without its plus sign.
        QCOMPARE(lastViewKey(), QStringLiteral("LSTV_84901234567"));
        const QString stored = ZEBSettingsStore::instance()->stringValue(lastViewKey(), QString());
        QVERIFY(!stored.isEmpty());
        QVERIFY(!stored.contains(QStringLiteral("p-1")));
        QString clear;
        QVERIFY(ZEBCrypto::instance()->decrypt(stored, ZEBInstallSettings::passphrase(), clear));
        // Compares the exact text, so key order and the lack of spaces are part of the stored
        // format.
        QCOMPARE(clear, QStringLiteral(R"({"license":"%1","place_id":"p-1","viewMode":"v-2"})").arg(license));

        // A phone that differs only by the plus sign reads the same record.
        m_phone = QStringLiteral("84901234567");
        const QJsonObject view = lastViewGet();
        QCOMPARE(view, (QJsonObject{{"status", true}, {"license", license}, {"place_id", "p-1"}, {"viewMode", "v-2"}}));
        QCOMPARE(ZEBConfigV2::instance()->isPersonal(), personal);
    }

    void lastViewUnusable_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::newRow("nothing stored") << QString();
        QTest::newRow("not protected") << QStringLiteral(R"({"license":"","place_id":"p","viewMode":"v"})");
        QString partial;
        // Properly encrypted, so this row gets past decryption and is turned down only for the
        // missing field.
        ZEBCrypto::instance()->encrypt(QStringLiteral(R"({"license":"L","place_id":"p"})"), ZEBInstallSettings::passphrase(),
                                       partial);
        QTest::newRow("no viewMode") << partial;
    }

    void lastViewUnusable()
    {
        QFETCH(QString, stored);
        // A phone of its own gives this test its own key, apart from the record the round trip
        // stored.
        m_phone = QStringLiteral("0900000001");
        ZEBSettingsStore::instance()->setString(lastViewKey(), stored);
        ZEBConfigV2::instance()->setPersonal(false);
        QCOMPARE(lastViewGet(), (QJsonObject{{"status", false}, {"license", ""}, {"place_id", ""}, {"viewMode", ""}}));
        QCOMPARE(ZEBConfigV2::instance()->isPersonal(), false);
        // Repeats the read with the flag the other way round: a failed read that wrote either
        // fixed value would be caught in one of the two passes.
        ZEBConfigV2::instance()->setPersonal(true);
        lastViewGet();
        QCOMPARE(ZEBConfigV2::instance()->isPersonal(), true);
    }

    void lastViewNeverStoresClearText()
    {
        m_phone = QStringLiteral("0900000002");
        ZEBSettingsStore::instance()->setString(lastViewKey(), QStringLiteral("kept"));
        // An empty passphrase makes protecting fail: nothing may be written instead.
        qputenv("EKLV_PASSPHRASE", "");
        lastViewSave(QStringLiteral("L"), QStringLiteral("p-9"), QStringLiteral("v-9"));
        // Unset before the comparisons, since a failing QCOMPARE returns at once and would leave
        // the empty passphrase to later tests.
        qunsetenv("EKLV_PASSPHRASE");
        QCOMPARE(ZEBSettingsStore::instance()->stringValue(lastViewKey(), QString()), QStringLiteral("kept"));
        // The view mode is still handed to the hook although nothing could be stored.
        QCOMPARE(m_viewMode, QStringLiteral("v-9"));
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
        // The fallbacks passed here and below differ from the expected results, so a setting that
        // merely falls back to its default does not pass.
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
        // The floor lies 10 ms under the 150 ms pause because Qt's coarse timers may be off by 5
        // %, here 7.5 ms.
        QVERIFY(t.elapsed() >= 140);

        // A continuation whose context is gone is dropped.
        bool ran = false;
        auto* gone = new QObject;
        resetSessionSingletons(gone, [&ran]() { ran = true; });
        // Deleted before control returns to the event loop, so the continuation is still pending
        // at this point.
        delete gone;
        // Twice the 150 ms delay, long enough for a continuation that was not dropped to show
        // itself.
        QTest::qWait(300);
        QVERIFY(!ran);
        ZEBApiTimings::resetToDefaults();
    }

    void downloadBarHook()
    {
        int hidden = 0;
        // No hook is set yet, so this call must simply do nothing; only the second one is counted.
        hideFullRecordDownloadBar();
        ZEBApiHooks::instance().hideDownloadBar = [&hidden]() { ++hidden; };
        hideFullRecordDownloadBar();
        QCOMPARE(hidden, 1);
    }

    void accents_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("plain");
        // Đ has no canonical decomposition in Unicode, so stripping combining marks after
        // normalisation would leave it as it is.
        QTest::newRow("street") << QStringLiteral("Đường Số 1") << QStringLiteral("Duong So 1");
        // Seventeen letters: five tone marks on a, then â and ă with six forms each.
        QTest::newRow("all a") << QStringLiteral("áàạảãâấầậẩẫăắằặẳẵ") << QString(17, QLatin1Char('a'));
        QTest::newRow("upper") << QStringLiteral("ỨNG DỤNG QUẢN LÝ") << QStringLiteral("UNG DUNG QUAN LY");
        QTest::newRow("plain stays") << QStringLiteral("Camera 4") << QStringLiteral("Camera 4");
        // A separate combining mark is not a precomposed letter.
        QTest::newRow("combining") << QStringLiteral("a\u0301") << QStringLiteral("a\u0301");
    }

    void accents()
    {
        QFETCH(QString, text);
        QFETCH(QString, plain);
        QCOMPARE(removeVietnameseAccents(text), plain);
    }

    void styleClasses()
    {
        QObject o;
        addWidgetClass(&o, QStringLiteral("primary"));
        // Adding the same class twice must leave a single entry in the list.
        addWidgetClass(&o, QStringLiteral("primary"));
        addWidgetClass(&o, "class", QStringLiteral("wide"), false);
        QCOMPARE(o.property("class").toStringList(), (QStringList{"primary", "wide"}));
        // With true as the last argument the new class replaces the whole list instead of joining
        // it.
        addWidgetClass(&o, "class", QStringLiteral("only"), true);
        QCOMPARE(o.property("class").toStringList(), QStringList{"only"});
    }

    void machineIdIsStable()
    {
        const QString id = machineId();
        QVERIFY(!id.isEmpty());
        QCOMPARE(machineId(), id);
        QVERIFY(!hostName().isEmpty());
    }

private:
    QString m_phone;
    QString m_viewMode;
};

EKLV_TEST_CORE_MAIN(TestFreeHelpers)
#include "tst_freehelpers.moc"
