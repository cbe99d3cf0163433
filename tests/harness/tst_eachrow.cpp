// A test executable registered row by row (eklv_test's EACH_ROW): every row of a data-driven function,
// a tag with spaces and a comma included, and every function without rows runs alone in its process.
#include "EklvTest.h"

namespace {
int g_rowsRun = 0;
}

class TestEachRow : public QObject
{
    Q_OBJECT
private slots:
    void rows_data()
    {
        QTest::addColumn<int>("row");
        QTest::newRow("first") << 1;
        QTest::newRow("second, after the first") << 2;
    }

    void rows()
    {
        QFETCH(int, row);
        QVERIFY(row > 0);
        QCOMPARE(++g_rowsRun, 1);
    }

    void withoutRows() { QCOMPARE(++g_rowsRun, 1); }
};

EKLV_TEST_CORE_MAIN(TestEachRow)
#include "tst_eachrow.moc"
