/*
 * Checks that the last opened view is stored encrypted under a key made from the phone number, is
 * read back whole, and is reported as unusable when the stored text is missing, unprotected or
 * incomplete. The hooks installed in init() tie the code under test to two members: a test sets
 * m_phone to choose the record and reads m_viewMode to see what lastViewSave() passed on. Settings
 * and configuration are shared singletons, so the tests use different phones to keep their records
 * apart.
 */
#include "EklvTest.h"

#include "ZEBApiHooks.h"
#include "ZEBConfigV2.h"
#include "ZEBCrypto.h"
#include "ZEBInstallSettings.h"
#include "ZEBLastView.h"
#include "ZEBSettingsStore.h"

#include <QJsonDocument>

class TestLastView : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        // The hooks are global, so a fresh object drops whatever an earlier test or data row left
        // in them.
        ZEBApiHooks::instance() = ZEBApiHooks();
        // The lambda reads m_phone when it is called, so a test can change the phone halfway
        // through without installing the hook again.
        ZEBApiHooks::instance().userPhone = [this]() { return m_phone; };
        ZEBApiHooks::instance().setCurrentViewModeId = [this](const QString& id) { m_viewMode = id; };
        m_phone = QStringLiteral("+84901234567");
        m_viewMode.clear();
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
        // Starting from the opposite value proves that lastViewGet() sets the flag: the family row
        // begins with false and must end with true.
        ZEBConfigV2::instance()->setPersonal(!personal);
        lastViewSave(license, QStringLiteral("p-1"), QStringLiteral("v-2"));
        QCOMPARE(m_viewMode, QStringLiteral("v-2"));
        QCOMPARE(lastViewKey(), QStringLiteral("LSTV_84901234567"));
        const QString stored = ZEBSettingsStore::instance()->stringValue(lastViewKey(), QString());
        QVERIFY(!stored.isEmpty());
        QVERIFY(!stored.contains(QStringLiteral("p-1")));
        QString clear;
        QVERIFY(ZEBCrypto::instance()->decrypt(stored, ZEBInstallSettings::passphrase(), clear));
        // The comparison is exact, so key order and the absence of spaces are part of what is
        // checked.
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
        ZEBCrypto::instance()->encrypt(QStringLiteral(R"({"license":"L","place_id":"p"})"), ZEBInstallSettings::passphrase(),
                                       partial);
        QTest::newRow("no viewMode") << partial;
    }

    void lastViewUnusable()
    {
        QFETCH(QString, stored);
        m_phone = QStringLiteral("0900000001");
        ZEBSettingsStore::instance()->setString(lastViewKey(), stored);
        ZEBConfigV2::instance()->setPersonal(false);
        QCOMPARE(lastViewGet(), (QJsonObject{{"status", false}, {"license", ""}, {"place_id", ""}, {"viewMode", ""}}));
        QCOMPARE(ZEBConfigV2::instance()->isPersonal(), false);
        // One starting value could match by chance; running with false and then true shows that a
        // failed read leaves the flag alone.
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
        // Unset before the checks, because a failing QCOMPARE returns at once and would leave the
        // empty passphrase to later tests.
        qunsetenv("EKLV_PASSPHRASE");
        QCOMPARE(ZEBSettingsStore::instance()->stringValue(lastViewKey(), QString()), QStringLiteral("kept"));
        QCOMPARE(m_viewMode, QStringLiteral("v-9"));
    }

private:
    QString m_phone;
    QString m_viewMode;
};

EKLV_TEST_CORE_MAIN(TestLastView)
#include "tst_lastview.moc"
