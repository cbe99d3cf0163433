#include "EklvTest.h"

#include <QCryptographicHash>
#include <QDirIterator>
#include <QProcess>

#include <signal.h>

// Starts the real program as separate processes (offscreen) in an isolated HOME and working
// directory, with its own copy of the executable so files beside it are private to this test.
class TestSingleInstance : public QObject
{
    Q_OBJECT
private:
    QString appDir;
    QString program;

    QString lockPath() const { return EklvTestEnv::root() + QStringLiteral("/runtime/eKLVCamera.lock"); }

    // platformArgs: Qt's platform option on the command line instead of in the environment.
    QProcess* start(bool restarted = false, bool platformArgs = false)
    {
        auto* p = new QProcess(this);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        if (restarted)
            env.insert(QStringLiteral("EKLV_RESTARTED"), QStringLiteral("1"));
        QStringList args;
        if (platformArgs) {
            for (const char* name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"})
                env.remove(QLatin1String(name));
            args << QStringLiteral("-platform") << QStringLiteral("offscreen");
        } else {
            env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        }
        p->setProcessEnvironment(env);
        p->setWorkingDirectory(EklvTestEnv::root() + QStringLiteral("/work"));
        p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        p->start(program, args);
        return p;
    }

    qint64 lockOwner() const
    {
        QFile f(lockPath());
        if (!f.open(QIODevice::ReadOnly))
            return -1;
        return f.readLine().trimmed().toLongLong();
    }

    // Every file the program may write: settings, configuration, log, database, lock.
    QMap<QString, QByteArray> snapshot() const
    {
        QMap<QString, QByteArray> files;
        QDirIterator it(EklvTestEnv::root(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            if (path.startsWith(appDir + "/eklvcamera"))
                continue;
            QFile f(path);
            if (f.open(QIODevice::ReadOnly))
                files.insert(path, QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256));
        }
        return files;
    }

private slots:
    void initTestCase()
    {
        appDir = EklvTestEnv::root() + QStringLiteral("/app");
        QDir().mkpath(appDir);
        program = appDir + QStringLiteral("/eklvcamera");
        QVERIFY(QFile::copy(EklvTestEnv::buildDir() + QStringLiteral("/bin/eklvcamera"), program));
        QFile::setPermissions(program, QFile::permissions(program) | QFileDevice::ExeOwner);
    }

    void secondInstanceExitsAndLeavesFilesAlone()
    {
        QProcess* first = start();
        QVERIFY(first->waitForStarted(EklvTest::kWaitMs));
        QTRY_COMPARE(lockOwner(), first->processId());
        // The first instance may still be writing what it writes at start, however long a busy machine
        // makes that: held still, only the second one can change a file.
        QCOMPARE(::kill(pid_t(first->processId()), SIGSTOP), 0);
        const auto before = snapshot();
        QVERIFY(!before.isEmpty());

        QProcess* second = start();
        QVERIFY(second->waitForFinished(EklvTest::kWaitMs));
        QCOMPARE(second->exitStatus(), QProcess::NormalExit);
        QCOMPARE(second->exitCode(), 1);

        QCOMPARE(snapshot(), before);
        QCOMPARE(::kill(pid_t(first->processId()), SIGCONT), 0);
        QCOMPARE(first->state(), QProcess::Running);
        QCOMPARE(lockOwner(), first->processId());

        // A lock left by a process that died is stale and does not block the next start.
        ::kill(pid_t(first->processId()), SIGKILL);
        QVERIFY(first->waitForFinished(EklvTest::kWaitMs));
        QVERIFY(QFile::exists(lockPath()));
        QProcess* third = start();
        QVERIFY(third->waitForStarted(EklvTest::kWaitMs));
        QTRY_COMPARE(lockOwner(), third->processId());
        QCOMPARE(third->state(), QProcess::Running);
        third->terminate();
        QVERIFY(third->waitForFinished(EklvTest::kWaitMs));
    }

    // Qt's own options reach the application the program runs, not only the one that reads the DPI.
    void qtOptionsReachTheApplication()
    {
        QProcess* p = start(false, true);
        QVERIFY(p->waitForStarted(EklvTest::kWaitMs));
        QTRY_COMPARE(lockOwner(), p->processId());
        QVERIFY(!p->waitForFinished(500));
        QCOMPARE(p->state(), QProcess::Running);
        p->terminate();
        QVERIFY(p->waitForFinished(EklvTest::kWaitMs));
    }

    void restartWaitsForTheOldInstance()
    {
        QProcess* old = start();
        QTRY_COMPARE(lockOwner(), old->processId());
        // The program's own relaunch starts before the old process has gone.
        QProcess* relaunched = start(true);
        QVERIFY(relaunched->waitForStarted(EklvTest::kWaitMs));
        QVERIFY(!relaunched->waitForFinished(300));
        old->terminate();
        QVERIFY(old->waitForFinished(EklvTest::kWaitMs));
        QTRY_COMPARE(lockOwner(), relaunched->processId());
        QCOMPARE(relaunched->state(), QProcess::Running);
        relaunched->terminate();
        QVERIFY(relaunched->waitForFinished(EklvTest::kWaitMs));
    }
};

EKLV_TEST_CORE_MAIN(TestSingleInstance)
#include "tst_singleinstance.moc"
