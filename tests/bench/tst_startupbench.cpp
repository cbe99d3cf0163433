// The start-up benchmark run for real on Xvfb, once on the bare display and once under a window manager
// (openbox, which reparents the client's window into its frame): both times it finds the main window,
// reports figures, ends the client it started and leaves every other process alone.
#include "EklvTest.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

class TestStartupBench : public QObject
{
    Q_OBJECT
private:
    // One start of the real client; the bench's whole output.
    QString runBench()
    {
        QProcess bench;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove(QStringLiteral("QT_QPA_PLATFORM"));
        // Nothing leaves the machine: the service and the probe are a closed local port.
        env.insert(QStringLiteral("EKLV_BASE_URL"), QStringLiteral("http://127.0.0.1:9/"));
        env.insert(QStringLiteral("EKLV_PROBE_URL"), QStringLiteral("http://127.0.0.1:9/"));
        bench.setProcessEnvironment(env);
        bench.setProcessChannelMode(QProcess::MergedChannels);
        const QString bin = EklvTestEnv::buildDir() + QStringLiteral("/bin/");
        bench.start(bin + QStringLiteral("eklv-startup-bench"),
                    {QStringLiteral("--runs"), QStringLiteral("1"), QStringLiteral("--settle"), QStringLiteral("1"),
                     QStringLiteral("--client"), bin + QStringLiteral("eklvcamera")});
        if (!bench.waitForStarted() || !bench.waitForFinished(300000)) {
            bench.kill();
            bench.waitForFinished();
            return QStringLiteral("the bench did not finish");
        }
        const QString out = QString::fromLocal8Bit(bench.readAll());
        return bench.exitStatus() == QProcess::NormalExit && bench.exitCode() == 0 ? out
                                                                                    : QStringLiteral("failed: ") + out;
    }

    // The run's line holds five figures, none of them missing (-1).
    static bool reportsFigures(const QString& out)
    {
        static const QRegularExpression run(
            QStringLiteral("^\\s+1\\s+(\\d+)\\s+(\\d+)\\s+(\\d+)\\s+(\\d+\\.\\d)\\s+(\\d+\\.\\d)\\s*$"),
            QRegularExpression::MultilineOption);
        return run.match(out).hasMatch();
    }

private slots:
    void reportsOnTheBareDisplay()
    {
        const QString out = runBench();
        QVERIFY2(reportsFigures(out), qPrintable(out));
    }

    void reportsUnderAWindowManager()
    {
        const QString openbox = QStandardPaths::findExecutable(QStringLiteral("openbox"));
        QVERIFY2(!openbox.isEmpty(), "openbox is installed by tools/install-deps.sh");
        const QString ready = QDir::currentPath() + QStringLiteral("/wm-ready");
        QProcess wm;
        wm.start(openbox, {QStringLiteral("--sm-disable"), QStringLiteral("--startup"), QStringLiteral("touch ") + ready});
        QVERIFY(wm.waitForStarted());
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(ready), 60000);

        const QString out = runBench();
        // The window manager, not the bench's child, is still there.
        const bool wmAlive = wm.state() == QProcess::Running;
        wm.terminate();
        wm.waitForFinished(30000);
        QVERIFY2(reportsFigures(out), qPrintable(out));
        QVERIFY(wmAlive);
    }
};

EKLV_TEST_CORE_MAIN(TestStartupBench)
#include "tst_startupbench.moc"
