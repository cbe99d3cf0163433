#include "EklvTest.h"

#include "ZEBInstanceLock.h"

#include <QCoreApplication>
#include <QLockFile>

#include <atomic>
#include <thread>

// The program's own relaunch waits for the instance it replaces, however long that one takes to end;
// a lock of any other process is waited for only the bound.
class TestInstanceLock : public QObject
{
    Q_OBJECT
private slots:
    void relaunchWaitsForItsOldInstance_data()
    {
        QTest::addColumn<bool>("heldByOldInstance");
        QTest::newRow("old instance still ending") << true;
        QTest::newRow("another process") << false;
    }

    void relaunchWaitsForItsOldInstance()
    {
        QFETCH(bool, heldByOldInstance);
        constexpr int kBoundMs = 100;
        // This process stands for the holder: alive, and its id in the lock file.
        QLockFile held(ZEBInstanceLock::lockPath());
        QVERIFY(held.tryLock(0));
        const qint64 self = QCoreApplication::applicationPid();
        const qint64 oldPid = heldByOldInstance ? self : self + 100000;
        std::atomic<int> result{-1};
        std::thread waiter([&] {
            ZEBInstanceLock lock;
            result = lock.tryLockAfter(oldPid, kBoundMs) ? 1 : 0;
        });
        if (heldByOldInstance) {
            // Many times the bound: still waiting while the old instance holds the lock.
            QTest::qWait(10 * kBoundMs);
            QCOMPARE(result.load(), -1);
            held.unlock();
            QTRY_COMPARE_WITH_TIMEOUT(result.load(), 1, EklvTest::kWaitMs);
        } else {
            QTRY_COMPARE_WITH_TIMEOUT(result.load(), 0, EklvTest::kWaitMs);
            held.unlock();
        }
        waiter.join();
    }
};

EKLV_TEST_CORE_MAIN(TestInstanceLock)
#include "tst_instancelock.moc"
