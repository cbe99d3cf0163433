// A click on the toast of a saved capture opens Moments on that capture, whatever the toast is doing when
// the click comes: fading in, shown, fading out, or just gone at the end of its fade-out while the press
// was on its way. The real tab screen and toast, stand-in screens, against the local service.
#include "EklvTest.h"
#include "TabScreenFixture.h"
#include "ZEBComVTabBar.h"
#include "ZEBElidedLabel.h"
#include "ZEBNotificationSystem.h"
#include "ZEBResPayLoad.h"

#include <QImage>
#include <QLabel>

using namespace StandIn;

namespace {
constexpr int kCameraEvent = 101;
// A fade or a display that outlasts any case: the toast stays in the phase the case put it in.
constexpr int kForeverMs = 10 * 60 * 1000;
const QString kSerial = QStringLiteral("CAM-CAPTURE-1");
} // namespace

class TestCaptureToastClick : public QObject, private Shell::TabScreenFixture
{
    Q_OBJECT
private:
    QString m_picture;

    // What the cell does with a saved capture: the payload first, then the picture toast.
    void showCaptureToast()
    {
        ZEBResPayLoad payload;
        payload.type = kCameraEvent;
        payload.serializer.attachment.companyId = QStringLiteral("ZAV");
        payload.serializer.attachment.cameraSerial = kSerial;
        payload.serializer.attachment.motionTime = double(QDateTime::currentSecsSinceEpoch());
        ZEBNotificationSystem* toast = ZEBNotificationSystem::instance();
        toast->setPushPayload(payload);
        toast->showNotificationSystem(QString::fromUtf8("Chụp ảnh thành công"), QStringLiteral("Saved"), m_picture, 1,
                                      5);
    }

    // Puts the capture toast into the phase named.
    bool enterPhase(const QString& phase)
    {
        ZEBNotificationSystem* toast = ZEBNotificationSystem::instance();
        const bool slowFadeIn = phase == QLatin1String("fading in");
        ZEBNotificationSystem::setTimings(kForeverMs, slowFadeIn ? kForeverMs : 1, 5);
        showCaptureToast();
        if (slowFadeIn)
            return QTest::qWaitFor([toast]() { return toast->opacity() > 0.0f; }, EklvTest::kWaitMs)
                   && toast->opacity() < 1.0f;
        if (!QTest::qWaitFor([toast]() { return toast->opacity() == 1.0f; }, EklvTest::kWaitMs))
            return false;
        if (phase == QLatin1String("shown"))
            return true;
        // The fade-out, slow or at once.
        const bool gone = phase == QLatin1String("gone as the press came");
        ZEBNotificationSystem::setTimings(kForeverMs, gone ? 1 : kForeverMs, 5);
        QMetaObject::invokeMethod(toast, "hideAnimation");
        if (gone)
            return QTest::qWaitFor([toast]() { return !toast->isVisible(); }, EklvTest::kWaitMs);
        return QTest::qWaitFor([toast]() { return toast->opacity() < 1.0f; }, EklvTest::kWaitMs)
               && toast->opacity() > 0.0f && toast->isVisible();
    }

    // The tab screen on Home, and the capture toast shown at full opacity; clickHideMs: the click's pause.
    bool openWithShownToast(int clickHideMs)
    {
        if (!openTabScreen())
            return false;
        ZEBNotificationSystem* toast = ZEBNotificationSystem::instance();
        ZEBNotificationSystem::setTimings(kForeverMs, 1, clickHideMs);
        showCaptureToast();
        return QTest::qWaitFor([toast]() { return toast->opacity() == 1.0f; }, EklvTest::kWaitMs);
    }

    QWidget* target(const QString& name) const
    {
        ZEBNotificationSystem* toast = ZEBNotificationSystem::instance();
        if (name == QLatin1String("title"))
            return toast->titleLabel();
        if (name == QLatin1String("body"))
            return toast->bodyLabel();
        if (name == QLatin1String("picture"))
            return toast->thumbnailLabel();
        return toast;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(start());
        m_picture = QDir::current().absoluteFilePath(QStringLiteral("capture.jpg"));
        QImage picture(320, 180, QImage::Format_RGB32);
        picture.fill(Qt::darkGreen);
        QVERIFY(picture.save(m_picture));
    }

    void init() { QVERIFY(beginCase()); }

    void cleanup()
    {
        ZEBNotificationSystem* toast = ZEBNotificationSystem::instance();
        ZEBNotificationSystem::setTimings(10, 1, 5);
        if (toast->isVisible())
            QMetaObject::invokeMethod(toast, "hideAnimation");
        QTRY_VERIFY(!toast->isVisible());
        QVERIFY(endCase());
    }

    void clickOpensMoments_data()
    {
        QTest::addColumn<QString>("phase");
        QTest::addColumn<QString>("where");
        // Whether the button comes up only after the toast has gone.
        QTest::addColumn<bool>("releaseLater");
        for (const char* phase : {"fading in", "shown", "fading out"}) {
            for (const char* where : {"toast", "title", "body", "picture"})
                QTest::newRow(qPrintable(QStringLiteral("%1, on the %2").arg(phase, where)))
                    << phase << where << false;
            QTest::newRow(qPrintable(QStringLiteral("%1, released after the toast went").arg(phase)))
                << phase << "toast" << true;
        }
        // The window system delivered the press to the toast on screen, but the toast reached the end of
        // its fade-out and hid itself before the press was handled.
        QTest::newRow("gone as the press came") << "gone as the press came" << "toast" << false;
    }

    void clickOpensMoments()
    {
        QFETCH(QString, phase);
        QFETCH(QString, where);
        QFETCH(bool, releaseLater);
        QVERIFY(openTabScreen());
        QCOMPARE(screen->currentIndex(), int(ZEBComVTabBar::HomeIndex));
        log().clear();
        QVERIFY2(enterPhase(phase), qPrintable(phase));
        ZEBNotificationSystem* toast = ZEBNotificationSystem::instance();
        QWidget* on = target(where);
        QVERIFY(on == toast || on->isVisible());
        const QPoint at = on == toast ? QPoint(300, 20) : on->rect().center();

        QTest::mousePress(on, Qt::LeftButton, {}, at);
        if (releaseLater)
            QTRY_VERIFY(!toast->isVisible());
        QTest::mouseRelease(on, Qt::LeftButton, {}, at);

        QTRY_COMPARE(screen->currentIndex(), int(ZEBComVTabBar::MomentsIndex));
        QVERIFY2(log().contains("moments.open:" + kSerial), qPrintable(log().join(' ')));
        QCOMPARE(log().count("moments.open:" + kSerial), 1);
        // The click ends the toast, and nothing of it comes back.
        QTRY_VERIFY(!toast->isVisible());
        QVERIFY(!toast->isPush());
        QTest::qWait(50);
        QVERIFY(!toast->isVisible());
        QCOMPARE(toast->opacity(), 0.0f);
    }

    // The pause after a click hides the toast clicked, not a toast shown during the pause.
    void clickEndsOnlyItsOwnToast()
    {
        ZEBNotificationSystem* toast = ZEBNotificationSystem::instance();
        QVERIFY(openWithShownToast(200));
        QTest::mouseClick(toast, Qt::LeftButton, {}, QPoint(300, 20));
        QTRY_COMPARE(screen->currentIndex(), int(ZEBComVTabBar::MomentsIndex));
        toast->showNotificationSystem(QStringLiteral("View saved"), QStringLiteral("Details"), 1, 5);
        QTest::qWait(400);
        QVERIFY(toast->isVisible());
        QCOMPARE(toast->opacity(), 1.0f);
        QCOMPARE(toast->title(), QStringLiteral("View saved"));
    }

    // A second press of a double click, handled after the clicked toast went, opens nothing more.
    void secondPressAfterTheToastWentOpensNothingMore()
    {
        ZEBNotificationSystem* toast = ZEBNotificationSystem::instance();
        QVERIFY(openWithShownToast(5));
        log().clear();
        QTest::mouseClick(toast, Qt::LeftButton, {}, QPoint(300, 20));
        QTRY_VERIFY(!toast->isVisible());
        QTest::mouseClick(toast, Qt::LeftButton, {}, QPoint(300, 20));
        QTRY_COMPARE(screen->currentIndex(), int(ZEBComVTabBar::MomentsIndex));
        QCOMPARE(log().count("moments.open:" + kSerial), 1);
    }
};

EKLV_TEST_MAIN(TestCaptureToastClick)
#include "tst_capturetoastclick.moc"
