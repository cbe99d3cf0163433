/*
 * Tests ZEBSettingsStore both inside this process and through child runs of the same executable.
 * The store is one instance per process, so what another run sees or leaves behind is checked with
 * child(), which puts a mode in the environment; main then hands that process to runChild instead
 * of QtTest, and the answer comes back as JSON on stdout. The slots up to persistsAcrossRuns share
 * one settings file and run in declaration order: the early ones rely on keys being absent that
 * later ones write. plainSettings() looks at the same file without going through the store.
 */
#include "EklvTest.h"

#include "ZEBSettingsStore.h"

#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

// The store as another run of the program sees it: this executable started again as a child that
// shares the parent's settings folder.
namespace {
const char* kChildMode = "EKLV_SETTINGS_CHILD";
const char* kChildConfigHome = "EKLV_SETTINGS_CHILD_CONFIG_HOME";

// Body of a child run. "write" stores a login and ends, "private" probes what the store finds at
// its start and keeps afterwards, and other modes fall through to reporting five settings. The
// return value becomes the exit code that child() checks.
int runChild(const QByteArray& mode)
{
    // main calls EklvTestEnv::isolate in the child too, so the folder to share travels in a
    // variable of its own and is put back here. QSettings settles its default folder on first use,
    // so a later change would leave the store looking elsewhere.
    qputenv("XDG_CONFIG_HOME", qgetenv(kChildConfigHome)); // before the first QSettings
    ZEBSettingsStore* store = ZEBSettingsStore::instance();
    if (mode == "write") {
        store->setString(store->keyToken(), QStringLiteral("protected-token"));
        store->setBool(store->keyRememberMe(), true);
        store->setString(store->keyPhone(), QStringLiteral("0901234567"));
        store->setString(store->keyLanguage(), QStringLiteral("en_GB"));
        return 0; // no sync: what is pending reaches the disk when the process ends normally
    }
    QJsonObject out;
    if (mode == "private") {
        // What the store read at its start, and whether it keeps a value for the rest of the run.
        out.insert("FOUND", store->stringValue(store->keyToken(), QStringLiteral("<none>")));
        store->setString(store->keyToken(), QStringLiteral("kept"));
        store->sync();
        out.insert("KEPT", store->stringValue(store->keyToken(), QString()));
        out.insert("FILE", store->fileName());
        QTextStream(stdout) << QJsonDocument(out).toJson(QJsonDocument::Compact) << "\n";
        return 0;
    }
    out.insert("TOKEN", store->stringValue(store->keyToken(), QStringLiteral("<none>")));
    out.insert("REMEMBER_ME", store->boolValue(store->keyRememberMe(), false));
    out.insert("PHONE", store->stringValue(store->keyPhone(), QStringLiteral("<none>")));
    out.insert("LANGUAGE", store->stringValue(store->keyLanguage(), QStringLiteral("vi_VN")));
    // ITER is read past the store. toInt gives 0 for an absent key, so the parent's comparison
    // with 100 also shows that the key is there.
    QSettings raw(QLatin1String(ZEBSettingsStore::organisationName()), QLatin1String(ZEBSettingsStore::applicationName()));
    out.insert("ITER", raw.value("ITER").toInt());
    QTextStream(stdout) << QJsonDocument(out).toJson(QJsonDocument::Compact) << "\n";
    return 0;
}

// Runs this executable once more in the given mode and waits for it. False means that it did not
// start, timed out, crashed or returned non-zero, and then output and errors are left untouched.
// An empty configHome means the parent's own settings folder.
bool child(const QByteArray& mode, QJsonObject* output = nullptr, QString configHome = QString(),
           QByteArray* errors = nullptr)
{
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(kChildMode, QString::fromLatin1(mode));
    env.insert(kChildConfigHome, configHome.isEmpty() ? qEnvironmentVariable("XDG_CONFIG_HOME") : configHome);
    process.setProcessEnvironment(env);
    process.start(QCoreApplication::applicationFilePath(), QStringList());
    // The limit is 30 seconds. If it passes, the QProcess destructor kills the child on return, so
    // a hung run does not outlive the call.
    if (!process.waitForFinished(30000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return false;
    // stdout and stderr are separate channels, so warnings do not disturb the JSON. Text that does
    // not parse gives an empty object, and the failure then shows in the caller's comparisons.
    if (output)
        *output = QJsonDocument::fromJson(process.readAllStandardOutput().trimmed()).object();
    if (errors)
        *errors = process.readAllStandardError();
    return true;
}

// The static is built on the first call, which has to come after main has isolated the
// environment. It stays owned by this function, so callers must not delete the pointer.
QSettings* plainSettings()
{
    static QSettings settings(QLatin1String(ZEBSettingsStore::organisationName()),
                              QLatin1String(ZEBSettingsStore::applicationName()));
    return &settings;
}

// The ReadUser, WriteUser and ExeUser bits are left out because Qt reports there what the current
// user may do, which is set for the owner's own file as well.
const QFileDevice::Permissions kOthersBits = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup
    | QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
} // namespace

class TestSettingsStore : public QObject
{
    Q_OBJECT

private slots:
    void creationWritesOnlyIter();
    void keyNames();
    void ownerOnlyFile();
    void absentKeysGiveDefaults_data();
    void absentKeysGiveDefaults();
    void boolConversion_data();
    void boolConversion();
    void persistsAcrossRuns();
    void fileInPlace_data();
    void fileInPlace();
};

// Has to be the first slot: it needs the file to be absent and the store not yet created. Asking
// QSettings for its file name creates nothing on disk, so the file found after instance() is the
// store's work.
void TestSettingsStore::creationWritesOnlyIter()
{
    const QString path = plainSettings()->fileName();
    QVERIFY(!QFile::exists(path));
    ZEBSettingsStore* store = ZEBSettingsStore::instance();
    QCOMPARE(store->fileName(), path);
    QVERIFY(QFile::exists(path));
    plainSettings()->sync();
    QCOMPARE(plainSettings()->allKeys(), QStringList{"ITER"});
    QCOMPARE(plainSettings()->value("ITER").toInt(), 100);
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QVERIFY(file.readAll().contains("ITER=100"));
    QVERIFY(path.contains("eKLVCamera/eKLVCamera"));
}

// These names are the keys in users' existing settings files, so a changed name would make the
// values stored under the old one unreachable.
void TestSettingsStore::keyNames()
{
    ZEBSettingsStore* s = ZEBSettingsStore::instance();
    QCOMPARE(QStringList({s->keyToken(), s->keySaveLogin(), s->keyIter(), s->keyRememberMe(), s->keyPhone(),
                          s->keyLanguage()}),
             QStringList({"TOKEN", "SAVE_LOGIN", "ITER", "REMEMBER_ME", "PHONE", "LANGUAGE"}));
}

// The bits are checked again after a sync because saving can replace the file, and a replacement
// does not have to inherit the old permissions.
void TestSettingsStore::ownerOnlyFile()
{
    ZEBSettingsStore* store = ZEBSettingsStore::instance();
    QCOMPARE(QFile(store->fileName()).permissions() & kOthersBits, QFileDevice::Permissions());
    store->setString("LSTV_84901234567", "protected view");
    store->sync();
    QCOMPARE(QFile(store->fileName()).permissions() & kOthersBits, QFileDevice::Permissions());
    QVERIFY(QFile(store->fileName()).permissions() & QFileDevice::WriteOwner);
}

void TestSettingsStore::absentKeysGiveDefaults_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QVariant>("defaultValue");
    QTest::newRow("REMEMBER_ME, false") << "REMEMBER_ME" << QVariant(false);
    QTest::newRow("REMEMBER_ME, true") << "REMEMBER_ME" << QVariant(true);
    QTest::newRow("TOKEN") << "TOKEN" << QVariant(QString());
    QTest::newRow("LANGUAGE") << "LANGUAGE" << QVariant(QString("vi_VN"));
    QTest::newRow("LSTV") << "LSTV_0900000000" << QVariant(QString("fallback"));
}

void TestSettingsStore::absentKeysGiveDefaults()
{
    QFETCH(QString, key);
    QFETCH(QVariant, defaultValue);
    ZEBSettingsStore* store = ZEBSettingsStore::instance();
    // Checked before and after the read: asking for a default must not store it. This holds only
    // while no earlier slot has written the key, hence the place before persistsAcrossRuns.
    QVERIFY(!plainSettings()->contains(key));
    if (defaultValue.type() == QVariant::Bool)
        QCOMPARE(store->boolValue(key, defaultValue.toBool()), defaultValue.toBool());
    else
        QCOMPARE(store->stringValue(key, defaultValue.toString()), defaultValue.toString());
    QVERIFY(!plainSettings()->contains(key));
}

void TestSettingsStore::boolConversion_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<bool>("expected");
    QTest::newRow("true") << "true" << true;
    QTest::newRow("1") << "1" << true;
    QTest::newRow("false") << "false" << false;
    QTest::newRow("0") << "0" << false;
    QTest::newRow("empty") << "" << false;
}

void TestSettingsStore::boolConversion()
{
    QFETCH(QString, stored);
    QFETCH(bool, expected);
    ZEBSettingsStore* store = ZEBSettingsStore::instance();
    store->setString("BOOL_PROBE", stored);
    // The default is the opposite of the expected result, so falling back to it fails the test.
    // For the stored text "0" the default is true and the answer must be false; the empty text
    // also counts as a present value, not as an absent key.
    QCOMPARE(store->boolValue("BOOL_PROBE", !expected), expected);
}

void TestSettingsStore::persistsAcrossRuns()
{
    ZEBSettingsStore* store = ZEBSettingsStore::instance();
    // Flushes this run's pending writes, such as BOOL_PROBE, before the other run opens the file.
    store->sync();
    // Another run writes the saved login without syncing, and ends.
    QVERIFY(child("write"));
    store->sync(); // picks up the file the other run wrote
    QCOMPARE(store->stringValue("TOKEN", QString()), QString("protected-token"));
    QCOMPARE(store->boolValue("REMEMBER_ME", false), true);
    QCOMPARE(store->stringValue("PHONE", QString()), QString("0901234567"));
    QCOMPARE(store->stringValue("LANGUAGE", QString()), QString("en_GB"));
    QCOMPARE(plainSettings()->value("ITER").toInt(), 100);

    // This run's writes are seen by the next one.
    store->setString("PHONE", "0987654321");
    store->setBool("REMEMBER_ME", false);
    store->setString("TOKEN", QString());
    store->sync();
    QJsonObject seen;
    QVERIFY(child("read", &seen));
    QCOMPARE(seen.value("PHONE").toString(), QString("0987654321"));
    // The fallback true makes an absent JSON member fail instead of passing as false.
    QCOMPARE(seen.value("REMEMBER_ME").toBool(true), false);
    QCOMPARE(seen.value("TOKEN").toString(), QString()); // present and empty, not absent
    QCOMPARE(seen.value("LANGUAGE").toString(), QString("en_GB"));
    QCOMPARE(seen.value("ITER").toInt(), 100);
}

// What lies at the store's path when a run starts: a fresh file is made for its user alone; a link
// is neither read nor written through, the run keeps its settings in memory and says why.
void TestSettingsStore::fileInPlace_data()
{
    QTest::addColumn<QString>("planted");
    QTest::newRow("nothing") << "nothing";
    QTest::newRow("link to a file") << "file";
    QTest::newRow("dangling link") << "missing";
}

// Each row has its own home folder and is run in a child, because this process's store was already
// created at another path.
void TestSettingsStore::fileInPlace()
{
    QFETCH(QString, planted);
    const QString home = QDir::currentPath() + QStringLiteral("/home-") + planted;
    const QString outside = QDir::currentPath() + QStringLiteral("/outside-") + planted + QStringLiteral(".conf");
    const QString path = home + QStringLiteral("/eKLVCamera/eKLVCamera.conf");
    QVERIFY(QDir().mkpath(QFileInfo(path).absolutePath()));
    // QSettings keeps keys without a group under [General], so a store that followed the link
    // would report FOUND as "planted".
    const QByteArray content("[General]\nTOKEN=planted\n");
    const QFile::Permissions wide = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup
        | QFileDevice::ReadOther;
    if (planted == QLatin1String("file")) {
        QFile f(outside);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(content);
        f.close();
        QVERIFY(QFile::setPermissions(outside, wide));
    }
    if (planted != QLatin1String("nothing"))
        QVERIFY(QFile::link(outside, path));

    QJsonObject seen;
    QByteArray errors;
    QVERIFY(child("private", &seen, home, &errors));
    QCOMPARE(seen.value("KEPT").toString(), QString("kept"));
    if (planted == QLatin1String("nothing")) {
        QCOMPARE(seen.value("FILE").toString(), path);
        QVERIFY(!QFileInfo(path).isSymLink());
        // Once the current-user bits are masked off, exactly owner read and write must remain,
        // 0600 in octal.
        QCOMPARE(QFileInfo(path).permissions() & ~(QFileDevice::ReadUser | QFileDevice::WriteUser),
                 QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        QVERIFY(!errors.contains("refused"));
        return;
    }
    QVERIFY2(errors.contains("refused"), errors.constData());
    QCOMPARE(seen.value("FOUND").toString(), QString("<none>"));
    QCOMPARE(seen.value("FILE").toString(), QString());
    // The link itself must survive, neither deleted nor replaced by a regular file.
    QCOMPARE(QFileInfo(path).symLinkTarget(), outside);
    if (planted == QLatin1String("missing")) {
        // Opening a dangling link for writing would create its target, so the target's absence
        // shows that nothing was written through it.
        QVERIFY(!QFile::exists(outside));
        return;
    }
    QFile f(outside);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), content);
    // The target was given mode 0644; finding it unchanged shows that permissions were not
    // tightened through the link either.
    QCOMPARE(QFileInfo(outside).permissions() & ~(QFileDevice::ReadUser | QFileDevice::WriteUser), wide);
}

int main(int argc, char** argv)
{
    EklvTestEnv::isolate("TestSettingsStore");
    QCoreApplication app(argc, argv);
    eklvInitResources();
    // Decided before QtTest starts, so a child runs no test slots and starts no children of its
    // own.
    const QByteArray mode = qgetenv(kChildMode);
    if (!mode.isEmpty())
        return runChild(mode);
    TestSettingsStore tc;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&tc, argc, argv);
}

#include "tst_settingsstore.moc"
