#include "EklvTest.h"

#include "NotificationService.h"
#include "X11Desktop.h"
#include "ZEBNotificationDialog.h"

#include <QProcess>

// Where the bell pop-up lands on a real X display under openbox, whatever Qt last believed about
// its place: the window manager moves a window to what the client's resize asks.
class TestBellPlacement : public QObject
{
    Q_OBJECT

    static inline const QString kList = QStringLiteral("/api/v2/inbox/notification/list/");
    static inline const QPoint kUnderBell{900, 56};

private slots:
    void initTestCase()
    {
        QVERIFY2(X11Desktop::startWindowManager(m_wm), "openbox is installed by tools/install-deps.sh");
        m_service = NotiService::start(45, 0);
        QVERIFY(m_service);
        ZEBNotificationTimings::setRowPaceMs(1);
        m_owner.resize(800, 1000);
        m_owner.show();
        QVERIFY(QTest::qWaitForWindowExposed(&m_owner));
    }

    void cleanupTestCase()
    {
        if (ZEBNotificationDialog* bell = ZEBNotificationDialog::existing()) {
            ZEBNotificationDialog::resetInstance();
            delete bell;
        }
        m_wm.terminate();
        m_wm.waitForFinished();
    }

    // Quick reopenings: closed and opened again at once, and opened while the first page is still on
    // its way. Between the opening and the page's arrival Qt hears a place that is not the pop-up's
    // (as it does when it reads the place while openbox is still framing the window); the resize that
    // the page brings keeps the pop-up under the bell.
    void reopeningStaysUnderTheBell()
    {
        ZEBNotificationDialog* bell = ZEBNotificationDialog::getInstance();
        for (int round = 0; round < 3; ++round) {
            const QString step = QStringLiteral("round %1").arg(round);
            m_service->addScript(NotiService::held(kList));
            open(bell);
            QVERIFY2(QTest::qWaitForWindowExposed(bell), qPrintable(step));
            QVERIFY2(onScreenAt(bell, QRect(kUnderBell, QSize(342, 63))), qPrintable(step + where(bell)));

            X11Desktop::reportGeometry(bell->winId(), QRect(QPoint(0, 0), bell->size()));
            QTRY_COMPARE(bell->pos(), QPoint(0, 0));
            QVERIFY(QTest::qWaitFor([this]() { return m_service->releaseHeld(kList); }, EklvTest::kWaitMs));
            QTRY_VERIFY(!bell->isLoading() && !bell->rows().isEmpty());
            QCOMPARE(bell->size(), QSize(342, 1000 - 63));
            QVERIFY2(onScreenAt(bell, QRect(kUnderBell, QSize(342, 1000 - 63))), qPrintable(step + where(bell)));

            bell->closeDialog();
            QVERIFY(!bell->isVisible());
        }
    }

private:
    void open(ZEBNotificationDialog* bell)
    {
        bell->attachToWindow(&m_owner);
        bell->moveTo(kUnderBell.x(), kUnderBell.y());
        bell->loadFirstPage();
        bell->show();
    }

    // The server has the window there, and stays so once every request of Qt has reached it.
    static bool onScreenAt(QWidget* w, const QRect& expected)
    {
        return QTest::qWaitFor([&]() {
            QGuiApplication::sync();
            return X11Desktop::screenGeometry(w->winId()) == expected;
        });
    }

    static QString where(QWidget* w)
    {
        const QRect r = X11Desktop::screenGeometry(w->winId());
        return QStringLiteral(": on the screen at %1,%2 %3x%4, Qt believes %5,%6")
            .arg(r.x())
            .arg(r.y())
            .arg(r.width())
            .arg(r.height())
            .arg(w->x())
            .arg(w->y());
    }

    QProcess m_wm;
    std::unique_ptr<ZEBFakeService> m_service;
    QWidget m_owner;
};

EKLV_TEST_MAIN(TestBellPlacement)
#include "tst_bellplacement.moc"
