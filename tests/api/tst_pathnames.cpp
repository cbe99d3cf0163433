/*
 * Checks the rules for names that become part of a file path, the removal of control characters
 * from text, and the choice of a camera's snapshot file. The user's phone number is a folder name
 * in that path, so init() installs a hook that reads it from m_phone, and a test changes the user
 * by assigning that member.
 */
#include "EklvTest.h"

#include "ZEBApiHooks.h"
#include "ZEBPathNames.h"

class TestPathNames : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        // Assigning a fresh object drops hooks set before, so each test starts with nothing but
        // the phone hook. The lambda reads m_phone when it is called, so later changes to the
        // member take effect without a new hook.
        ZEBApiHooks::instance() = ZEBApiHooks();
        ZEBApiHooks::instance().userPhone = [this]() { return m_phone; };
        m_phone = QStringLiteral("+84901234567");
    }

    void pathNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("safe");
        QTest::newRow("serial") << QStringLiteral("K9XT-00231") << true;
        QTest::newRow("phone with plus") << QStringLiteral("+84901234567") << true;
        QTest::newRow("empty") << QString() << false;
        QTest::newRow("dot") << QStringLiteral(".") << false;
        QTest::newRow("dot dot") << QStringLiteral("..") << false;
        // Two dots in a row are refused anywhere in the name, not just when they are the whole of
        // it.
        QTest::newRow("dots inside") << QStringLiteral("a..b") << false;
        QTest::newRow("slash") << QStringLiteral("a/b") << false;
        QTest::newRow("backslash") << QStringLiteral("a\\b") << false;
        QTest::newRow("climb") << QStringLiteral("../../etc") << false;
        QTest::newRow("control") << QStringLiteral("a\nb") << false;
        QTest::newRow("longest") << QString(kMaxPathNameLength, QLatin1Char('x')) << true;
        QTest::newRow("too long") << QString(kMaxPathNameLength + 1, QLatin1Char('x')) << false;
    }

    void pathNames()
    {
        QFETCH(QString, name);
        QFETCH(bool, safe);
        QCOMPARE(isSafePathName(name), safe);
    }

    void controlCharactersRemoved_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        QTest::newRow("plain") << QStringLiteral("Cổng 1") << QStringLiteral("Cổng 1");
        QTest::newRow("line breaks") << QStringLiteral("a\nb\r\nc") << QStringLiteral("abc");
        // The nul is appended as a QChar because fromUtf8() on a plain literal stops at the first
        // nul. Only the escape byte itself goes; the printable "[31m" after it stays.
        QTest::newRow("tab, escape, nul, delete") << QString::fromUtf8("a\tb\x1b[31m\x7f") + QChar(0)
                                                 << QStringLiteral("ab[31m");
        QTest::newRow("only controls") << QStringLiteral("\n\n") << QString();
    }

    void controlCharactersRemoved()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(withoutControlCharacters(text), expected);
    }

    void snapshotPath()
    {
        QCOMPARE(cameraSnapshotPath(QStringLiteral("S1"), false), QStringLiteral("./user/+84901234567/last_stream/S1.jpg"));
        QCOMPARE(cameraSnapshotPath(QStringLiteral("S1"), true), QStringLiteral("./user/+84901234567/bg_stream/S1.jpg"));
        // With true the path was bg_stream while no last_stream picture existed. Once that file is
        // there, even empty as here, the same call gives last_stream, so these steps must stay in
        // this order.
        QVERIFY(QDir().mkpath(QStringLiteral("user/+84901234567/last_stream")));
        QFile frame(QStringLiteral("user/+84901234567/last_stream/S1.jpg"));
        QVERIFY(frame.open(QIODevice::WriteOnly));
        frame.close();
        QCOMPARE(cameraSnapshotPath(QStringLiteral("S1"), true), QStringLiteral("./user/+84901234567/last_stream/S1.jpg"));
        // Names that would leave the user's folder give no path at all.
        QCOMPARE(cameraSnapshotPath(QStringLiteral("../../S1"), true), QString());
        m_phone = QStringLiteral("../x");
        QCOMPARE(cameraSnapshotPath(QStringLiteral("S1"), false), QString());
        m_phone.clear();
        QCOMPARE(cameraSnapshotPath(QStringLiteral("S1"), false), QString());
    }

private:
    QString m_phone;
};

EKLV_TEST_CORE_MAIN(TestPathNames)
#include "tst_pathnames.moc"
