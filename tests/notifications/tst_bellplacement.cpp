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
    static inline const QPoint kElsewhere{40, 300};

    // Every height Qt gave the pop-up.
    class HeightRecorder : public QObject
    {
    public:
        QList<int> heights;
        bool eventFilter(QObject*, QEvent* event) override
        {
            if (event->type() == QEvent::Resize)
                heights << static_cast<QResizeEvent*>(event)->size().height();
            return false;
        }
        QString text() const
        {
            QStringList out;
            for (int h : heights)
                out << QString::number(h);
            return out.join(QStringLiteral(", "));
        }
    };

    // Answers every place Qt asks for the pop-up as the window manager does a request that it handles
    // alone, before the next one is there: at once, at that place with the size the request carried
    // (Qt asks for both with each). openbox does so only when the next request comes late; here every
    // time, on any machine.
    class AnswerEachMove : public QObject
    {
    public:
        bool eventFilter(QObject* watched, QEvent* event) override
        {
            if (event->type() == QEvent::Move && !event->spontaneous()) {
                auto* w = static_cast<QWidget*>(watched);
                X11Desktop::reportGeometry(w->winId(), w->geometry());
            }
            return false;
        }
    };

private slots:
    void initTestCase()
    {
        QVERIFY2(X11Desktop::startWindowManager(m_wm), "openbox is installed by tools/install-deps.sh");
        m_peer = std::make_unique<X11Desktop::OtherProgram>();
        QVERIFY(m_peer->isOpen());
        m_service = NotiService::start(45, 0);
        QVERIFY(m_service);
        ZEBNotificationTimings::setRowPaceMs(1);
        // Every answer of the window manager is handled, not only the last of those that arrive together.
        QCoreApplication::setAttribute(Qt::AA_CompressHighFrequencyEvents, false);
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
        m_peer.reset();
        m_wm.terminate();
        m_wm.waitForFinished();
    }

    // Quick reopenings: closed and opened again at once, and opened while the first page is still on
    // its way. Between the opening and the page's arrival Qt hears a place that is not the pop-up's
    // (as it does when it reads the place while openbox is still framing the window); the resize that
    // the page brings keeps the pop-up under the bell, and Qt lays it out at the list's height only:
    // an answer of the window manager with the loading height would shape the shown list to that, as
    // its answer to a move alone has it.
    void reopeningStaysUnderTheBell()
    {
        ZEBNotificationDialog* bell = ZEBNotificationDialog::getInstance();
        HeightRecorder heights;
        bell->installEventFilter(&heights);
        const QRect listed(kUnderBell, QSize(342, 1000 - 63));
        for (int round = 0; round < 3; ++round) {
            const QString step = QStringLiteral("round %1").arg(round);
            m_service->addScript(NotiService::held(kList));
            open(bell);
            QVERIFY2(QTest::qWaitForWindowExposed(bell), qPrintable(step));
            QVERIFY2(onScreenAt(bell, QRect(kUnderBell, QSize(342, 63))), qPrintable(step + where(bell)));

            // Qt may already believe the frame's corner by itself: a place it cannot come to makes the
            // wait below one for this notice.
            X11Desktop::reportGeometry(bell->winId(), QRect(kElsewhere, bell->size()));
            QTRY_COMPARE(bell->pos(), kElsewhere);
            heights.heights.clear();
            AnswerEachMove answers;
            bell->installEventFilter(&answers);
            QVERIFY(QTest::qWaitFor([this]() { return m_service->releaseHeld(kList); }, EklvTest::kWaitMs));
            QTRY_VERIFY(!bell->isLoading() && !bell->rows().isEmpty());
            QVERIFY2(settledAt(bell, listed), qPrintable(step + where(bell)));
            bell->removeEventFilter(&answers);
            QCOMPARE(heights.text(), QString::number(listed.height()));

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

    // Every request of Qt has been answered by the window manager and the answers handled, and Qt and
    // the X server have the window at the expected place and size.
    bool settledAt(QWidget* w, const QRect& expected)
    {
        return QTest::qWaitFor(
            [&]() {
                return X11Desktop::settle(*m_peer) && X11Desktop::screenGeometry(w->winId()) == expected
                       && w->geometry() == expected;
            },
            EklvTest::kWaitMs);
    }

    static QString where(QWidget* w)
    {
        const QRect r = X11Desktop::screenGeometry(w->winId());
        return QStringLiteral(": on the screen at %1,%2 %3x%4, Qt believes %5,%6 %7x%8")
            .arg(r.x())
            .arg(r.y())
            .arg(r.width())
            .arg(r.height())
            .arg(w->x())
            .arg(w->y())
            .arg(w->width())
            .arg(w->height());
    }

    QProcess m_wm;
    std::unique_ptr<X11Desktop::OtherProgram> m_peer;
    std::unique_ptr<ZEBFakeService> m_service;
    QWidget m_owner;
};

EKLV_TEST_MAIN(TestBellPlacement)
#include "tst_bellplacement.moc"
