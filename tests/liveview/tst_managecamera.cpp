// The camera management page against the local service: the place's cards in two columns, the
// answers of an earlier place or company kept off the page, a reset or a deleted page in the middle
// of the card building, and the cards' pictures, badges and texts.
#include "EklvTest.h"
#include "ManageCameraSession.h"
#include "ZEBApiHooks.h"
#include "ZEBApiSession.h"
#include "ZEBCameraIDetail.h"
#include "ZEBCameraImage.h"
#include "ZEBCameraNo.h"
#include "ZEBCameraWidget.h"
#include "ZEBConfig.h"
#include "ZEBHeaderCamera.h"
#include "ZEBManageCamera.h"
#include "ZEBManageCameraPacer.h"
#include "ZEBManageTimings.h"
#include "ZEBOnOff.h"

#include <QGridLayout>
#include <QLabel>
#include <QScrollArea>
#include <QSignalSpy>
#include <memory>

using namespace ManageCameraSession;

class TestManageCamera : public QObject
{
    Q_OBJECT
private:
    SocketService::Fixture m_fixture;

    static QStringList shownSerials(const ZEBManageCamera& page)
    {
        QStringList serials;
        for (const ZEBCameraIDetail* card : page.cards())
            serials << card->camera().serial;
        return serials;
    }
    static QPoint cellOf(const ZEBManageCamera& page, QWidget* widget)
    {
        int row = -1, column = -1, rowSpan = 0, columnSpan = 0;
        const int at = page.grid()->indexOf(widget);
        if (at < 0)
            return QPoint(-1, -1);
        page.grid()->getItemPosition(at, &row, &column, &rowSpan, &columnSpan);
        return QPoint(column, row);
    }
    static bool loaded(const ZEBManageCamera& page)
    {
        return !page.isLoading() && page.headerBar()->isVisible();
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_fixture.start(false, scenario()));
        useSessionHooks();
    }

    void init()
    {
        QVERIFY(fresh(m_fixture));
        ZEBManageTimings::setForTest(1, ZEBManageTimings::kSlideMs);
    }

    void cleanup() { removeSnapshots(); }

    // Management tab of a place: the request with the place and the session's headers, then the cards
    // two per row; a single card gets a spacer beside it, a third goes under the first.
    void cardsOfThePlace_data()
    {
        QTest::addColumn<QString>("place");
        QTest::addColumn<QStringList>("serials");
        QTest::addColumn<bool>("spacer");
        QTest::newRow("three cameras") << "p1" << QStringList{"CAM-A", "CAM-B", "CAM-C"} << false;
        QTest::newRow("one camera") << "p2" << QStringList{"CAM-D"} << true;
    }
    void cardsOfThePlace()
    {
        QFETCH(QString, place);
        QFETCH(QStringList, serials);
        QFETCH(bool, spacer);
        ZEBConfig::instance()->setCurrentPlaceId(place);
        ZEBManageCamera page;
        page.resize(1600, 900);
        page.show();
        page.reload();
        QVERIFY(page.isLoading());
        QVERIFY(!page.headerBar()->isVisible());
        QTRY_VERIFY(loaded(page));

        QCOMPARE(m_fixture.calls(managementPath()), 1);
        const ZEBFakeLogEntry sent = lastEntry(m_fixture, managementPath());
        QCOMPARE(sent.bodyJson().value("place_id").toString(), place);
        QCOMPARE(sent.header("placeID"), place);
        QCOMPARE(sent.header("license"), kLicense);

        QCOMPARE(shownSerials(page), serials);
        QCOMPARE(page.cameraSerials(), serials);
        QVERIFY(page.scrollArea()->isVisible());
        QCOMPARE(page.grid()->spacing(), 32);
        for (int i = 0; i < page.cards().size(); ++i)
            QCOMPARE(cellOf(page, page.cards().at(i)), QPoint(i % 2, i / 2));
        auto* filler = page.findChild<QWidget*>("cardSpacer");
        QCOMPARE(filler != nullptr, spacer);
        if (spacer) {
            QCOMPARE(cellOf(page, filler), QPoint(1, 0));
            QCOMPARE(filler->size(), QSize(595, 204));
        }
        // The panel is ready, closed.
        QVERIFY(page.infoPanel());
        QVERIFY(!page.infoPanel()->isVisible());
        QVERIFY(!ZEBConfig::instance()->isPermissionPlace());
    }

    // On-line and off-line badges, the package texts, and the texts of the service shown as written.
    void cardTexts()
    {
        ZEBManageCamera page;
        page.reload();
        QTRY_COMPARE(page.cards().size(), 3);
        const ZEBCameraIDetail* online = page.cards().at(0);
        QVERIFY(online->badge()->isOnline());
        QCOMPARE(online->badge()->text(), QStringLiteral("Trực tuyến"));
        QCOMPARE(online->badge()->size(), QSize(110, 24));
        QCOMPARE(online->nameLabel()->text(), QStringLiteral("#Cổng trước"));
        QCOMPARE(online->packageNameLabel()->text(), QStringLiteral("Lưu trữ 7 ngày"));
        QCOMPARE(online->packageStatusLabel()->text(), QStringLiteral("Đang sử dụng"));
        const ZEBCameraIDetail* offline = page.cards().at(1);
        QVERIFY(!offline->badge()->isOnline());
        QCOMPARE(offline->badge()->text(), QStringLiteral("Ngoại tuyến"));
        QCOMPARE(offline->badge()->size(), QSize(115, 24));
        const ZEBCameraIDetail* marked = page.cards().at(2);
        for (QLabel* label : {marked->nameLabel(), marked->packageNameLabel(), marked->packageStatusLabel()})
            QCOMPARE(label->textFormat(), Qt::PlainText);
        QCOMPARE(marked->nameLabel()->text(), QStringLiteral("#<b>Kho</b>"));
        QCOMPARE(marked->packageNameLabel()->text(), QStringLiteral("<a href=\"http://x\">Gói</a>"));
    }

    // The last frame (or the service's picture kept beside it) fills the card's image; without one the
    // logo stands in. Both grow while the card is hovered or selected.
    void cardPictures()
    {
        writeSnapshot("bg_stream", "CAM-A", QSize(640, 360));
        ZEBManageCamera page;
        page.resize(1600, 900);
        page.show();
        page.reload();
        QTRY_VERIFY(loaded(page));
        ZEBCameraIDetail* withFrame = page.cards().at(0);
        ZEBCameraImage* image = withFrame->image();
        QVERIFY(image->hasSnapshot());
        QCOMPARE(image->size(), QSize(266, 149));
        QCOMPARE(image->imageLabel()->size(), QSize(250, 140));
        QEvent enter(QEvent::Enter);
        QApplication::sendEvent(withFrame, &enter);
        QVERIFY(withFrame->isHovered());
        QCOMPARE(withFrame->stateColor(), QColor("#2b2c2f"));
        QCOMPARE(image->imageLabel()->size(), QSize(266, 149));
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(withFrame, &leave);
        QCOMPARE(image->imageLabel()->size(), QSize(250, 140));
        QCOMPARE(withFrame->stateColor(), QColor("#202124"));
        withFrame->setSelected(true);
        QCOMPARE(image->imageLabel()->size(), QSize(266, 149));
        QCOMPARE(withFrame->stateColor(), QColor("#33353a"));

        ZEBCameraImage* logo = page.cards().at(1)->image();
        QVERIFY(!logo->hasSnapshot());
        QCOMPARE(logo->imageLabel()->size(), QSize(23, 31));
        QApplication::sendEvent(logo, &enter);
        QCOMPARE(logo->imageLabel()->size(), QSize(24, 32));
        QApplication::sendEvent(logo, &leave);
        QCOMPARE(logo->imageLabel()->size(), QSize(23, 31));
    }

    // The last frame wins over the service's picture.
    void lastFrameFirst()
    {
        writeSnapshot("bg_stream", "CAM-A", QSize(64, 36), Qt::red);
        writeSnapshot("last_stream", "CAM-A", QSize(64, 36), Qt::blue);
        ZEBCameraImage image(QStringLiteral("CAM-A"), 250, 140);
        QVERIFY(image.hasSnapshot());
        const QImage shown = image.imageLabel()->pixmap(Qt::ReturnByValue).toImage();
        const QColor middle = shown.pixelColor(shown.width() / 2, shown.height() / 2);
        QVERIFY2(middle.blue() > 200 && middle.red() < 60, qPrintable(middle.name()));
    }

    void emptyOrFailedList_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("no camera") << 200 << QByteArray(R"({"result":true,"data":[]})");
        QTest::newRow("service error") << 500 << QByteArray(R"({"result":false})");
    }
    void emptyOrFailedList()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        m_fixture.scriptOnce(managementPath(), status, body);
        ZEBManageCamera page;
        page.show();
        page.reload();
        QTRY_VERIFY(page.emptyView());
        QVERIFY(page.emptyView()->isVisible());
        QVERIFY(page.headerBar()->isVisible());
        QVERIFY(!page.isLoading());
        QVERIFY(page.cards().isEmpty());
        QCOMPARE(page.emptyView()->textLabel()->text(), QStringLiteral("Các camera của bạn sẽ được \n hiển thị tại đây."));
    }

    // The answer asked before, late: after a reload for another place (its connection was cut), or
    // after a second request of the same load for another place or company (its headers no longer
    // match). The late answer lists cameras the service would not give now, so applying it would show.
    void lateAnswerOfAnEarlierRequest_data()
    {
        QTest::addColumn<bool>("withReset");
        QTest::addColumn<QString>("place");
        QTest::addColumn<QString>("license");
        QTest::addColumn<QStringList>("serials");
        // Empty: the service's own answer for the place.
        QTest::addColumn<QByteArray>("secondAnswer");
        QTest::newRow("reload for another place") << true << "p2" << kLicense << QStringList{"CAM-D"} << QByteArray();
        QTest::newRow("same load, another place") << false << "p2" << kLicense << QStringList{"CAM-D"} << QByteArray();
        // Same place id, another company's licence: only the licence tells the answers apart.
        QTest::newRow("same load, another company")
            << false << "p1" << QStringLiteral("LIC-2") << QStringList{"CAM-NEW"} << placeReply({"CAM-NEW"});
    }
    void lateAnswerOfAnEarlierRequest()
    {
        QFETCH(bool, withReset);
        QFETCH(QString, place);
        QFETCH(QString, license);
        QFETCH(QStringList, serials);
        QFETCH(QByteArray, secondAnswer);
        m_fixture.scriptOnce(managementPath(), 200, placeReply({"CAM-OLD1", "CAM-OLD2"}), true);
        if (!secondAnswer.isEmpty())
            m_fixture.scriptOnce(managementPath(), 200, secondAnswer);
        ZEBManageCamera page;
        page.show();
        page.reload();
        QTRY_COMPARE(m_fixture.calls(managementPath()), 1);

        ZEBConfig::instance()->setCurrentPlaceId(place);
        ZEBApiSession::instance()->setLicense(license);
        if (withReset)
            page.reload();
        else
            page.resetScreen();
        QTRY_VERIFY(loaded(page));
        QCOMPARE(shownSerials(page), serials);
        QCOMPARE(lastEntry(m_fixture, managementPath()).header("license"), license);

        QVERIFY(release(m_fixture, managementPath()));
        QTRY_COMPARE(ZEBApiSession::instance()->liveRequestCount(), 0);
        QCoreApplication::processEvents();
        QCOMPARE(shownSerials(page), serials);
        QCOMPARE(page.cameraSerials(), serials);
        QCOMPARE(page.findChildren<ZEBCameraIDetail*>().size(), serials.size());
        QVERIFY(!page.isBuildingCards());
    }

    // The pacer hands out every number once, in order, then says it is done; stopped, it hands out no more.
    void pacerCountsOnce()
    {
        ZEBManageCameraPacer pacer;
        QSignalSpy values(&pacer, &ZEBManageCameraPacer::valueCreated);
        QSignalSpy done(&pacer, &ZEBManageCameraPacer::finished);
        pacer.setCount(3);
        pacer.start();
        QVERIFY(values.isEmpty());
        QTRY_COMPARE(done.size(), 1);
        QCOMPARE(values.size(), 3);
        for (int i = 0; i < 3; ++i)
            QCOMPARE(values.at(i).first().toInt(), i);
        QVERIFY(!pacer.isRunning());

        ZEBManageTimings::setForTest(60000, ZEBManageTimings::kSlideMs);
        values.clear();
        pacer.start();
        QTRY_COMPARE(values.size(), 1);
        QVERIFY(pacer.isRunning());
        pacer.stop();
        QVERIFY(!pacer.isRunning());
        QCOMPARE(done.size(), 1);
    }

    // A reset while cards are still being built: the pacer and the unfinished list go, no card is added.
    void resetDuringCardBuilding()
    {
        // One card now, the next only a minute later: the test acts between the two.
        ZEBManageTimings::setForTest(60000, ZEBManageTimings::kSlideMs);
        ZEBManageCamera page;
        page.show();
        page.reload();
        QTRY_COMPARE(page.cards().size(), 1);
        QVERIFY(page.isBuildingCards());
        QPointer<QScrollArea> unfinished = page.scrollArea();
        QVERIFY(unfinished);
        QVERIFY(!unfinished->isVisible());

        page.reset();
        QVERIFY(!page.isBuildingCards());
        QVERIFY(page.cards().isEmpty());
        QTRY_VERIFY(unfinished.isNull());
        QTRY_VERIFY(page.findChildren<ZEBCameraIDetail*>().isEmpty());
        // Nothing left that could add a card.
        QTRY_VERIFY(page.findChildren<ZEBManageCameraPacer*>().isEmpty());
        QVERIFY(!page.isLoading());
    }

    // The page deleted in the middle of the building, and with its request still on the way.
    void deletedMidBuild()
    {
        ZEBManageTimings::setForTest(60000, ZEBManageTimings::kSlideMs);
        auto page = std::make_unique<ZEBManageCamera>();
        page->show();
        page->reload();
        QTRY_COMPARE(page->cards().size(), 1);
        QPointer<QWidget> container = page->cards().first()->parentWidget();
        page.reset();
        QVERIFY(container.isNull());

        m_fixture.scriptOnce(managementPath(), 200, placeReply({"CAM-A"}), true);
        page = std::make_unique<ZEBManageCamera>();
        page->reload();
        QVERIFY(release(m_fixture, managementPath()));
        page.reset();
        QTRY_COMPARE(ZEBApiSession::instance()->liveRequestCount(), 0);
        QCoreApplication::processEvents();
        int cards = 0;
        for (QWidget* w : QApplication::allWidgets())
            cards += qobject_cast<ZEBCameraIDetail*>(w) ? 1 : 0;
        QCOMPARE(cards, 0);
    }
};

EKLV_TEST_MAIN(TestManageCamera)
#include "tst_managecamera.moc"
