/*
 * Checks the cut of a notification code to its prefix and the sorting of codes into two groups.
 * Each row gives one code with its expected prefix and group flags, and the test slot puts that
 * code through the three functions in turn.
 */
#include "EklvTest.h"

#include "ZEBNotificationGroups.h"

class TestNotificationGroups : public QObject
{
    Q_OBJECT

private slots:
    void notificationGroups_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<int>("prefix");
        QTest::addColumn<bool>("group1");
        QTest::addColumn<bool>("group2");
        QTest::newRow("7") << 7 << 7 << false << false;
        QTest::newRow("99") << 99 << 99 << false << false;
        QTest::newRow("100") << 100 << 100 << false << false;
        QTest::newRow("102") << 102 << 102 << true << false;
        // Four digits are cut to three, so 1021 and 1023 share the prefix 102.
        QTest::newRow("1011") << 1011 << 101 << true << false;
        QTest::newRow("1021") << 1021 << 102 << true << false;
        QTest::newRow("1023") << 1023 << 102 << true << false;
        QTest::newRow("103") << 103 << 103 << false << false;
        QTest::newRow("108") << 108 << 108 << false << false;
        QTest::newRow("1071") << 1071 << 107 << true << false;
        QTest::newRow("2051") << 2051 << 205 << false << true;
        QTest::newRow("201") << 201 << 201 << false << false;
        QTest::newRow("-5") << -5 << -5 << false << false;
        // The expected -12 is the first three characters of "-1234", sign included; dropping the
        // last digit would give -123.
        QTest::newRow("-1234") << -1234 << -12 << false << false;
    }

    void notificationGroups()
    {
        QFETCH(int, code);
        QFETCH(int, prefix);
        QFETCH(bool, group1);
        QFETCH(bool, group2);
        QCOMPARE(notificationTypePrefix(code), prefix);
        QCOMPARE(isNotificationTypeGroup1(code), group1);
        QCOMPARE(isNotificationTypeGroup2(code), group2);
    }
};

EKLV_TEST_CORE_MAIN(TestNotificationGroups)
#include "tst_notificationgroups.moc"
