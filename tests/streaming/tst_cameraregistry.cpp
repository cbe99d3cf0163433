/*
 * Tests the camera registry's session bookkeeping against a scripted device SDK that records which
 * login handles were logged out. The suite first writes an encrypted configuration that turns
 * logging on, because some checks read the registry's own log lines back. Before each test the
 * registry is emptied, the log file removed and a fresh SDK installed, so handles and lines
 * counted in a test come from that test alone. The registry and the configuration are process-wide
 * singletons, so the sequence number carries over from one test to the next.
 */
#include "EklvTest.h"
#include "CameraSessionFixtures.h"
#include "ZEBCameraRegistry.h"
#include "ZEBConfigV2.h"
#include "ZEBCrypto.h"
#include "ZEBHelper.h"
#include "ZEBInstallSettings.h"
#include "ZEBModelCameraDetails.h"
#include "devicesdk/ScriptedDeviceSdk.h"

#include <QDir>
#include <QFile>

#include <memory>

using namespace CameraSessionFixtures;

class TestCameraRegistry : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void clearAllLogsOutEverySession();
    void replacedSessionIsLoggedOut();
    void clearAllResetsStateButKeepsTheSequence();
    void newModelValues();
    void cleanupTestCase();

private:
    QStringList registryLogLines() const;
    QList<long> loggedOut() const { return m_sdk->loggedOut(); }

    // Shared with DeviceSdk, and kept here so that a test can read the recorded logouts.
    std::shared_ptr<ScriptedDeviceSdk> m_sdk;
};

void TestCameraRegistry::initTestCase()
{
    // Log lines are written only with LOG_WRITE on; the configuration is read once, at creation.
    QDir().mkpath(QStringLiteral(".//System//Config"));
    QFile config(QStringLiteral(".//System//Config//config.cfg"));
    QVERIFY(config.open(QIODevice::WriteOnly));
    // Each line is encrypted on its own, so the file holds one cipher text per line.
    for (const QString& line : {QStringLiteral("version: 1.0.0"), QStringLiteral("LOG_WRITE: 1")}) {
        QString text;
        QVERIFY(ZEBCrypto::instance()->encrypt(line, ZEBInstallSettings::passphrase(), text));
        config.write(text.toLatin1() + "\n");
    }
    config.close();
    // Must come after close(), which flushes the file: the first instance() call reads it.
    QVERIFY(ZEBConfigV2::instance());
}

void TestCameraRegistry::init()
{
    // Sessions left by a test that stopped early are logged out before the new SDK is installed,
    // so they don't show up in its record. Waiting for the log writers before removing the file
    // keeps their late lines out of the next test.
    ZEBCameraRegistry::instance()->clearAll();
    QVERIFY(ZEBConfigV2::instance()->waitForLogWrites(EklvTest::kWaitMs));
    QFile::remove(ZEBConfigV2::instance()->logPath());
    m_sdk = std::make_shared<ScriptedDeviceSdk>();
    DeviceSdk::setInstance(m_sdk);
}

QStringList TestCameraRegistry::registryLogLines() const
{
    ZEBConfigV2::instance()->waitForLogWrites(EklvTest::kWaitMs);
    const QStringList lines =
        ZEBHelper::instance()->readLines(ZEBConfigV2::instance()->logPath(), ZEBInstallSettings::passphrase());
    // Each line after its "[time] === " stamp; every line has its own writer, so the file's order
    // is not the order of the calls.
    QStringList texts;
    // Section 1 onwards keeps everything after the first separator: "[time] === [Registry] --
    // cam[SERIAL-A] logout 11" becomes "[Registry] -- cam[SERIAL-A] logout 11".
    for (const QString& line : lines.filter(QStringLiteral("[Registry]")))
        texts << line.section(QStringLiteral(" === "), 1);
    // Sorting makes the result comparable, so expected lists must be in text order.
    texts.sort();
    return texts;
}

void TestCameraRegistry::clearAllLogsOutEverySession()
{
    ZEBCameraRegistry* registry = ZEBCameraRegistry::instance();
    // B goes in before A, so the logout order 11, 22 can't come from the order of registration.
    registry->registerSession(QStringLiteral("SERIAL-B"), loggedIn(22));
    registry->registerSession(QStringLiteral("SERIAL-A"), loggedIn(11));
    registry->registerSession(QStringLiteral("SERIAL-C"), new ZEBModelCameraDetails);
    QCOMPARE(registry->count(), 3);

    expectModelsDeleted(3);
    registry->clearAll();

    QCOMPARE(registry->count(), 0);
    QVERIFY(!registry->session(QStringLiteral("SERIAL-A")));
    // Serial order; a session without a device record has nothing to log out.
    QCOMPARE(loggedOut(), QList<long>({11, 22}));
    QCOMPARE(registryLogLines(), QStringList({QStringLiteral("[Registry] -- cam[SERIAL-A] logout 11"),
                                              QStringLiteral("[Registry] -- cam[SERIAL-B] logout 22"),
                                              QStringLiteral("[Registry] -- cam[SERIAL-C] no login")}));

    // Clearing an empty registry adds nothing: still two logouts and three log lines in total.
    registry->clearAll();
    QCOMPARE(loggedOut().size(), 2);
    QCOMPARE(registryLogLines().size(), 3);
}

void TestCameraRegistry::replacedSessionIsLoggedOut()
{
    ZEBCameraRegistry* registry = ZEBCameraRegistry::instance();
    ZEBModelCameraDetails* first = loggedIn(31);
    registry->registerSession(QStringLiteral("SERIAL-A"), first);
    // Registering the same model again is not a replacement, so its handle 31 stays logged in.
    registry->registerSession(QStringLiteral("SERIAL-A"), first);
    QVERIFY(loggedOut().isEmpty());

    ZEBModelCameraDetails* second = loggedIn(32);
    expectModelsDeleted(1);
    // The old session is logged out during the call, while 32 stays open until clearAll().
    registry->registerSession(QStringLiteral("SERIAL-A"), second);
    QCOMPARE(loggedOut(), QList<long>({31}));
    QCOMPARE(registry->session(QStringLiteral("SERIAL-A")), second);
    QCOMPARE(registry->count(), 1);

    expectModelsDeleted(1);
    registry->clearAll();
    QCOMPARE(loggedOut(), QList<long>({31, 32}));
}

void TestCameraRegistry::clearAllResetsStateButKeepsTheSequence()
{
    ZEBCameraRegistry* registry = ZEBCameraRegistry::instance();
    // Values are checked relative to the start, since earlier use may have moved it. From 0, the
    // calls give 1 and 2, clearAll() leaves 2, and the next is 3.
    const int start = registry->sequence();
    QCOMPARE(registry->nextSequence(), start + 1);
    QCOMPARE(registry->nextSequence(), start + 2);
    registry->setMediaFlag(true);
    registry->setShortValue(0xBEEF);
    registry->firstList() << QStringLiteral("a");
    registry->secondList() << QStringLiteral("b");
    registry->registerSession(QStringLiteral("SERIAL-A"), loggedIn(41));

    expectModelsDeleted(1);
    registry->clearAll();
    QVERIFY(!registry->mediaFlag());
    QCOMPARE(registry->shortValue(), quint16(0));
    QVERIFY(registry->firstList().isEmpty());
    QVERIFY(registry->secondList().isEmpty());
    QCOMPARE(loggedOut(), QList<long>({41}));
    // Numbers are never handed out twice in a run.
    QCOMPARE(registry->sequence(), start + 2);
    QCOMPARE(registry->nextSequence(), start + 3);
}

void TestCameraRegistry::newModelValues()
{
    ZEBModelCameraDetails model;
    QCOMPARE(model.number(), 0);
    QVERIFY(!model.devInfo());
    QCOMPARE(model.loginHandle(), 0L);
    for (int i = 0; i < 3; ++i)
        QCOMPARE(model.counter(i), 0);
    // A new model's state is 6, unlike the other numbers, which start at 0.
    QCOMPARE(model.state(), 6);
    QCOMPARE(model.shortValue(0), quint16(0));
    QCOMPARE(model.shortValue(1), quint16(0));
    QVERIFY(model.values().isEmpty());
    // Without a device record there is nothing to log out, which is reported as false.
    QVERIFY(!model.logoutDevice());
}

void TestCameraRegistry::cleanupTestCase()
{
    DeviceSdk::setInstance(nullptr);
    // No log writer may outlive the test's main().
    QVERIFY(ZEBConfigV2::instance()->waitForLogWrites(EklvTest::kWaitMs));
}

EKLV_TEST_CORE_MAIN(TestCameraRegistry)
#include "tst_cameraregistry.moc"
