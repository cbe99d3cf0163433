/*
 * Tests how a ZEBDBMUserMoment is built, turned into an insert statement, stored through DbManager
 * and read back by column name. initTestCase points DbManager at the current folder before its
 * first use, and init() empties the table before each test run, so row counts can be exact. The
 * moment guards itself by giving an empty statement when it must not be stored, and DbManager in
 * turn reports an error for such a statement. The last tests cover column names and the turning of
 * a stored folder and file into a real path.
 */
#include "EklvTest.h"

#include "DbManager.h"
#include "ZEBDBMUserMoment.h"

#include <QDateTime>
#include <QDir>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>

namespace {
// Cut to its low 32 bits this would be 13081723 (1718000000123 - 400 * 4294967296), so a narrowed
// timestamp shows up in the comparisons.
const qint64 kNow = 1718000000123; // beyond 32 bits on purpose

// A storable moment of type 1 with start and end both 0 and no thumbnail. Camera name and JSON are
// open to the caller because they carry the free text that textsRoundTrip varies.
ZEBDBMUserMoment capture(const QString& camName = QStringLiteral("Front door"), const QString& json = QString())
{
    return ZEBDBMUserMoment::create(QStringLiteral("0900000001"), 1, QStringLiteral("SER123"), camName,
                                    QStringLiteral("{Application Data}/Capture"), QStringLiteral("20240307101010123.jpg"),
                                    QString(), kNow, 1, 0, 0, kNow, QStringLiteral("20240307"), json);
}

// Ordering by id gives rows in the order of insertion, which lets tests address them by index.
QList<ZEBDBMUserMoment> allMoments()
{
    return DbManager::instance()->selectAll({QStringLiteral("SELECT * FROM tbl_user_moment ORDER BY id"), {}});
}
} // namespace

class TestUserMoment : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // The application-data folder is built from these two names, and expandStoredPath expects
        // them in its results.
        QCoreApplication::setOrganizationName(QStringLiteral("eKLVCamera"));
        QCoreApplication::setApplicationName(QStringLiteral("eKLVCamera"));
        // Has to come before the first instance() call, so that the database is opened in the
        // test's folder.
        DbManager::setPreferredFolderForTests(QDir::currentPath());
        QVERIFY(DbManager::instance()->database().isOpen());
    }

    // Runs before each data row as well as each plain test. If the delete fails, QtTest skips the
    // test itself, so no test counts leftover rows.
    void init() { QCOMPARE(DbManager::instance()->exec({QStringLiteral("DELETE FROM tbl_user_moment"), {}}).type(), QSqlError::NoError); }

    // The numbers 5, 10, 20 and 30 differ so that swapped time arguments would be noticed. The
    // caller passes no id, version or status: create() sets -1 for not yet stored, "1.4.0" and 1.
    void createFillsDefaults()
    {
        const ZEBDBMUserMoment m = ZEBDBMUserMoment::create("u", 2, "s", "c", "p", "f", "t", 5, 1, 10, 20, 30, "d", "j");
        QCOMPARE(m.id(), -1);
        QCOMPARE(m.version(), QStringLiteral("1.4.0"));
        QCOMPARE(m.status(), 1);
        QCOMPARE(m.type(), 2);
        QCOMPARE(m.thumnails(), QStringLiteral("t"));
        QCOMPARE(m.start_time(), qint64(10));
        QCOMPARE(m.end_time(), qint64(20));
        QCOMPARE(m.create_time(), qint64(30));
        QVERIFY(m.extraText1().isEmpty());
        QVERIFY(m.extraText2().isEmpty());
    }

    // Pins the exact text: columns in alphabetical order, each with a placeholder of its own name.
    // The id is left out for the database to assign, and so are the two extra texts.
    void insertStatementShape()
    {
        const DbStatement s = capture().insertStatement();
        QCOMPARE(s.text, QStringLiteral("INSERT INTO tbl_user_moment(cam_name, create_date, create_time, end_time, file, json_data, "
                                        "last_modify, module, path, serial, start_time, status, thumnails, type, user, version) "
                                        "VALUES(:cam_name, :create_date, :create_time, :end_time, :file, :json_data, :last_modify, "
                                        ":module, :path, :serial, :start_time, :status, :thumnails, :type, :user, :version);"));
        QCOMPARE(s.values.size(), 16);
        // The timestamp has to be bound as a 64-bit value, while type stays a plain int.
        QCOMPARE(s.values.value(":last_modify").userType(), int(QMetaType::LongLong));
        QCOMPARE(s.values.value(":type").userType(), int(QMetaType::Int));
        QCOMPARE(s.values.value(":user").toString(), QStringLiteral("0900000001"));
        // Values travel only in the bound map; the user's number must not appear in the SQL text.
        QVERIFY(!s.text.contains(QStringLiteral("0900000001")));
    }

    // Each refused row breaks one condition of an otherwise storable moment. Storable means id -1,
    // status 1, a last_modify that is not 0, non-empty user, path and file, and an end not before
    // the start: kNow to kNow passes, kNow to kNow - 1 does not.
    void insertGuards_data()
    {
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("file");
        QTest::addColumn<qint64>("lastModify");
        QTest::addColumn<qint64>("start");
        QTest::addColumn<qint64>("end");
        QTest::addColumn<int>("status");
        QTest::addColumn<int>("id");
        QTest::addColumn<bool>("storable");
        const QString u = QStringLiteral("0900"), p = QStringLiteral("{Application Data}/Record"), f = QStringLiteral("a.mp4");
        QTest::newRow("new capture") << u << p << f << kNow << qint64(0) << qint64(0) << 1 << -1 << true;
        QTest::newRow("new recording") << u << p << f << kNow << kNow << kNow + 1 << 1 << -1 << true;
        QTest::newRow("end equals start") << u << p << f << kNow << kNow << kNow << 1 << -1 << true;
        QTest::newRow("end 1 ms before start") << u << p << f << kNow << kNow << kNow - 1 << 1 << -1 << false;
        QTest::newRow("negative span") << u << p << f << kNow << qint64(0) << qint64(-5) << 1 << -1 << false;
        QTest::newRow("empty path") << u << QString() << f << kNow << qint64(0) << qint64(0) << 1 << -1 << false;
        QTest::newRow("empty file") << u << p << QString() << kNow << qint64(0) << qint64(0) << 1 << -1 << false;
        QTest::newRow("empty user") << QString() << p << f << kNow << qint64(0) << qint64(0) << 1 << -1 << false;
        QTest::newRow("last_modify 0") << u << p << f << qint64(0) << qint64(0) << qint64(0) << 1 << -1 << false;
        QTest::newRow("status 0") << u << p << f << kNow << qint64(0) << qint64(0) << 0 << -1 << false;
        QTest::newRow("status 2") << u << p << f << kNow << qint64(0) << qint64(0) << 2 << -1 << false;
        QTest::newRow("already stored") << u << p << f << kNow << qint64(0) << qint64(0) << 1 << 7 << false;
        QTest::newRow("id 0") << u << p << f << kNow << qint64(0) << qint64(0) << 1 << 0 << false;
    }

    void insertGuards()
    {
        QFETCH(QString, user);
        QFETCH(QString, path);
        QFETCH(QString, file);
        QFETCH(qint64, lastModify);
        QFETCH(qint64, start);
        QFETCH(qint64, end);
        QFETCH(int, status);
        QFETCH(int, id);
        QFETCH(bool, storable);
        ZEBDBMUserMoment m = ZEBDBMUserMoment::create(user, 2, "S", "C", path, file, "", lastModify, 1, start, end, kNow,
                                                      "20240307", "");
        // create() gives status 1 and id -1 itself, so the rows that need other values can only
        // get them through the setters.
        m.setStatus(status);
        m.setId(id);
        const DbStatement s = m.insertStatement();
        QCOMPARE(!s.isEmpty(), storable);
        if (!storable)
            QVERIFY(s.values.isEmpty());

        // Executed for refused moments too: an empty statement has to come back as an error, not
        // as a success that stored nothing.
        const QSqlError error = DbManager::instance()->exec(s);
        QCOMPARE(error.type() == QSqlError::NoError, storable);
        QCOMPARE(allMoments().size(), storable ? 1 : 0);
    }

    void storedCaptureReadsBack()
    {
        const ZEBDBMUserMoment m = capture();
        QCOMPARE(DbManager::instance()->exec(m.insertStatement()).type(), QSqlError::NoError);
        // Inserting does not change the moment, whose id stays -1, so the same object can be
        // stored twice. The two rows differ in id alone, as nothing in the table forbids equal
        // content.
        QCOMPARE(DbManager::instance()->exec(m.insertStatement()).type(), QSqlError::NoError);
        const QList<ZEBDBMUserMoment> rows = allMoments();
        QCOMPARE(rows.size(), 2);
        QVERIFY(rows[0].id() > 0);
        QCOMPARE(rows[1].id(), rows[0].id() + 1);
        const ZEBDBMUserMoment& r = rows[0];
        QCOMPARE(r.user(), m.user());
        QCOMPARE(r.type(), 1);
        QCOMPARE(r.serial(), m.serial());
        QCOMPARE(r.cam_name(), m.cam_name());
        QCOMPARE(r.path(), m.path());
        QCOMPARE(r.file(), m.file());
        // A null and an empty QString compare equal, so this holds whichever of the two the
        // database gives back.
        QCOMPARE(r.thumnails(), QString());
        QCOMPARE(r.last_modify(), kNow);
        QCOMPARE(r.version(), QStringLiteral("1.4.0"));
        QCOMPARE(r.module(), 1);
        QCOMPARE(r.start_time(), qint64(0));
        QCOMPARE(r.end_time(), qint64(0));
        QCOMPARE(r.create_time(), kNow);
        QCOMPARE(r.create_date(), QStringLiteral("20240307"));
        QCOMPARE(r.status(), 1);
        QVERIFY(r.extraText1().isEmpty() && r.extraText2().isEmpty());
        // A row read back is stored: inserting it again is refused.
        QVERIFY(r.insertStatement().isEmpty());
    }

    // Texts that would break or alter the statement if they were pasted into it. The lookalike
    // ":user" would turn into the phone number if placeholders were replaced by plain text
    // substitution.
    void textsRoundTrip_data()
    {
        QTest::addColumn<QString>("camName");
        QTest::addColumn<QString>("json");
        QTest::newRow("apostrophe") << QStringLiteral("Bob's camera") << QString();
        QTest::newRow("quotes in json") << QStringLiteral("C") << QStringLiteral("{\"a\":\"b \\\"q\\\"\",\"n\":1}");
        QTest::newRow("vietnamese") << QStringLiteral("Cổng trước – sân") << QStringLiteral("{\"tên\":\"Khoảnh khắc\"}");
        QTest::newRow("statement text") << QStringLiteral("x'); DROP TABLE tbl_user_moment; --") << QStringLiteral("';--");
        QTest::newRow("placeholder lookalike") << QStringLiteral(":user") << QStringLiteral(":path");
    }

    void textsRoundTrip()
    {
        QFETCH(QString, camName);
        QFETCH(QString, json);
        QCOMPARE(DbManager::instance()->exec(capture(camName, json).insertStatement()).type(), QSqlError::NoError);
        const QList<ZEBDBMUserMoment> rows = allMoments();
        QCOMPARE(rows.size(), 1);
        // Reading one row back also shows that the DROP TABLE text was stored as a name and not
        // executed.
        QCOMPARE(rows[0].cam_name(), camName);
        QCOMPARE(rows[0].json_data(), json);
        QCOMPARE(rows[0].user(), QStringLiteral("0900000001"));
    }

    // The two moments differ in both user and day, and only the second matches the bound values.
    // Its end is one minute after its start, 1718000060123, so a 64-bit value is read back here as
    // well.
    void selectWithBoundCondition()
    {
        ZEBDBMUserMoment other = ZEBDBMUserMoment::create("0900000002", 2, "S2", "C2", "p", "b.mp4", "t.jpg", kNow, 1, kNow,
                                                          kNow + 60000, kNow, "20240308", "");
        QCOMPARE(DbManager::instance()->exec(capture().insertStatement()).type(), QSqlError::NoError);
        QCOMPARE(DbManager::instance()->exec(other.insertStatement()).type(), QSqlError::NoError);
        const QList<ZEBDBMUserMoment> rows = DbManager::instance()->selectAll(
            {QStringLiteral("SELECT * FROM tbl_user_moment WHERE user = :user AND create_date = :day"),
             {{":user", "0900000002"}, {":day", "20240308"}}});
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows[0].serial(), QStringLiteral("S2"));
        QCOMPARE(rows[0].end_time(), kNow + 60000);
        QCOMPARE(rows[0].thumnails(), QStringLiteral("t.jpg"));
    }

    // The row is written as literal SQL so that json_data holds a real NULL, whatever
    // insertStatement binds for an empty text.
    void nullJsonReadsEmpty()
    {
        QCOMPARE(DbManager::instance()
                     ->exec({QStringLiteral("INSERT INTO tbl_user_moment(user, type, serial, cam_name, path, file, thumnails, "
                                            "last_modify, version, module, start_time, end_time, create_time, create_date, "
                                            "json_data, status) VALUES('u', 1, 's', 'c', 'p', 'f', '', 1, '1.4.0', 1, 0, 0, 1, "
                                            "'d', NULL, 1)"),
                             {}})
                     .type(),
                 QSqlError::NoError);
        const QList<ZEBDBMUserMoment> rows = allMoments();
        QCOMPARE(rows.size(), 1);
        QVERIFY(rows[0].json_data().isEmpty());
        QCOMPARE(rows[0].user(), QStringLiteral("u"));
    }

    // Fields are filled by column name, and those the query did not select stay empty or 0. The
    // status reads 0 here although 1 is stored, so a moment from a narrow select must not be taken
    // for the full row.
    void missingColumnReadsEmpty()
    {
        QCOMPARE(DbManager::instance()->exec(capture().insertStatement()).type(), QSqlError::NoError);
        const QList<ZEBDBMUserMoment> rows =
            DbManager::instance()->selectAll({QStringLiteral("SELECT id, cam_name FROM tbl_user_moment"), {}});
        QCOMPARE(rows.size(), 1);
        QVERIFY(rows[0].id() > 0);
        QCOMPARE(rows[0].cam_name(), QStringLiteral("Front door"));
        QVERIFY(rows[0].user().isEmpty());
        QCOMPARE(rows[0].last_modify(), qint64(0));
        QCOMPARE(rows[0].status(), 0);
    }

    // Covers an unknown table and a syntax error. A caller cannot tell a failed select from one
    // that matched nothing, since both give an empty list.
    void failedSelectIsEmpty()
    {
        QCOMPARE(DbManager::instance()->exec(capture().insertStatement()).type(), QSqlError::NoError);
        QVERIFY(DbManager::instance()->selectAll({QStringLiteral("SELECT * FROM no_such_table"), {}}).isEmpty());
        QVERIFY(DbManager::instance()->selectAll({QStringLiteral("SELECT FROM"), {}}).isEmpty());
    }

    // Valid indexes run from 0 to 16. The rows just outside, -1 and 17, have to give an empty name
    // rather than read past the ends.
    void columnName_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("name");
        QTest::newRow("-1") << -1 << QString();
        QTest::newRow("0") << 0 << QStringLiteral("id");
        QTest::newRow("7") << 7 << QStringLiteral("thumnails");
        QTest::newRow("15") << 15 << QStringLiteral("json_data");
        QTest::newRow("16") << 16 << QStringLiteral("status");
        QTest::newRow("17") << 17 << QString();
    }

    void columnName()
    {
        QFETCH(int, index);
        QFETCH(QString, name);
        QCOMPARE(ZEBDBMUserMoment::columnName(index), name);
    }

    // A leading "{display name}" stands for the parent of the application-data folder, so
    // "{…}/Capture" with "a.jpg" becomes <root>/data/eKLVCamera/Capture/a.jpg. Other braces, or
    // the same name in another case, are kept as they are. If either the path or the file is
    // empty, so is the result.
    void expandStoredPath_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("expected");
        // Asked of Qt at run time because the display name can be translated, so the rows do not
        // rely on one wording.
        const QString display = QStandardPaths::displayName(QStandardPaths::AppDataLocation);
        // The application-data folder is <XDG_DATA_HOME>/eKLVCamera/eKLVCamera; its parent holds the moments.
        const QString parent = EklvTestEnv::root() + QStringLiteral("/data/eKLVCamera");
        QTest::newRow("capture") << QStringLiteral("{%1}/Capture").arg(display) << "a.jpg" << parent + "/Capture/a.jpg";
        QTest::newRow("record") << QStringLiteral("{%1}/Record").arg(display) << "b.mp4" << parent + "/Record/b.mp4";
        QTest::newRow("no placeholder") << QStringLiteral("/srv/moments") << "c.jpg" << QStringLiteral("/srv/moments/c.jpg");
        QTest::newRow("other braces") << QStringLiteral("{Elsewhere}/x") << "d.jpg" << QStringLiteral("{Elsewhere}/x/d.jpg");
        QTest::newRow("case differs") << QStringLiteral("{%1}/x").arg(display.toUpper()) << "e.jpg"
                                      << QStringLiteral("{%1}/x/e.jpg").arg(display.toUpper());
        QTest::newRow("empty file") << QStringLiteral("{%1}/Capture").arg(display) << QString() << QString();
        QTest::newRow("empty path") << QString() << "a.jpg" << QString();
    }

    void expandStoredPath()
    {
        QFETCH(QString, path);
        QFETCH(QString, file);
        QFETCH(QString, expected);
        // The leading :: is needed because this slot has the same name and would otherwise hide
        // the function under test.
        QCOMPARE(::expandStoredPath(path, file), expected);
    }
};

EKLV_TEST_CORE_MAIN(TestUserMoment)
#include "tst_usermoment.moc"
