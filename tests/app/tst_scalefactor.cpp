/*
 * Checks ZEBScaleFactor against a table of DPI values: the percentage of 96 DPI, cut to a whole
 * number, and the scale text chosen for it.
 */
#include "EklvTest.h"
#include "ZEBScaleFactor.h"

class TestScaleFactor : public QObject
{
    Q_OBJECT
private slots:
    void table_data()
    {
        QTest::addColumn<double>("dpi");
        QTest::addColumn<int>("percentage");
        QTest::addColumn<QByteArray>("value");
        QTest::newRow("96") << 96.0 << 100 << QByteArray("1.0");
        // 110 / 96 * 100 is 114.58, cut to 114. In this table 114, 149 and 250 have no factor of
        // their own and give "1.0".
        QTest::newRow("110 is 114%") << 110.0 << 114 << QByteArray("1.0");
        QTest::newRow("120") << 120.0 << 125 << QByteArray("1.25");
        QTest::newRow("144") << 144.0 << 150 << QByteArray("1.50");
        QTest::newRow("168") << 168.0 << 175 << QByteArray("1.75");
        QTest::newRow("192") << 192.0 << 200 << QByteArray("2.0");
        QTest::newRow("240 is 250%") << 240.0 << 250 << QByteArray("1.0");
        QTest::newRow("288") << 288.0 << 300 << QByteArray("3.0");
        // 143.9 / 96 * 100 is 149.9; rounding would give 150 and so "1.50".
        QTest::newRow("truncated, not rounded") << 143.9 << 149 << QByteArray("1.0");
        // 16-bit wrap: 65636 % is 100 once truncated to a signed 16-bit value.
        QTest::newRow("16-bit wrap") << 63011.0 << 100 << QByteArray("1.0");
    }
    void table()
    {
        QFETCH(double, dpi);
        QFETCH(int, percentage);
        QFETCH(QByteArray, value);
        QCOMPARE(int(ZEBScaleFactor::percentageForDpi(dpi)), percentage);
        QCOMPARE(ZEBScaleFactor::valueForDpi(dpi), value);
    }
};

EKLV_TEST_CORE_MAIN(TestScaleFactor)
#include "tst_scalefactor.moc"
