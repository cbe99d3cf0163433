// The protected log's writer: lines in the order handed over, readable with the passphrase; a shutdown
// writes what is queued and later lines go straight to the file; and a program that returns from main
// right after logging loses no line and exits cleanly (its writer is joined with the application).
#include "EklvTest.h"
#include "ZEBHelper.h"
#include "ZEBLogWriter.h"

#include <QProcess>

#include <thread>
#include <vector>

namespace {
const QString kPassphrase = QStringLiteral("log-writer-test");
const char* const kChildMode = "--log-and-return";

QStringList texts(const QString& path)
{
    QStringList out;
    for (const QString& line : ZEBHelper::instance()->readLines(path, kPassphrase))
        out << line.section(QStringLiteral(" === "), 1);
    return out;
}

// Child mode: logs from several threads and returns from main at once.
int logAndReturn(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    static ZEBLogWriter* writer = new ZEBLogWriter(QString::fromLocal8Bit(argv[2]), kPassphrase);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([t] {
            for (int i = 0; i < 50; ++i)
                writer->write(QStringLiteral("t%1 %2").arg(t).arg(i));
        });
    for (auto& thread : threads)
        thread.join();
    return 0;
}
} // namespace

class TestLogWriter : public QObject
{
    Q_OBJECT
private slots:
    void linesInOrder()
    {
        const QString path = QDir::current().absoluteFilePath(QStringLiteral("order.log"));
        ZEBLogWriter writer(path, kPassphrase);
        QStringList expected;
        for (int i = 0; i < 100; ++i) {
            expected << QStringLiteral("line %1").arg(i);
            writer.write(expected.last());
        }
        QCOMPARE(writer.started(), quint64(100));
        QVERIFY(writer.waitIdle(EklvTest::kWaitMs));
        QCOMPARE(texts(path), expected);
    }

    void shutdownWritesTheQueueThenWritesAtOnce()
    {
        const QString path = QDir::current().absoluteFilePath(QStringLiteral("shutdown.log"));
        ZEBLogWriter writer(path, kPassphrase);
        for (int i = 0; i < 20; ++i)
            writer.write(QStringLiteral("queued %1").arg(i));
        writer.shutdown();
        QCOMPARE(texts(path).size(), 20);   // no wait: shutdown returned after writing them
        writer.write(QStringLiteral("after"));
        QCOMPARE(texts(path).last(), QStringLiteral("after"));
        QVERIFY(writer.waitIdle(0));
        writer.shutdown();   // again: nothing to do
    }

    void noLineLostWhenMainReturns()
    {
        const QString path = QDir::current().absoluteFilePath(QStringLiteral("child.log"));
        for (int run = 0; run < 5; ++run) {
            QFile::remove(path);
            QProcess child;
            child.start(QCoreApplication::applicationFilePath(), {QLatin1String(kChildMode), path});
            QVERIFY(child.waitForFinished(EklvTest::kWaitMs));
            QCOMPARE(child.exitStatus(), QProcess::NormalExit);
            QCOMPARE(child.exitCode(), 0);
            QCOMPARE(texts(path).size(), 200);
        }
    }
};

int main(int argc, char** argv)
{
    if (argc == 3 && qstrcmp(argv[1], kChildMode) == 0)
        return logAndReturn(argc, argv);
    EklvTestEnv::isolate("TestLogWriter");
    QCoreApplication app(argc, argv);
    TestLogWriter tc;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&tc, argc, argv);
}
#include "tst_logwriter.moc"
