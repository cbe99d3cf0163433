// A test executable registered row by row (eklv_test's EACH_ROW): every row of a data-driven function
// and every function without rows runs alone in its process, asked for by its whole name: names with
// spaces, a comma, a colon, ";" or brackets included. With EKLV_EACHROW_REFUSED set it also lists rows
// that cannot be run alone by name (an empty one, two of one name), for the listing's own test.
#include "AskedRow.h"
#include "EklvTest.h"

namespace {
int g_rowsRun = 0;
} // namespace

class TestEachRow : public QObject
{
    Q_OBJECT
private slots:
    void rows_data()
    {
        QTest::addColumn<int>("row");
        QTest::newRow("first") << 1;
        QTest::newRow("second, after the first") << 2;
        QTest::newRow("a: colon") << 3;
        QTest::newRow("a;semicolon") << 4;
        QTest::newRow("an [open bracket") << 5;
        QTest::newRow("a ]closing[ pair") << 6;
        if (qEnvironmentVariableIsSet("EKLV_EACHROW_REFUSED")) {
            QTest::newRow("") << 7;
            QTest::newRow("first") << 8;
        }
    }

    void rows()
    {
        QFETCH(int, row);
        QVERIFY(row > 0);
        QVERIFY2(askedFor(QStringLiteral("rows:") + QString::fromLatin1(QTest::currentDataTag())),
                 qPrintable(QCoreApplication::arguments().join(QLatin1Char(' '))));
        QCOMPARE(++g_rowsRun, 1);
    }

    void withoutRows()
    {
        QVERIFY(askedFor(QStringLiteral("withoutRows")));
        QCOMPARE(++g_rowsRun, 1);
    }
};

EKLV_TEST_CORE_MAIN(TestEachRow)
#include "tst_eachrow.moc"
