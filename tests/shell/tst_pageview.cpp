#include "EklvTest.h"
#include "ZEBPageView.h"
#include "ZEBShellHooks.h"

#include <QGridLayout>
#include <QPointer>
#include <QThread>

// A page that records on which thread it was put into the container.
class TestPage : public QWidget
{
    Q_OBJECT
public:
    explicit TestPage(const QString& name, QWidget* parent = nullptr)
        : QWidget(parent)
    {
        setObjectName(name);
    }
    // Stays null until the page gets a parent after construction; being taken out of a parent does
    // not clear it.
    QThread* parentedOn = nullptr;

signals:
    // The container knows this page only as a QWidget, so it can reach the signal by name alone;
    // renaming it here would break introToLoginDeletesIntroWithoutFrameSignal.
    void snchangePage();

protected:
    bool event(QEvent* e) override
    {
        // Checking parentWidget() leaves out the event sent when the page loses its parent.
        if (e->type() == QEvent::ParentChange && parentWidget())
            parentedOn = QThread::currentThread();
        return QWidget::event(e);
    }
};

class TestPageView : public QObject
{
    Q_OBJECT
private:
    ZEBPageView* view = nullptr;
    // Guarded, so the tests can see when the container deletes the intro page.
    QPointer<TestPage> intro;
    QStringList calls;
    QList<bool> frameSignals;

private slots:
    void initTestCase()
    {
        // The hooks are filled in before the container is laid out, since its first page comes
        // from createIntroPage.
        ZEBShellHooks& hooks = ZEBShellHooks::instance();
        hooks.createIntroPage = [this](QWidget* parent) -> QWidget* {
            intro = new TestPage(QStringLiteral("intro"), parent);
            return intro;
        };
        hooks.logoutCameraSessions = [this]() { calls << QStringLiteral("logout"); };
        hooks.downloadBar = [this]() -> QWidget* {
            calls << QStringLiteral("bar");
            // Hands out the same bar on each call, but builds a new one if the container has
            // deleted the last.
            static QPointer<QWidget> bar;
            if (!bar)
                bar = new QWidget;
            bar->setObjectName(QStringLiteral("downloadBar"));
            return bar;
        };
        view = ZEBPageView::instance();
        connect(view, &ZEBPageView::setConfigFrameless, this, [this](bool on) { frameSignals << on; });
        view->layoutWidget();
    }

    void firstPageIsIntroAsBothPreviousAndNext()
    {
        // With no change made yet, the intro page fills all three roles and both types are 0.
        QVERIFY(intro);
        QCOMPARE(view->currentPage(), intro.data());
        QCOMPARE(view->previousPage(), intro.data());
        QCOMPARE(view->nextPage(), intro.data());
        QCOMPARE(view->previousType(), 0);
        QCOMPARE(view->nextType(), 0);
    }

    void introToLoginDeletesIntroWithoutFrameSignal()
    {
        auto* login = new TestPage(QStringLiteral("login"));
        view->setNextPage(login, ZEBPageView::PageLogin);
        emit intro->snchangePage();
        // The swap is never made inside the caller's call.
        QVERIFY(view->currentPage() != login);
        QTRY_COMPARE(view->currentPage(), static_cast<QWidget*>(login));
        // Widgets may only be touched on the GUI thread, which is the one running this test.
        QCOMPARE(login->parentedOn, QThread::currentThread());
        QTRY_VERIFY(intro.isNull());
        // Leaving the intro for login must neither switch the frame nor log out camera sessions.
        QVERIFY(frameSignals.isEmpty());
        QVERIFY(calls.isEmpty());
    }

    void sameTypeKeepsPreviousAlive()
    {
        // Both pages are of type PageLogin, and the container deletes the old page only when the
        // type changes.
        QPointer<QWidget> first = view->currentPage();
        QPointer<TestPage> second = new TestPage(QStringLiteral("login2"));
        view->setNextPage(second, ZEBPageView::PageLogin);
        view->changePage();
        QTRY_COMPARE(view->currentPage(), static_cast<QWidget*>(second));
        QCoreApplication::processEvents();
        QVERIFY(!first.isNull());
        delete first.data(); // no longer owned by the container
    }

    void loginToHomeLogsOutSessionsThenDocksBar()
    {
        QPointer<QWidget> login = view->currentPage();
        auto* home = new TestPage(QStringLiteral("home"));
        view->setNextPage(home, ZEBPageView::PageHome);
        view->changePage();
        // Checked before any events run: the frame signal is sent inside changePage(), while the
        // swap is still pending. The list holds one entry because the login changes sent none.
        QCOMPARE(frameSignals, QList<bool>{true}); // before the swap
        QTRY_COMPARE(view->currentPage(), static_cast<QWidget*>(home));
        // The order counts: sessions are logged out before the download bar is asked for.
        QCOMPARE(calls, (QStringList{QStringLiteral("logout"), QStringLiteral("bar")}));
        QTRY_VERIFY(login.isNull());
        QWidget* bar = view->findChild<QWidget*>(QStringLiteral("downloadBar"));
        QVERIFY(bar);
        // The bar must be an item of the grid itself, not just a child somewhere below the
        // container.
        const int index = view->gridLayout()->indexOf(bar);
        QVERIFY(index >= 0);
        QCOMPARE(view->gridLayout()->itemAt(index)->alignment(), Qt::AlignBottom);
    }

    void homeToLoginFromHomeSwitchesFrameBack()
    {
        QPointer<QWidget> home = view->currentPage();
        // Drops the true left by the previous test, so that exactly one false can be expected.
        frameSignals.clear();
        auto* login = new TestPage(QStringLiteral("login3"));
        view->setNextPage(login, ZEBPageView::PageLogin);
        // Here the argument is true, on the way from home back to login, and the frame signal
        // carries false.
        view->changePage(true);
        QCOMPARE(frameSignals, QList<bool>{false});
        QTRY_COMPARE(view->currentPage(), static_cast<QWidget*>(login));
        QTRY_VERIFY(home.isNull());
    }

    void quickChangesArriveInOrder()
    {
        auto* a = new TestPage(QStringLiteral("a"));
        auto* b = new TestPage(QStringLiteral("b"));
        QPointer<TestPage> pa = a;
        view->setNextPage(a, ZEBPageView::PageHome);
        view->changePage();
        QTRY_COMPARE(view->currentPage(), static_cast<QWidget*>(a));
        view->setNextPage(b, ZEBPageView::PageLogin);
        view->changePage(true);
        QTRY_COMPARE(view->currentPage(), static_cast<QWidget*>(b));
        // Page a was a home page and b is a login page, so the type changed and a is deleted after
        // the swap.
        QTRY_VERIFY(pa.isNull());
    }
};

EKLV_TEST_MAIN(TestPageView)
#include "tst_pageview.moc"
