#include "EklvTest.h"
#include "ZEBApiHooks.h"
#include "ZEBAppHooks.h"
#include "ZEBNotificationDialog.h"

#include <QApplication>
#include <QPointer>

// What the program registers for the service core to reach above the shell.
class TestAppHooks : public QObject
{
    Q_OBJECT
private:
    static int bellPopUps()
    {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        int n = 0;
        for (QWidget* w : QApplication::allWidgets())
            n += qobject_cast<ZEBNotificationDialog*>(w) ? 1 : 0;
        return n;
    }

private slots:
    void initTestCase() { ZEBAppHooks::install(); }

    // Each sign-out forgets the session's bell pop-up; nothing keeps the forgotten one alive.
    void sessionResetFreesTheBellPopUp()
    {
        const auto& reset = ZEBApiHooks::instance().resetSessionSingletons;
        QVERIFY(bool(reset));
        QPointer<ZEBNotificationDialog> used = ZEBNotificationDialog::getInstance();
        reset();
        QTRY_VERIFY(used.isNull());
        QCOMPARE(bellPopUps(), 0);
        // A sign-out without a pop-up in use leaves none behind either.
        reset();
        QCOMPARE(bellPopUps(), 0);
        // The next session builds its own.
        QVERIFY(ZEBNotificationDialog::getInstance());
        QCOMPARE(bellPopUps(), 1);
    }
};

EKLV_TEST_MAIN(TestAppHooks)
#include "tst_apphooks.moc"
