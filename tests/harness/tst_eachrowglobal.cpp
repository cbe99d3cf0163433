// Rows under global data (initTestCase_data) registered row by row: Qt Test cannot be asked for one
// global row, so each process runs one local row (or a function without rows) under every global row.
#include "AskedRow.h"
#include "EklvTest.h"

namespace {
int g_runs = 0;
QString g_local;
} // namespace

class TestEachRowGlobal : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase_data()
    {
        QTest::addColumn<int>("global");
        QTest::newRow("global one") << 1;
        QTest::newRow("global;two [2") << 2;
    }

    void rows_data()
    {
        QTest::addColumn<int>("row");
        QTest::newRow("local one") << 1;
        QTest::newRow("local;two [2") << 2;
    }

    // The global rows in their order, all of them under the one local row asked for.
    void rows()
    {
        QFETCH_GLOBAL(int, global);
        const QString local = QString::fromLatin1(QTest::currentDataTag());
        QVERIFY(askedFor(QStringLiteral("rows:") + local));
        if (g_local.isEmpty())
            g_local = local;
        QCOMPARE(local, g_local);
        QCOMPARE(global, ++g_runs);
    }

    void withoutRows()
    {
        QFETCH_GLOBAL(int, global);
        QVERIFY(askedFor(QStringLiteral("withoutRows")));
        QCOMPARE(global, ++g_runs);
    }
};

EKLV_TEST_CORE_MAIN(TestEachRowGlobal)
#include "tst_eachrowglobal.moc"
