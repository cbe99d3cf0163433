// The toast window with shortened times: its lifecycle, which toasts are clickable, and pictures fetched
// from a local HTTP peer.
#include "EndlessServer.h"
#include "HostilePictures.h"
#include "LocalRestServer.h"

#include "EklvTest.h"
#include "ZEBElidedLabel.h"
#include "ZEBImageUrl.h"
#include "ZEBNotificationSystem.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <QLabel>
#include <QSignalSpy>

namespace {
constexpr int kSecondMs = 40;
constexpr int kFadeMs = 30;
// A bound for a loaded machine (and the sanitizer build), not a budget.
constexpr int kWait = EklvTest::kWaitMs;

ZEBResPayLoad payload(const QString& id, int type, const QString& title, const QString& body = QString())
{
    ZEBResPayLoad p;
    p.id = id;
    p.type = type;
    p.notification.title = title;
    p.notification.body = body;
    return p;
}

std::string png(const QColor& colour)
{
    QImage image(40, 20, QImage::Format_ARGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes.toStdString();
}

// The colour at the middle of the thumbnail label's picture; invalid when it has none.
QColor thumbnailColour(ZEBNotificationSystem* toast)
{
    const QPixmap* pixmap = toast->thumbnailLabel()->pixmap();
    if (!pixmap || pixmap->isNull())
        return QColor();
    return pixmap->toImage().pixelColor(pixmap->width() / 2, pixmap->height() / 2);
}
} // namespace

class TestToast : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        ZEBNotificationSystem::setTimings(kSecondMs, kFadeMs, 5);
        m_server = std::make_unique<LocalRestServer>(std::make_unique<httplib::Server>());
        QVERIFY(m_server->valid());
        ScriptedReply red;
        red.body = png(Qt::red);
        red.contentType = "image/png";
        m_server->script("/red.png", red);
        ScriptedReply slowBlue;
        slowBlue.body = png(Qt::blue);
        slowBlue.contentType = "image/png";
        slowBlue.delayMs = 600;
        m_server->script("/slow-blue.png", slowBlue);
        ScriptedReply huge;
        huge.body = HostilePictures::jpegAnnouncing(16000, 16000).toStdString();
        huge.contentType = "image/jpeg";
        m_server->script("/huge.jpg", huge);
    }

    void init() { waitHidden(); }

    void lifecycle()
    {
        ZEBNotificationSystem* toast = ZEBNotificationSystem::instance();
        // Every opacity the toast takes, recorded as it happens: the full opacity lasts only the short
        // display time, which a loaded machine lets a polling check miss.
        QList<float> opacities;
        QList<bool> visible;
        const QMetaObject::Connection record = connect(toast, &ZEBNotificationSystem::opacityChanged, this,
                                                       [&](float opacity) {
                                                           opacities << opacity;
                                                           visible << toast->isVisible();
                                                       });
        QElapsedTimer clock;
        clock.start();
        toast->showNotificationSystem(QStringLiteral("Saved"), QStringLiteral("The moment was saved"), 1, 2);
        QVERIFY(toast->isVisible());
        QCOMPARE(toast->titleLabel()->text(), QString("Saved"));
        QVERIFY(!toast->thumbnailLabel()->isVisible());
        QTRY_VERIFY_WITH_TIMEOUT(!toast->isVisible(), kWait);
        disconnect(record);
        // Faded in to full opacity, shown, then faded out to nothing, all while on screen.
        const int full = opacities.indexOf(1.0f);
        QVERIFY2(full >= 0, qPrintable(QString::number(opacities.size())));
        QCOMPARE(opacities.last(), 0.0f);
        QVERIFY(!visible.contains(false));
        for (int i = 1; i < opacities.size(); ++i) {
            if (i <= full)
                QVERIFY(opacities.at(i) >= opacities.at(i - 1));
            else
                QVERIFY(opacities.at(i) <= opacities.at(i - 1));
        }
        // Two display seconds, then the fade out.
        QVERIFY(clock.elapsed() >= 2 * kSecondMs + kFadeMs);
        QVERIFY(toast->title().isEmpty());
        QVERIFY(toast->body().isEmpty());
    }

    void closeButtonHides()
    {
        ZEBNotificationSystem* toast = ZEBNotificationSystem::instance();
        toast->showNotificationSystem(QStringLiteral("A"), QStringLiteral("B"), 1, 1000);
        QTRY_COMPARE_WITH_TIMEOUT(toast->opacity(), 1.0f, kWait);
        QTest::mouseClick(toast->findChild<QWidget*>(QStringLiteral("toastClose")), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(!toast->isVisible(), kWait);
    }

    void pushFlag_data()
    {
        QTest::addColumn<QString>("sequence");
        QTest::addColumn<QString>("clicked"); // id of the payload reported, empty: none
        QTest::newRow("push: its own payload") << "push:p1" << "p1";
        QTest::newRow("newer push: the newer payload") << "push:p1 push:p2" << "p2";
        // Text and picture toasts leave the push flag as it is.
        QTest::newRow("text after push: the push's payload") << "push:p1 text" << "p1";
        QTest::newRow("picture after push: the push's payload") << "push:p1 picture" << "p1";
        QTest::newRow("text alone: not clickable") << "text" << "";
        QTest::newRow("picture alone: not clickable") << "picture" << "";
        QTest::newRow("stored payload then thumbnail") << "store:p3 thumb" << "p3";
        QTest::newRow("stored payload then picture (a saved capture)") << "store:p3 picture" << "p3";
        QTest::newRow("stored payload then text") << "store:p3 text" << "p3";
        QTest::newRow("push, then text, then push") << "push:p1 text push:p4" << "p4";
    }

    void pushFlag()
    {
        QFETCH(QString, sequence);
        QFETCH(QString, clicked);
        ZEBNotificationSystem* toast = ZEBNotificationSystem::instance();
        QSignalSpy clicks(toast, &ZEBNotificationSystem::clickNotificationToWidget);
        for (const QString& step : sequence.split(' ')) {
            const QString id = step.section(':', 1);
            if (step.startsWith("push"))
                toast->showPushNotification(payload(id, 1010, "Motion " + id), 100);
            else if (step.startsWith("store"))
                toast->setPushPayload(payload(id, 1010, "Saved " + id));
            else if (step == "text")
                toast->showNotificationSystem("T", "B", 1, 100);
            else if (step == "picture")
                toast->showNotificationSystem("T", "B", QStringLiteral(":/none.png"), 1, 100);
            else if (step == "thumb")
                toast->showNotificationSystem("T", "B", new QWidget, 100);
        }
        QTest::mouseClick(toast, Qt::LeftButton, {}, QPoint(300, 20));
        if (clicked.isEmpty()) {
            QCOMPARE(clicks.size(), 0);
            toast->setOpacity(0);
            QMetaObject::invokeMethod(toast, "hide");
        } else {
            QCOMPARE(clicks.size(), 1);
            QCOMPARE(clicks.first().at(0).value<ZEBResPayLoad>().id, clicked);
        }
        waitHidden();
    }

    void pushLayout()
    {
        ZEBNotificationSystem* toast = ZEBNotificationSystem::instance();
        ZEBResPayLoad p = payload("p", 1020, "Company changed", "Details");
        p.serializer.attachment.imageUrl = m_server->url("http", "/red.png");
        toast->showPushNotification(p, 100);
        // Group 102: no picture, the title on up to three lines, no body.
        QVERIFY(!toast->thumbnailLabel()->isVisible());
        QCOMPARE(toast->titleLabel()->maxLines(), 3);
        QVERIFY(!toast->bodyLabel()->isVisible());
        QCOMPARE(m_server->hits("/red.png"), 0);
        // Group 101 with a picture: fetched and drawn.
        p.type = 1010;
        toast->showPushNotification(p, 100);
        QVERIFY(toast->thumbnailLabel()->isVisible());
        QCOMPARE(toast->titleLabel()->maxLines(), 1);
        QTRY_COMPARE_WITH_TIMEOUT(thumbnailColour(toast), QColor(Qt::red), kWait);
        toast->setOpacity(0);
        QMetaObject::invokeMethod(toast, "hide");
    }

    void pictureSchemes_data()
    {
        QTest::addColumn<QString>("url");
        // A real picture: fetched, it would be drawn.
        QFile green(QDir::current().absoluteFilePath("green.png"));
        QVERIFY(green.open(QIODevice::WriteOnly));
        green.write(QByteArray::fromStdString(png(Qt::green)));
        green.close();
        QTest::newRow("file") << QUrl::fromLocalFile(green.fileName()).toString();
        QTest::newRow("data") << "data:image/png;base64,AAAA";
        QTest::newRow("ftp") << "ftp://127.0.0.1/x.png";
    }

    void pictureSchemes()
    {
        QFETCH(QString, url);
        ZEBNotificationSystem* toast = ZEBNotificationSystem::instance();
        toast->showNotificationSystem("T", "B", m_server->url("http", "/red.png"), 0, 100);
        QTRY_COMPARE_WITH_TIMEOUT(thumbnailColour(toast), QColor(Qt::red), kWait);
        // Anything but http and https is not fetched: the picture stays as it was.
        toast->showNotificationSystem("T", "B", url, 0, 100);
        QTest::qWait(200);
        QCOMPARE(thumbnailColour(toast), QColor(Qt::red));
        toast->setOpacity(0);
        QMetaObject::invokeMethod(toast, "hide");
    }

    void lateReplyDrawsNothing()
    {
        ZEBNotificationSystem* toast = ZEBNotificationSystem::instance();
        toast->showNotificationSystem("T", "B", m_server->url("http", "/red.png"), 0, 100);
        QTRY_COMPARE_WITH_TIMEOUT(thumbnailColour(toast), QColor(Qt::red), kWait);
        const int before = m_server->hits("/slow-blue.png");
        toast->showNotificationSystem("Slow", "B", m_server->url("http", "/slow-blue.png"), 0, 100);
        QTRY_COMPARE_WITH_TIMEOUT(m_server->hits("/slow-blue.png"), before + 1, kWait);
        // A newer toast takes the window before the picture of the older one arrives.
        toast->showNotificationSystem("Newer", "B", 1, 100);
        QTest::qWait(1500);
        QCOMPARE(thumbnailColour(toast), QColor(Qt::red));
        QCOMPARE(toast->title(), QString("Newer"));
        toast->setOpacity(0);
        QMetaObject::invokeMethod(toast, "hide");
    }

    // The toast's picture is the one bounded download: an answer that never ends is cut at the byte
    // bound, the connection closed, and the process grows by little more than the bound.
    void endlessPictureIsCut()
    {
        EndlessServer peer;
        QVERIFY(peer.valid());
        constexpr qint64 kBound = 1024 * 1024;
        ZEBImageUrl::setMaxBytes(kBound);
        // Only the bound can end it: data keeps flowing, and the stall time-out is far away.
        ZEBImageUrl::setTransferTimeoutMs(10 * 60 * 1000);
        ZEBNotificationSystem* toast = ZEBNotificationSystem::instance();
        toast->showNotificationSystem("T", "B", m_server->url("http", "/red.png"), 0, 1000);
        QTRY_COMPARE_WITH_TIMEOUT(thumbnailColour(toast), QColor(Qt::red), kWait);
        peer.startMeasuring();
        ZEBResPayLoad p = payload("endless", 1010, "Motion", "At the gate");
        p.serializer.attachment.imageUrl = peer.url("/chunked");
        toast->showPushNotification(p, 1000);
        QTRY_COMPARE_WITH_TIMEOUT(peer.ended(), 1, 120000);
        const qint64 grown = peer.peakGrowth();
        ZEBImageUrl::setMaxBytes(ZEBImageUrl::kDefaultMaxBytes);
        ZEBImageUrl::setTransferTimeoutMs(ZEBImageUrl::kDefaultTransferTimeoutMs);
        QVERIFY2(grown < 48 * 1024 * 1024, qPrintable(QString::number(grown)));
        // The placeholder stays: nothing of the endless body was drawn.
        QVERIFY(thumbnailColour(toast) != QColor(Qt::red));
        qInfo("toast picture: process peak grew by %lld KiB, %lld KiB sent before the client closed", grown / 1024,
              peer.sent() / 1024);
        toast->setOpacity(0);
        QMetaObject::invokeMethod(toast, "hide");
    }

    // A small file announcing 16000x16000 pixels is not decoded: the toast keeps the picture it had.
    void hugePictureNotDecoded()
    {
        ZEBNotificationSystem* toast = ZEBNotificationSystem::instance();
        toast->showNotificationSystem("T", "B", m_server->url("http", "/red.png"), 0, 1000);
        QTRY_COMPARE_WITH_TIMEOUT(thumbnailColour(toast), QColor(Qt::red), kWait);
        const int before = m_server->hits("/huge.jpg");
        toast->showNotificationSystem("T", "B", m_server->url("http", "/huge.jpg"), 0, 1000);
        QTRY_COMPARE_WITH_TIMEOUT(m_server->hits("/huge.jpg"), before + 1, kWait);
        QTest::qWait(300);
        QCOMPARE(thumbnailColour(toast), QColor(Qt::red));
        toast->setOpacity(0);
        QMetaObject::invokeMethod(toast, "hide");
    }

private:
    void waitHidden()
    {
        ZEBNotificationSystem* toast = ZEBNotificationSystem::instance();
        if (toast->isVisible()) {
            QMetaObject::invokeMethod(toast, "hideAnimation");
            QTRY_VERIFY_WITH_TIMEOUT(!toast->isVisible(), kWait);
        }
    }

    std::unique_ptr<LocalRestServer> m_server;
};

EKLV_TEST_MAIN(TestToast)
#include "tst_toast.moc"
