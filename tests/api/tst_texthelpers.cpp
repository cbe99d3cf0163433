/*
 * Checks removeVietnameseAccents() with a table of inputs and expected results: precomposed
 * letters of both cases become their base letters, and text without such letters comes back
 * unchanged.
 */
#include "EklvTest.h"

#include "ZEBTextHelpers.h"

class TestTextHelpers : public QObject
{
    Q_OBJECT

private slots:
    void accents_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("plain");
        QTest::newRow("street") << QStringLiteral("Đường Số 1") << QStringLiteral("Duong So 1");
        // The text holds 17 precomposed letters, so 17 plain ones also prove that none is dropped
        // or turned into two characters.
        QTest::newRow("all a") << QStringLiteral("áàạảãâấầậẩẫăắằặẳẵ") << QString(17, QLatin1Char('a'));
        QTest::newRow("upper") << QStringLiteral("ỨNG DỤNG QUẢN LÝ") << QStringLiteral("UNG DUNG QUAN LY");
        QTest::newRow("plain stays") << QStringLiteral("Camera 4") << QStringLiteral("Camera 4");
        // A separate combining mark is not a precomposed letter.
        QTest::newRow("combining") << QStringLiteral("a\u0301") << QStringLiteral("a\u0301");
    }

    void accents()
    {
        QFETCH(QString, text);
        QFETCH(QString, plain);
        QCOMPARE(removeVietnameseAccents(text), plain);
    }
};

EKLV_TEST_CORE_MAIN(TestTextHelpers)
#include "tst_texthelpers.moc"
