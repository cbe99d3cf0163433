#pragma once

#include "EklvResources.h"
#include "EklvTestEnv.h"

#include <QtTest>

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
