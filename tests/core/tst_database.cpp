/*
 * Exercises DbManager against real SQLite files in scratch folders under the working directory.
 * Most tests empty a folder, open it through openIn, then look at the result from outside: tables,
 * version rows, permission bits and the change counter in the file header. DbManager is used as a
 * shared instance, so each test depends on the instance being released and the preferred folder
 * being set before instance() is called again. Starting states that DbManager would not produce
 * itself are made beforehand with a separate connection or plain file calls.
 */
#include "EklvTest.h"

#include "DbManager.h"
#include "ZEBDBMUserMoment.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>

#include <sys/stat.h>
#include <unistd.h>

using VersionList = QList<QPair<int, int>>; // {id, version_number}
// Test data columns carry their values in QVariant, so the type has to be known to the meta-type
// system. The alias matters too: the comma inside QPair<int, int> would be read by the macro as an
// argument separator.
Q_DECLARE_METATYPE(VersionList)

namespace {
const QString kFileName = QStringLiteral("eKLVCamera.sqlite");
// Every permission bit beyond the owner's. Masking with it leaves zero exactly when neither the
// group nor others have access.
const QFileDevice::Permissions kOthersBits = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup
    | QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;

// Removes whatever an earlier run or data row left under this name, so a file found later was made
// by the current test. Two calls with one name share a folder, and the second empties it.
QString freshFolder(const QString& name)
{
    const QString folder = QDir::currentPath() + QLatin1Char('/') + name;
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
    return folder;
}

// The order matters: the old instance goes first, then the folder is set, and only then does
// instance() run, so that it starts with the new folder. Pointers from an earlier call should not
// be used afterwards; take the returned one.
DbManager* openIn(const QString& folder)
{
    DbManager::releaseInstanceForTests();
    DbManager::setPreferredFolderForTests(folder);
    return DbManager::instance();
}

// Goes through the current instance, so openIn must have run first. Rows become plain pairs
// because QCOMPARE can compare those directly with the expected lists.
VersionList versionRows()
{
    VersionList rows;
    QSqlDatabase db = DbManager::instance()->database();
    for (const DbManager::VersionRow& r : DbManager::readVersionRows(db))
        rows.append({r.id, r.version_number});
    return rows;
}

// SQLite's file change counter (header bytes 24..27) grows with every committed write.
quint32 changeCounter(const QString& path)
{
    // Returns 0 for a file that is missing, unreadable or shorter than 28 bytes, so equal results
    // mean something only if one of them is known to be non-zero or the content is checked as
    // well.
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray header = f.read(28);
    if (header.size() < 28)
        return 0;
    // The counter is stored with its highest byte first: bytes 0, 0, 1, 2 give 1 * 256 + 2 = 258.
    // The quint8 cast keeps a byte of 128 or more from being sign-extended where char is signed.
    return (quint32(quint8(header[24])) << 24) | (quint32(quint8(header[25])) << 16) | (quint32(quint8(header[26])) << 8)
        | quint32(quint8(header[27]));
}

QStringList columnsOf(const QString& table)
{
    QStringList names;
    QSqlQuery q(DbManager::instance()->database());
    q.exec(QStringLiteral("PRAGMA table_info(%1)").arg(table));
    while (q.next())
        names << q.value(QStringLiteral("name")).toString();
    return names;
}

// Gives -1 when the query fails, which keeps a missing table apart from an empty one, where the
// count is 0.
int rowCount(const QString& table)
{
    QSqlQuery q(DbManager::instance()->database());
    if (!q.exec(QStringLiteral("SELECT COUNT(*) FROM %1").arg(table)) || !q.next())
        return -1;
    return q.value(0).toInt();
}

// A database made outside DbManager, with VERSIONDB holding the given version numbers only.
void prepareVersionDb(const QString& path, const QList<int>& versions)
{
    {
        // The inner scope destroys both the query and the connection handle before removeDatabase
        // runs; Qt warns that the connection is still in use if either outlives it.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("setup"));
        db.setDatabaseName(path);
        QVERIFY(db.open());
        QSqlQuery q(db);
        QVERIFY(q.exec(QStringLiteral("CREATE TABLE VERSIONDB(id INTEGER PRIMARY KEY AUTOINCREMENT,version_number INTEGER)")));
        for (int v : versions) {
            q.prepare(QStringLiteral("INSERT INTO VERSIONDB (version_number) VALUES (:v)"));
            q.bindValue(QStringLiteral(":v"), v);
            QVERIFY(q.exec());
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("setup"));
}
} // namespace

// Qt Test runs the private slots as tests in declaration order. A slot ending in _data fills the
// table for the test of the same name, which then runs once for each row, with cleanup after every
// run.
class TestDatabase : public QObject
{
    Q_OBJECT

private slots:
    // Both names become part of the application data path that fallsBackToApplicationData
    // compares, so they have to be set before any test asks for it.
    void initTestCase()
    {
        QCoreApplication::setOrganizationName(QStringLiteral("eKLVCamera"));
        QCoreApplication::setApplicationName(QStringLiteral("eKLVCamera"));
    }

    // Runs even after a failed check, so a test that returned early does not hand its instance to
    // the next one.
    void cleanup() { DbManager::releaseInstanceForTests(); }

    void freshDatabaseHasVersionAndBothTables()
    {
        const QString folder = freshFolder(QStringLiteral("fresh"));
        DbManager* db = openIn(folder);
        QCOMPARE(db->databasePath(), folder + QLatin1Char('/') + kFileName);
        QVERIFY(QFile::exists(db->databasePath()));

        const QStringList tables = db->database().tables();
        QVERIFY(tables.contains(QStringLiteral("VERSIONDB")));
        QVERIFY(tables.contains(QStringLiteral("tbl_view_mode")));
        QVERIFY(tables.contains(QStringLiteral("tbl_user_moment")));
        QCOMPARE(versionRows(), VersionList({{1, 1}}));
        QCOMPARE(db->storedVersion().version_number, DbManager::kCurrentVersion);
        QCOMPARE(rowCount(QStringLiteral("tbl_view_mode")), 0);
        QCOMPARE(rowCount(QStringLiteral("tbl_user_moment")), 0);

        QCOMPARE(columnsOf(QStringLiteral("tbl_view_mode")),
                 QStringList({"id", "user_phone", "viewModeId", "json"}));
        // The expected names come from ZEBDBMUserMoment itself, in index order, so the test fails
        // if the class and the created table drift apart.
        QStringList momentColumns;
        for (int i = 0; i < ZEBDBMUserMoment::kColumnCount; ++i)
            momentColumns << ZEBDBMUserMoment::columnName(i);
        QCOMPARE(columnsOf(QStringLiteral("tbl_user_moment")), momentColumns);
    }

    void secondOpenWritesNothing()
    {
        const QString folder = freshFolder(QStringLiteral("second"));
        const QString path = openIn(folder)->databasePath();
        DbManager::releaseInstanceForTests();
        const quint32 before = changeCounter(path);
        // Without this check, a file that could not be read would give 0 both times and the final
        // comparison would pass for nothing.
        QVERIFY(before > 0);

        openIn(folder);
        QCOMPARE(versionRows(), VersionList({{1, 1}}));
        // The instance is released before the counter is read again, so anything written while
        // closing would be counted too.
        DbManager::releaseInstanceForTests();
        QCOMPARE(changeCounter(path), before);
    }

    void droppedTableComesBack_data()
    {
        QTest::addColumn<QString>("table");
        QTest::newRow("view modes") << QStringLiteral("tbl_view_mode");
        QTest::newRow("moments") << QStringLiteral("tbl_user_moment");
    }

    void droppedTableComesBack()
    {
        QFETCH(QString, table);
        const QString folder = freshFolder(QStringLiteral("dropped"));
        DbManager* db = openIn(folder);
        QCOMPARE(db->exec({QStringLiteral("DROP TABLE %1").arg(table), {}}).type(), QSqlError::NoError);
        QVERIFY(!db->database().tables().contains(table));

        // Opening again is what brings the table back. It returns empty, and the version table
        // keeps its single row instead of gaining another.
        db = openIn(folder);
        QVERIFY(db->database().tables().contains(table));
        QCOMPARE(rowCount(table), 0);
        QCOMPARE(versionRows(), VersionList({{1, 1}}));
    }

    void lastVersionRowDecides_data()
    {
        // The current version is 1 here. Only the row with the highest id counts, and it is
        // corrected in place: {1, 0} ends as ids 1 and 2 both holding 1, with no third row. An
        // older 0 in front of a current last row stays, and an empty table gets a first row.
        QTest::addColumn<QList<int>>("stored");
        QTest::addColumn<VersionList>("expected");
        QTest::newRow("old version only") << QList<int>{0} << VersionList{{1, 1}};
        QTest::newRow("last row current") << QList<int>{0, 1} << VersionList{{1, 0}, {2, 1}};
        QTest::newRow("last row old") << QList<int>{1, 0} << VersionList{{1, 1}, {2, 1}};
        QTest::newRow("last row newer") << QList<int>{1, 1, 7} << VersionList{{1, 1}, {2, 1}, {3, 1}};
        QTest::newRow("empty table") << QList<int>{} << VersionList{{1, 1}};
    }

    void lastVersionRowDecides()
    {
        QFETCH(QList<int>, stored);
        QFETCH(VersionList, expected);
        const QString folder = freshFolder(QStringLiteral("versions"));
        prepareVersionDb(folder + QLatin1Char('/') + kFileName, stored);
        // A failed QVERIFY inside prepareVersionDb returns only from that helper, so the test has
        // to ask for the failure itself and stop.
        if (QTest::currentTestFailed())
            return;

        DbManager* db = openIn(folder);
        QCOMPARE(versionRows(), expected);
        QCOMPARE(db->storedVersion().version_number, DbManager::kCurrentVersion);
        // Whatever the stored version says, missing tables are made.
        QVERIFY(db->database().tables().contains(QStringLiteral("tbl_view_mode")));
        QVERIFY(db->database().tables().contains(QStringLiteral("tbl_user_moment")));
    }

    void failedVersionWriteRollsBack()
    {
        const QString folder = freshFolder(QStringLiteral("rollback"));
        DbManager* db = openIn(folder);
        QSqlDatabase conn = db->database();
        // RAISE(ABORT) undoes only the refused statement and leaves an open transaction open. The
        // row written before it disappears only if writeVersionRows rolls back itself.
        QCOMPARE(db->exec({QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON VERSIONDB WHEN NEW.version_number = 99 "
                                          "BEGIN SELECT RAISE(ABORT, 'refused'); END"),
                           {}})
                     .type(),
                 QSqlError::NoError);

        // The first record is written, the second fails: nothing of either stays.
        QVERIFY(!DbManager::writeVersionRows(conn, {{0, 5}, {0, 99}}));
        QCOMPARE(versionRows(), VersionList({{1, 1}}));
        // An id of 0 adds a row, while another id updates that row: {1, 3} changes row 1 and {0,
        // 4} is inserted. The new row gets id 2, not 3, because the rollback also restored
        // SQLite's AUTOINCREMENT sequence.
        QVERIFY(DbManager::writeVersionRows(conn, {{1, 3}, {0, 4}}));
        QCOMPARE(versionRows(), VersionList({{1, 3}, {2, 4}}));
    }

    void fileIsOwnerOnly_data()
    {
        QTest::addColumn<bool>("existingWideOpen");
        QTest::newRow("new file") << false;
        QTest::newRow("existing file readable by all") << true;
    }

    void fileIsOwnerOnly()
    {
        QFETCH(bool, existingWideOpen);
        const QString folder = freshFolder(QStringLiteral("perms"));
        const QString path = folder + QLatin1Char('/') + kFileName;
        if (existingWideOpen) {
            // The existing database is widened to 0644 before opening, so this row shows that
            // opening also tightens a file DbManager did not create.
            prepareVersionDb(path, {1});
            QVERIFY(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup
                                                    | QFileDevice::ReadOther));
        }
        DbManager* db = openIn(folder);
        QCOMPARE(db->databasePath(), path);
        QCOMPARE(QFileInfo(path).permissions() & kOthersBits, QFileDevice::Permissions());
        QVERIFY(QFileInfo(path).permissions() & QFileDevice::ReadOwner);
        QVERIFY(QFileInfo(path).permissions() & QFileDevice::WriteOwner);
    }

    // A link planted at the file's place is not followed: nothing opens, and the link and whatever it
    // points at stay as they were.
    void linkInPlaceIsRefused_data()
    {
        QTest::addColumn<QString>("target");
        QTest::newRow("dangling link") << QStringLiteral("missing");
        QTest::newRow("link to a file") << QStringLiteral("file");
        QTest::newRow("link to a database") << QStringLiteral("database");
    }

    void linkInPlaceIsRefused()
    {
        QFETCH(QString, target);
        const QString folder = freshFolder(QStringLiteral("linked"));
        // The target lies in a sibling folder, so anything that appears or changes there can only
        // have come through the link.
        const QString outside = freshFolder(QStringLiteral("elsewhere")) + QStringLiteral("/target");
        const QByteArray content("not a database");
        if (target == QLatin1String("file")) {
            QFile f(outside);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(content);
        } else if (target == QLatin1String("database")) {
            prepareVersionDb(outside, {1});
        }
        // The target starts readable by all, so a permission change applied through the link would
        // show up in the later comparison.
        const QFile::Permissions wide = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup
            | QFileDevice::ReadOther;
        if (target != QLatin1String("missing"))
            QVERIFY(QFile::setPermissions(outside, wide));
        const quint32 counter = changeCounter(outside);
        const QString path = folder + QLatin1Char('/') + kFileName;
        QVERIFY(QFile::link(outside, path));

        // Has to be set before the open that logs the warning. It also acts as a check, since Qt
        // Test fails the test if no such message arrives.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^Database .* refused")));
        DbManager* db = openIn(folder);
        QCOMPARE(db->databasePath(), path);
        QVERIFY(!db->database().isOpen());
        QVERIFY(db->exec({QStringLiteral("SELECT 1"), {}}).type() != QSqlError::NoError);
        QCOMPARE(QFileInfo(path).symLinkTarget(), outside);
        if (target == QLatin1String("missing")) {
            QVERIFY(!QFile::exists(outside));
        } else {
            QCOMPARE(QFileInfo(outside).permissions() & kOthersBits, wide & kOthersBits);
            QCOMPARE(changeCounter(outside), counter);
        }
        // This target is only 14 bytes long, so changeCounter gives 0 before and after. Comparing
        // the content is what proves the file was left alone.
        if (target == QLatin1String("file")) {
            QFile f(outside);
            QVERIFY(f.open(QIODevice::ReadOnly));
            QCOMPARE(f.readAll(), content);
        }
        QVERIFY(!QFile::exists(path + QStringLiteral("-journal")));
    }

    // A new file is made for its user alone, whatever the umask, and so are SQLite's journals beside it.
    void journalsAreOwnerOnly_data()
    {
        QTest::addColumn<QString>("journalMode");
        QTest::addColumn<QStringList>("suffixes");
        QTest::newRow("persisted rollback journal") << QStringLiteral("PERSIST") << QStringList{"-journal"};
        QTest::newRow("write-ahead log") << QStringLiteral("WAL") << QStringList{"-wal", "-shm"};
    }

    void journalsAreOwnerOnly()
    {
        QFETCH(QString, journalMode);
        QFETCH(QStringList, suffixes);
        // With 022, a file created in the usual way would come out as 0644, so owner-only results
        // cannot be due to a strict umask. The mask belongs to the whole process, hence the
        // restore after the insert.
        const mode_t previous = ::umask(022);
        const QString folder = freshFolder(QStringLiteral("journals"));
        DbManager* db = openIn(folder);
        QSqlQuery q(db->database());
        QVERIFY(q.exec(QStringLiteral("PRAGMA journal_mode=%1").arg(journalMode)) && q.next());
        // SQLite answers with the mode really in force, which may differ from the one asked for.
        // Comparing it makes sure the intended journal files are under test.
        QCOMPARE(q.value(0).toString().toUpper(), journalMode);
        q.finish();
        QCOMPARE(db->exec({QStringLiteral("INSERT INTO tbl_view_mode (json, user_phone, viewModeId) VALUES (:j, :p, :v)"),
                           {{":j", "{}"}, {":p", "0900"}, {":v", "x"}}})
                     .type(),
                 QSqlError::NoError);
        ::umask(previous);
        // Qt reports the owner's bits and, separately, those of the current user. The test owns
        // the file, so both sets appear and an exact comparison needs both.
        const QFile::Permissions ownerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser
            | QFileDevice::WriteUser;
        const QString path = db->databasePath();
        QCOMPARE(QFileInfo(path).permissions(), ownerOnly);
        // The journals are checked while the connection is still open, because SQLite normally
        // deletes the -wal and -shm files when the last connection closes.
        for (const QString& suffix : suffixes) {
            QVERIFY2(QFile::exists(path + suffix), qPrintable(suffix));
            QCOMPARE(QFileInfo(path + suffix).permissions(), ownerOnly);
        }
    }

    void defaultIsBesideExecutable()
    {
        // An empty preferred folder selects the default place beside the executable. openIn is not
        // needed, as cleanup has already released the previous test's instance.
        DbManager::setPreferredFolderForTests(QString());
        DbManager* db = DbManager::instance();
        const QString expected = QCoreApplication::applicationDirPath() + QLatin1Char('/') + kFileName;
        QCOMPARE(db->databasePath(), expected);
        QVERIFY(QFile::exists(expected));
        // The instance is let go before its file is deleted, and the file is removed so that the
        // next run again has to create it.
        DbManager::releaseInstanceForTests();
        QFile::remove(expected);
    }

    void fallsBackToApplicationData_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("missing folder") << QStringLiteral("missing");
        QTest::newRow("path below a file") << QStringLiteral("file");
        QTest::newRow("read-only folder") << QStringLiteral("readonly");
    }

    void fallsBackToApplicationData()
    {
        QFETCH(QString, kind);
        const QString base = freshFolder(QStringLiteral("fallback"));
        QString preferred = base + QStringLiteral("/gone");
        if (kind == QLatin1String("file")) {
            QFile f(base + QStringLiteral("/plain"));
            QVERIFY(f.open(QIODevice::WriteOnly));
            // A path that runs through a regular file can never become a folder, so creating it on
            // demand cannot help here.
            preferred = base + QStringLiteral("/plain/sub");
        } else if (kind == QLatin1String("readonly")) {
            // Permission bits do not stop root from writing, so the read-only folder would be
            // usable and no fallback would happen.
            if (::geteuid() == 0)
                QSKIP("root may write to any folder");
            preferred = base + QStringLiteral("/ro");
            QDir().mkpath(preferred);
            QFile::setPermissions(preferred, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        }
        const QString appData = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
        // Checked before the removal below: if the location were not under the test root, the test
        // would stop here and not delete a database elsewhere.
        QCOMPARE(appData, EklvTestEnv::root() + QStringLiteral("/data/eKLVCamera/eKLVCamera"));
        // All data rows fall back to this same path, so a file left by the previous row would
        // satisfy the existence check without anything being created.
        QFile::remove(appData + QLatin1Char('/') + kFileName);

        DbManager* db = openIn(preferred);
        QCOMPARE(db->databasePath(), appData + QLatin1Char('/') + kFileName);
        QVERIFY(QFile::exists(db->databasePath()));
        QCOMPARE(versionRows(), VersionList({{1, 1}}));
        QVERIFY(!QFile::exists(preferred + QLatin1Char('/') + kFileName));
        if (kind == QLatin1String("readonly"))
            QFile::setPermissions(preferred, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }

    void emptyStatementFails()
    {
        DbManager* db = openIn(freshFolder(QStringLiteral("empty")));
        QVERIFY(db->exec(DbStatement()).type() != QSqlError::NoError);
        // selectAll has no error to return: a failed statement looks the same as one that found no
        // rows. Callers who need the difference have to use exec.
        QVERIFY(db->selectAll(DbStatement()).isEmpty());
    }

    void execBindsValuesAndReportsErrors()
    {
        DbManager* db = openIn(freshFolder(QStringLiteral("exec")));
        // The phone value holds a quote and a second statement. If it were pasted into the SQL, it
        // could end the string early; as a bound value it is stored and read back character for
        // character.
        const DbStatement insert{QStringLiteral("INSERT INTO tbl_view_mode (json, user_phone, viewModeId) VALUES (:j, :p, :v)"),
                                 {{":j", "{}"}, {":p", "0900'; DROP TABLE VERSIONDB; --"}, {":v", "x"}}};
        QCOMPARE(db->exec(insert).type(), QSqlError::NoError);
        QVERIFY(db->database().tables().contains(QStringLiteral("VERSIONDB")));
        QSqlQuery q(db->database());
        QVERIFY(q.exec(QStringLiteral("SELECT user_phone FROM tbl_view_mode")) && q.next());
        QCOMPARE(q.value(0).toString(), QStringLiteral("0900'; DROP TABLE VERSIONDB; --"));

        // A NOT NULL column left out: the error of the statement comes back.
        const QSqlError error = db->exec({QStringLiteral("INSERT INTO tbl_view_mode (json) VALUES (:j)"), {{":j", "{}"}}});
        QVERIFY(error.type() != QSqlError::NoError);
        QVERIFY(db->exec({QStringLiteral("SELECT * FROM no_such_table"), {}}).type() != QSqlError::NoError);
    }

    void unopenableDatabaseFailsStatements()
    {
        // The file's place is taken by a folder: nothing can be opened there.
        const QString folder = freshFolder(QStringLiteral("blocked"));
        // The inner folder makes the blocking one non-empty, so a plain remove cannot clear it out
        // of the way. The last check confirms it is still a folder.
        QVERIFY(QDir().mkpath(folder + QLatin1Char('/') + kFileName + QStringLiteral("/inner")));
        DbManager* db = openIn(folder);
        QVERIFY(!db->database().isOpen());
        QVERIFY(db->exec({QStringLiteral("SELECT 1"), {}}).type() != QSqlError::NoError);
        QVERIFY(db->selectAll({QStringLiteral("SELECT * FROM tbl_user_moment"), {}}).isEmpty());
        QVERIFY(QFileInfo(folder + QLatin1Char('/') + kFileName).isDir());
    }
};

// The .moc file included after this holds the meta-object code for TestDatabase, needed here
// because a class with Q_OBJECT is defined in a .cpp file.
EKLV_TEST_CORE_MAIN(TestDatabase)
#include "tst_database.moc"
