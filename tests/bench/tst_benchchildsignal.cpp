// The benchmarks' signal guard: only the started child or a verified descendant of it is ever signalled.
// The refused cases go to a recorder, so no test run can signal 0, -1 or a stranger even if the guard
// were wrong; only the allowed case sends a real signal, to a sleep this test started.
#include "BenchChildSignal.h"
#include "EklvTest.h"

#include <QProcess>

#include <unistd.h>

using namespace BenchChildSignal;

class TestBenchChildSignal : public QObject
{
    Q_OBJECT
private:
    QProcess m_child;   // a shell that starts a sleep and waits for it
    QProcess m_other;   // a child of this test, but not of m_child
    qint64 m_grandchild = -1;

    static QProcess* startShell(QProcess& p, const QString& script)
    {
        p.start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), script});
        return p.waitForStarted() ? &p : nullptr;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(startShell(m_child, QStringLiteral("sleep 120 & echo $!; wait")));
        QVERIFY(m_child.waitForReadyRead(30000));
        m_grandchild = m_child.readLine().trimmed().toLongLong();
        QVERIFY(m_grandchild > 1);
        QVERIFY(startShell(m_other, QStringLiteral("sleep 120")));
    }

    void cleanupTestCase()
    {
        for (QProcess* p : {&m_child, &m_other}) {
            p->kill();
            p->waitForFinished(30000);
        }
    }

    void refused_data()
    {
        QTest::addColumn<qint64>("pid");
        QTest::addColumn<qint64>("child");
        const qint64 self = qint64(::getpid());
        QTest::newRow("-1, every process") << qint64(-1) << m_child.processId();
        QTest::newRow("0, the process group") << qint64(0) << m_child.processId();
        QTest::newRow("a negative group") << -m_child.processId() << m_child.processId();
        QTest::newRow("init") << qint64(1) << m_child.processId();
        QTest::newRow("this process") << self << m_child.processId();
        QTest::newRow("this process's parent") << qint64(::getppid()) << m_child.processId();
        QTest::newRow("a child of this process, not of the started one") << m_other.processId() << m_child.processId();
        QTest::newRow("no such process") << qint64(4194304 + 7) << m_child.processId();
        // The tree's root must be this process's own child: init's tree holds every process.
        QTest::newRow("under init") << m_grandchild << qint64(1);
        QTest::newRow("under -1") << m_grandchild << qint64(-1);
        QTest::newRow("under this process") << m_grandchild << self;
        QTest::newRow("under the parent") << m_grandchild << qint64(::getppid());
    }

    void refused()
    {
        QFETCH(qint64, pid);
        QFETCH(qint64, child);
        QList<qint64> sent;
        const Sender recorder = [&sent](pid_t p, int) {
            sent << qint64(p);
            return 0;
        };
        QVERIFY(!signalDescendant(pid, child, SIGTERM, recorder));
        QVERIFY(sent.isEmpty());
    }

    void descendantsAreFound()
    {
        QVERIFY(isDescendant(m_grandchild, m_child.processId()));
        QVERIFY(isDescendant(m_child.processId(), m_child.processId()));
        QVERIFY(!isDescendant(m_other.processId(), m_child.processId()));
        QVERIFY(!isDescendant(m_grandchild, 1));
        QCOMPARE(parentPid(m_grandchild), m_child.processId());
        QCOMPARE(parentPid(0), qint64(-1));
        QCOMPARE(parentPid(-1), qint64(-1));
    }

    void startedChildAndItsDescendantAreSignalled()
    {
        QList<qint64> sent;
        const Sender recorder = [&sent](pid_t p, int) {
            sent << qint64(p);
            return 0;
        };
        QVERIFY(signalDescendant(m_child.processId(), m_child.processId(), SIGTERM, recorder));
        QCOMPARE(sent, QList<qint64>{m_child.processId()});

        // For real: the sleep ends, and with it the shell that waited for it.
        QVERIFY(signalDescendant(m_grandchild, m_child.processId(), SIGTERM));
        QVERIFY(m_child.waitForFinished(30000));
        QCOMPARE(m_other.state(), QProcess::Running);
    }
};

EKLV_TEST_CORE_MAIN(TestBenchChildSignal)
#include "tst_benchchildsignal.moc"
