/*
 * Each fixture row writes one probe file into a fresh temporary tree of three modules, scans it
 * and compares the exact violation text. A second small tree holds a folder the order leaves out,
 * which must be reported. The last function takes the order from the environment and scans the
 * real sources, where a violation or an unlisted folder fails the test.
 */
#include "EklvTest.h"
#include "IncludeLayering.h"

#include <QTemporaryDir>

// The module order is a rule of the build: an include that reaches a higher module fails here, named
// by file and line. The scan is first shown to find such includes in a small tree of its own.
class TestIncludeLayering : public QObject
{
    Q_OBJECT

private slots:
    void fixture_data()
    {
        // The file is given relative to src/, while the expected texts start with src/ because the
        // scan reports paths relative to the parent of its root.
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("expected");
        const QStringList none;
        QTest::newRow("own and lower") << "mid/Probe.cpp" << "#include \"Mid.h\"\n#include \"Low.h\"\n" << none;
        QTest::newRow("beside in a subfolder") << "high/sub/Probe.cpp" << "#include \"Deep.h\"\n" << none;
        QTest::newRow("upward") << "mid/Probe.cpp" << "// probe\n\n#include \"High.h\"\n"
                                << QStringList{"src/mid/Probe.cpp:3: mid includes High.h from high"};
        QTest::newRow("upward, angle form") << "mid/Probe.cpp" << "#include <High.h>\n"
                                            << QStringList{"src/mid/Probe.cpp:1: mid includes High.h from high"};
        QTest::newRow("upward from a header") << "low/Probe.h" << "#pragma once\n#include \"Mid.h\"\n"
                                              << QStringList{"src/low/Probe.h:2: low includes Mid.h from mid"};
        // Found through the root high as high/sub/Deep.h; the first folder below src/ counts, so
        // the module is high and not sub.
        QTest::newRow("into a subfolder") << "low/Probe.cpp" << "#include \"sub/Deep.h\"\n"
                                          << QStringList{"src/low/Probe.cpp:1: low includes sub/Deep.h from high"};
        // Resolved beside the probe, as mid/../high/High.h, before any module folder is tried.
        QTest::newRow("climbing path") << "mid/Probe.cpp" << "#include \"../high/High.h\"\n"
                                       << QStringList{"src/mid/Probe.cpp:1: mid includes ../high/High.h from high"};
        // No module folder holds high/High.h; only the last root, src/ itself, does.
        QTest::newRow("through src") << "mid/Probe.cpp" << "#include \"high/High.h\"\n"
                                     << QStringList{"src/mid/Probe.cpp:1: mid includes high/High.h from high"};
        QTest::newRow("spaced directive") << "mid/Probe.cpp" << "  #  include   \"High.h\"\n"
                                          << QStringList{"src/mid/Probe.cpp:1: mid includes High.h from high"};
        QTest::newRow("two in one file") << "low/Probe.cpp" << "#include \"Mid.h\"\n#include \"Low.h\"\n#include \"High.h\"\n"
                                         << QStringList{"src/low/Probe.cpp:1: low includes Mid.h from mid",
                                                        "src/low/Probe.cpp:3: low includes High.h from high"};
        // The directive pattern allows nothing but spaces before the #, so neither line matches.
        QTest::newRow("commented out") << "mid/Probe.cpp" << "// #include \"High.h\"\n/* #include \"High.h\" */\n" << none;
        QTest::newRow("system and generated") << "mid/Probe.cpp" << "#include <QString>\n#include \"ui_probe.h\"\n" << none;
        // The compiler finds the lower twin first and never looks further.
        QTest::newRow("twin name below") << "mid/Probe.cpp" << "#include \"Twin.h\"\n" << none;
    }

    void fixture()
    {
        QFETCH(QString, file);
        QFETCH(QString, text);
        QFETCH(QStringList, expected);
        QTemporaryDir tree;
        QVERIFY(tree.isValid());
        // Both Twin.h files are needed: with the one in low gone, the twin row would resolve to
        // high and be reported.
        for (const char* header : {"low/Low.h", "low/Twin.h", "mid/Mid.h", "high/High.h", "high/Twin.h", "high/sub/Deep.h"})
            QVERIFY(write(tree.filePath(QStringLiteral("src/") + QLatin1String(header)), "#pragma once\n"));
        QVERIFY(write(tree.filePath(QStringLiteral("src/") + file), text));

        const IncludeLayering::Report report = IncludeLayering::scan(tree.filePath(QStringLiteral("src")), kFixtureOrder);
        // The report is sorted, so a row with two violations must list them in text order.
        QCOMPARE(report.violations, expected);
        // The six headers above and the probe; a probe named like one of them would overwrite it
        // and make this 6.
        QCOMPARE(report.filesScanned, 7);
        QVERIFY(report.unlistedFolders.isEmpty());
    }

    void unlistedFolder()
    {
        QTemporaryDir tree;
        QVERIFY(tree.isValid());
        // The folders mid and high do not exist here; the scan finds no files for them and goes
        // on.
        QVERIFY(write(tree.filePath(QStringLiteral("src/low/Low.h")), "#pragma once\n"));
        QVERIFY(write(tree.filePath(QStringLiteral("src/extra/Extra.h")), "#include \"Low.h\"\n"));
        const IncludeLayering::Report report = IncludeLayering::scan(tree.filePath(QStringLiteral("src")), kFixtureOrder);
        QCOMPARE(report.unlistedFolders, QStringList{"extra"});
    }

    void sourceTree()
    {
        // The order the build gives its modules in (the top-level CMakeLists).
        const QStringList order = qEnvironmentVariable("EKLV_MODULES").split(QLatin1Char(','), Qt::SkipEmptyParts);
        // An unset variable splits into an empty list. A single module is refused too, since
        // nothing could lie above it.
        QVERIFY2(order.size() > 1, "EKLV_MODULES is not set");
        const IncludeLayering::Report report = IncludeLayering::scan(EklvTestEnv::sourceDir() + QStringLiteral("/src"), order);
        QVERIFY2(report.violations.isEmpty(), qPrintable(report.violations.join(QLatin1Char('\n'))));
        QVERIFY2(report.unlistedFolders.isEmpty(), qPrintable(report.unlistedFolders.join(QLatin1Char(' '))));
        // It read the tree, not an empty folder.
        QVERIFY(report.filesScanned > 100);
        // If headers stopped being found, no include could be a violation and the checks above
        // would pass; this count catches that.
        QVERIFY(report.includesResolved > 300);
    }

private:
    // Lowest first, as the scan expects: the positions 0, 1 and 2 are the levels the fixture rows
    // rely on.
    const QStringList kFixtureOrder{QStringLiteral("low"), QStringLiteral("mid"), QStringLiteral("high")};

    // Makes the missing folders first, since opening a file for writing does not create them. The
    // written size is compared in UTF-8 bytes, not characters, and the file is closed on return,
    // before the scan reads it.
    static bool write(const QString& path, const QString& text)
    {
        QFile file(path);
        return QDir().mkpath(QFileInfo(path).path()) && file.open(QIODevice::WriteOnly)
            && file.write(text.toUtf8()) == text.toUtf8().size();
    }
};

EKLV_TEST_CORE_MAIN(TestIncludeLayering)
#include "tst_includelayering.moc"
