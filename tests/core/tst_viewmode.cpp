/*
 * Checks how camera grid views are built as JSON text, stored in tbl_view_mode, found again by
 * user and id, changed and removed. ZEBDBMViewMode asks a callback for the signed-in phone, and
 * here that callback returns g_phone, so the tests switch users by assigning it. The table is
 * emptied and the phone reset before each test, while the id counter in the settings store carries
 * over from one test to the next. A stored row is usually read back through a second object, so
 * the checks see what reached the database and not what the first object still holds.
 */
#include "EklvTest.h"

#include "DbManager.h"
#include "ZEBDBMViewMode.h"
#include "ZEBSettingsStore.h"

#include <QDate>
#include <QDir>
#include <QSettings>
#include <QSqlError>
#include <QSqlQuery>

#include <memory>

namespace {
// Read by the callback at the moment of each call, so a new value takes effect at once without
// registering the callback again.
QString g_phone;

// Month and day have no leading zeros: 5 March 2024 gives "2024-3-5-". The counter value follows
// directly after the last dash.
QString todayPrefix()
{
    const QDate d = QDate::currentDate();
    return QStringLiteral("%1-%2-%3-").arg(d.year()).arg(d.month()).arg(d.day());
}

// The default is a null string, which lets insertCountsIds tell a counter that was not written yet
// from one that holds a text.
QString counter()
{
    return ZEBSettingsStore::instance()->stringValue(QStringLiteral("SETTING_VIEW_INDEX"), QString());
}

// Leaves g_phone set to the given phone, so a test that stores for several users continues as the
// last one. A refused insert gives a null pointer, which callers check before using the row.
std::unique_ptr<ZEBDBMViewMode> stored(const QString& phone, const QString& name, int grid = 4,
                                       const QStringList& cameras = {})
{
    g_phone = phone;
    auto row = std::make_unique<ZEBDBMViewMode>();
    row->setViewJson(name, grid, cameras);
    if (!row->insert())
        return nullptr;
    return row;
}

// The entries are null strings. QString compares null and empty as equal, so this list also
// matches one filled with "".
QStringList blanks(int n)
{
    QStringList list;
    while (list.size() < n)
        list << QString();
    return list;
}

// Gives -1 when the query fails, a value that no real count can have. next() is needed because a
// query starts positioned before its first record.
int rowCount()
{
    QSqlQuery q(DbManager::instance()->database());
    if (!q.exec(QStringLiteral("SELECT COUNT(*) FROM tbl_view_mode")) || !q.next())
        return -1;
    return q.value(0).toInt();
}
} // namespace

class TestViewMode : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // insertCountsIds opens QSettings with these same two names to clear the counter, so the
        // names must stay equal in both places.
        QCoreApplication::setOrganizationName(QStringLiteral("eKLVCamera"));
        QCoreApplication::setApplicationName(QStringLiteral("eKLVCamera"));
        DbManager::setPreferredFolderForTests(QDir::currentPath());
        ZEBDBMViewMode::setSignedInPhoneSource([]() { return g_phone; });
        QVERIFY(DbManager::instance()->database().isOpen());
    }

    void init()
    {
        // rowCount() counts the whole table and readsJson reuses the fixed id 'v', so rows left by
        // an earlier test would upset both.
        QCOMPARE(DbManager::instance()->exec({QStringLiteral("DELETE FROM tbl_view_mode"), {}}).type(), QSqlError::NoError);
        g_phone = QStringLiteral("0900000001");
    }

    void setViewJson_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("grid");
        QTest::addColumn<QStringList>("cameras");
        QTest::addColumn<QString>("json");
        // One camera in a grid of 4 gets three empty entries. The expected text is exact:
        // QJsonObject keeps its keys sorted, so camera_list comes first and name last.
        QTest::newRow("padded to grid") << "A" << 4 << QStringList{"S1"}
                                        << "{\"camera_list\":[\"S1\",\"\",\"\",\"\"],\"grid\":4,\"name\":\"A\"}";
        // The grid sets a minimum length only: three cameras in a grid of 1 all stay in the list.
        QTest::newRow("longer than grid") << "B" << 1 << QStringList{"S1", "S2", "S3"}
                                          << "{\"camera_list\":[\"S1\",\"S2\",\"S3\"],\"grid\":1,\"name\":\"B\"}";
        QTest::newRow("quotes escaped") << "say \"hi\"" << 1 << QStringList{}
                                        << "{\"camera_list\":[\"\"],\"grid\":1,\"name\":\"say \\\"hi\\\"\"}";
        QTest::newRow("non-ascii kept") << "Nhà" << 1 << QStringList{"S"} << "{\"camera_list\":[\"S\"],\"grid\":1,\"name\":\"Nhà\"}";
    }

    void setViewJson()
    {
        QFETCH(QString, name);
        QFETCH(int, grid);
        QFETCH(QStringList, cameras);
        QFETCH(QString, json);
        // Nothing is stored here; the getters must give the new values straight after
        // setViewJson().
        ZEBDBMViewMode row;
        row.setViewJson(name, grid, cameras);
        QCOMPARE(row.json(), json);
        QCOMPARE(row.name(), name);
        QCOMPARE(row.grid(), grid);
    }

    void readsJson_data()
    {
        QTest::addColumn<QString>("json");
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("grid");
        QTest::addColumn<QStringList>("cameras");
        const QStringList four = blanks(4);
        // Text that cannot be parsed, empty or broken, falls back to no name and a grid of 4 with
        // four blank cells.
        QTest::newRow("empty") << QStringLiteral("") << QString() << 4 << four;
        QTest::newRow("not json") << QStringLiteral("{oops") << QString() << 4 << four;
        QTest::newRow("only grid 16") << "{\"grid\":16}" << QString() << 16 << blanks(16);
        // A grid of the wrong type reads as 0, not as the fallback of 4, so nothing is padded and
        // the single camera stays alone.
        QTest::newRow("grid not a number") << "{\"grid\":\"x\",\"camera_list\":[\"A\"]}" << QString() << 0 << QStringList{"A"};
        // The number 5 becomes a blank and keeps its place, so "B" stays in the second cell.
        // Dropping the entry would move every later camera.
        QTest::newRow("entry not a string") << "{\"grid\":1,\"camera_list\":[5,\"B\"],\"name\":\"N\"}" << "N" << 1
                                            << QStringList{"", "B"};
        QTest::newRow("short list padded") << "{\"grid\":4,\"camera_list\":[\"A\"]}" << QString() << 4
                                           << QStringList{"A", "", "", ""};
    }

    void readsJson()
    {
        QFETCH(QString, json);
        QFETCH(QString, name);
        QFETCH(int, grid);
        QFETCH(QStringList, cameras);
        // Stored directly, then read through a look-up, the way old rows come back.
        QCOMPARE(DbManager::instance()
                     ->exec({QStringLiteral("INSERT INTO tbl_view_mode (json, user_phone, viewModeId) VALUES (:j, :p, 'v')"),
                             {{":j", json}, {":p", g_phone}}})
                     .type(),
                 QSqlError::NoError);
        QPointer<ZEBDBMViewMode> row = ZEBDBMViewMode::selectByUserAndViewModeId(g_phone, QStringLiteral("v"));
        QVERIFY(row);
        QCOMPARE(row->name(), name);
        QCOMPARE(row->grid(), grid);
        QCOMPARE(row->cameraList(), cameras);
        // QPointer only watches an object and does not own it, so whoever makes the look-up
        // deletes the result.
        delete row;
    }

    void insertCountsIds()
    {
        // The counter outlives a test run, so it is removed first; only then is the first number
        // sure to be 0.
        QSettings(QStringLiteral("eKLVCamera"), QStringLiteral("eKLVCamera")).remove(QStringLiteral("SETTING_VIEW_INDEX"));
        QVERIFY(counter().isNull());

        ZEBDBMViewMode unnamed;
        unnamed.setViewJson(QString(), 4, {});
        // A refused insert must not use up a number: the id stays -1 and the counter stays
        // unwritten.
        QVERIFY(!unnamed.insert());
        QCOMPARE(unnamed.id(), -1);
        QVERIFY(counter().isNull());

        auto first = stored(g_phone, QStringLiteral("Lobby"));
        QVERIFY(first);
        QVERIFY(first->id() > 0);
        QCOMPARE(first->viewModeId(), todayPrefix() + QStringLiteral("0"));
        QCOMPARE(counter(), QStringLiteral("1"));
        // An object that is already stored cannot be inserted twice, and the attempt leaves the
        // counter at 1.
        QVERIFY(!first->insert());
        QCOMPARE(counter(), QStringLiteral("1"));

        // Another user on the same day: the counter is shared.
        auto second = stored(QStringLiteral("0900000002"), QStringLiteral("Yard"));
        QVERIFY(second);
        QCOMPARE(second->viewModeId(), todayPrefix() + QStringLiteral("1"));
        QVERIFY(second->id() != first->id());
        QCOMPARE(counter(), QStringLiteral("2"));
        // Asking for an id takes the number even though no row is stored: the call returns suffix
        // 2 and moves the counter on to 3.
        QCOMPARE(ZEBDBMViewMode::newViewModeId(), todayPrefix() + QStringLiteral("2"));
        QCOMPARE(counter(), QStringLiteral("3"));
    }

    void lookUpsKeepUsersApart()
    {
        auto mine1 = stored(QStringLiteral("0900000001"), QStringLiteral("Mine 1"));
        // Stored between the two rows of the other user, so selectByUser() has to skip it and
        // still give the others in the order they were inserted.
        auto theirs = stored(QStringLiteral("0900000002"), QStringLiteral("Theirs"), 1, {"T1"});
        auto mine2 = stored(QStringLiteral("0900000001"), QStringLiteral("Mine 2"), 16, {"M1"});
        QVERIFY(mine1 && theirs && mine2);
        g_phone = QStringLiteral("0900000001");

        QList<QPointer<ZEBDBMViewMode>> rows = ZEBDBMViewMode::selectByUser(QStringLiteral("0900000001"));
        QCOMPARE(rows.size(), 2);
        QCOMPARE(rows[0]->id(), mine1->id());
        QCOMPARE(rows[0]->viewModeId(), mine1->viewModeId());
        QCOMPARE(rows[1]->name(), QStringLiteral("Mine 2"));
        // Stored with one camera and a grid of 16, so fifteen blanks were added.
        QCOMPARE(rows[1]->cameraList().size(), 16);
        for (const auto& row : rows) {
            // Without a parent nothing else deletes these objects, so the loop does it.
            QCOMPARE(row->parent(), nullptr);
            QCOMPARE(row->userPhone(), g_phone);
            delete row;
        }

        // g_phone is the other user at this point; the look-up must go by the phone it is given.
        QPointer<ZEBDBMViewMode> found = ZEBDBMViewMode::selectByUserAndViewModeId(QStringLiteral("0900000002"), theirs->viewModeId());
        QVERIFY(found);
        QCOMPARE(found->id(), theirs->id());
        QCOMPARE(found->cameraList(), QStringList{"T1"});
        delete found;

        // Another user's view is never handed out, even by its exact id.
        QVERIFY(!ZEBDBMViewMode::selectByUserAndViewModeId(QStringLiteral("0900000001"), theirs->viewModeId()));
        QVERIFY(!ZEBDBMViewMode::selectByUserAndViewModeId(QStringLiteral("0900000001"), QStringLiteral("2000-1-1-999")));
        QVERIFY(ZEBDBMViewMode::selectByUser(QStringLiteral("0900000003")).isEmpty());
        // A phone shaped like a statement matches nothing and harms nothing.
        QVERIFY(ZEBDBMViewMode::selectByUser(QStringLiteral("' OR '1'='1")).isEmpty());
        QCOMPARE(rowCount(), 3);
    }

    void updateWritesJson()
    {
        auto row = stored(g_phone, QStringLiteral("Before"));
        QVERIFY(row);
        // Changes the object only; the row keeps the old JSON until update(). The name has single
        // quotes, which matter to SQL, and double quotes, which matter to JSON.
        row->setViewJson(QStringLiteral("After 'quoted' \"name\""), 1, {"S9"});
        QVERIFY(row->update());
        QPointer<ZEBDBMViewMode> again = ZEBDBMViewMode::selectByUserAndViewModeId(g_phone, row->viewModeId());
        QVERIFY(again);
        QCOMPARE(again->name(), QStringLiteral("After 'quoted' \"name\""));
        QCOMPARE(again->json(), row->json());
        QCOMPARE(again->grid(), 1);
        delete again;
    }

    void updateRefused_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("new object") << QStringLiteral("new");
        QTest::newRow("name removed") << QStringLiteral("unnamed");
        QTest::newRow("row gone") << QStringLiteral("gone");
    }

    void updateRefused()
    {
        QFETCH(QString, kind);
        std::unique_ptr<ZEBDBMViewMode> row;
        if (kind == QLatin1String("new")) {
            row = std::make_unique<ZEBDBMViewMode>();
            row->setViewJson(QStringLiteral("N"), 4, {});
        } else {
            row = stored(g_phone, QStringLiteral("Kept"));
            QVERIFY(row);
            if (kind == QLatin1String("unnamed")) {
                row->setViewJson(QString(), 4, {});
            } else {
                // Removed through another object: the update touches no row and must say so.
                QPointer<ZEBDBMViewMode> other = ZEBDBMViewMode::selectByUserAndViewModeId(g_phone, row->viewModeId());
                QVERIFY(other && other->remove());
                delete other;
                // This object still holds the id of the deleted row and has a valid name, so the
                // only ground left for refusing is that no row matches.
                row->setViewJson(QStringLiteral("Changed"), 4, {});
            }
        }
        QVERIFY(!row->update());
    }

    void removeDeletesRow()
    {
        ZEBDBMViewMode fresh;
        QVERIFY(!fresh.remove());

        auto keep = stored(g_phone, QStringLiteral("Keep"));
        auto row = stored(g_phone, QStringLiteral("Drop"));
        QVERIFY(keep && row);
        // Copied beforehand because remove() clears the id in the object.
        const QString id = row->viewModeId();
        QVERIFY(row->remove());
        QCOMPARE(row->id(), -1);
        QVERIFY(row->viewModeId().isEmpty());
        QVERIFY(!ZEBDBMViewMode::selectByUserAndViewModeId(g_phone, id));
        QCOMPARE(rowCount(), 1);
        // Back to new: it can be stored again, under a new id.
        QVERIFY(row->insert());
        // The second insert takes a fresh number, so an id that was deleted does not come back for
        // another view.
        QVERIFY(row->viewModeId() != id);
        QCOMPARE(rowCount(), 2);
    }

    void columnName_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("name");
        // Indexes just outside 0 to 3, on either side, give an empty name.
        QTest::newRow("-1") << -1 << QString();
        QTest::newRow("0") << 0 << QStringLiteral("id");
        QTest::newRow("1") << 1 << QStringLiteral("viewModeId");
        QTest::newRow("2") << 2 << QStringLiteral("user_phone");
        QTest::newRow("3") << 3 << QStringLiteral("json");
        QTest::newRow("4") << 4 << QString();
    }

    void columnName()
    {
        QFETCH(int, index);
        QFETCH(QString, name);
        QCOMPARE(ZEBDBMViewMode::columnName(index), name);
    }
};

// The .moc file is included below because the Q_OBJECT class is declared in this .cpp file and its
// meta-object code must be compiled along with it.
EKLV_TEST_CORE_MAIN(TestViewMode)
#include "tst_viewmode.moc"
