#pragma once

#include "EklvResources.h"
#include "EklvTestEnv.h"

#include <QtTest>

#include <time.h>

namespace EklvTest {
// Bound of every wait for an event (a condition, a signal, a process exit). Only a test that is failing
// reaches it, so it is generous: a busy machine delays events by many seconds.
constexpr int kWaitMs = 60000;

// AddressSanitizer replaces malloc: it keeps freed blocks back and pads every block, so measures of
// glibc's allocator or of the process's memory growth say nothing about the program there.
#ifdef __SANITIZE_ADDRESS__
constexpr bool kAddressSanitizer = true;
#else
constexpr bool kAddressSanitizer = false;
#endif

// Puts the process, the client and an in-process local service alike, in a time zone where it is about
// noon now, so a test that places moments on "today" passes at any hour. Call before anything reads the
// local time.
inline void useMiddayTimeZone()
{
    const int offset = 12 - QDateTime::currentDateTimeUtc().time().hour(); // local = UTC + offset
    // POSIX inverts the sign: "EKT-7" is seven hours east of UTC.
    qputenv("TZ", QByteArray("EKT") + (offset >= 0 ? "-" : "+") + QByteArray::number(qAbs(offset)));
    tzset();
}
} // namespace EklvTest

// Qt's QTRY_* without a bound wait 5 s, a budget a loaded machine misses: here they wait kWaitMs.
#undef QTRY_VERIFY
#undef QTRY_VERIFY2
#undef QTRY_COMPARE
#define QTRY_VERIFY(expr) QTRY_VERIFY_WITH_TIMEOUT((expr), EklvTest::kWaitMs)
#define QTRY_VERIFY2(expr, messageExpression) QTRY_VERIFY2_WITH_TIMEOUT((expr), (messageExpression), EklvTest::kWaitMs)
#define QTRY_COMPARE(expr, expected) QTRY_COMPARE_WITH_TIMEOUT((expr), (expected), EklvTest::kWaitMs)

// Test entry points: an isolated environment, the compiled-in resources, then Qt Test.
#define EKLV_TEST_MAIN(TestObject)                                                                                     \
    int main(int argc, char** argv)                                                                                    \
    {                                                                                                                  \
        EklvTestEnv::isolate(#TestObject);                                                                             \
        QApplication app(argc, argv);                                                                                  \
        app.setAttribute(Qt::AA_Use96Dpi, true);                                                                       \
        eklvInitResources();                                                                                           \
        TestObject tc;                                                                                                 \
        QTEST_SET_MAIN_SOURCE_PATH                                                                                     \
        return QTest::qExec(&tc, argc, argv);                                                                          \
    }

#define EKLV_TEST_CORE_MAIN(TestObject)                                                                                \
    int main(int argc, char** argv)                                                                                    \
    {                                                                                                                  \
        EklvTestEnv::isolate(#TestObject);                                                                             \
        QCoreApplication app(argc, argv);                                                                              \
        eklvInitResources();                                                                                           \
        TestObject tc;                                                                                                 \
        QTEST_SET_MAIN_SOURCE_PATH                                                                                     \
        return QTest::qExec(&tc, argc, argv);                                                                          \
    }
