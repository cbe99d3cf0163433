// The camera info panel of the management page against the local service: the rows of the camera
// clicked, never those of the camera shown before; a failed or empty answer; addresses and texts of
// the service as written; the slide in and out, and a panel freed with the list it belonged to.
#include "EklvTest.h"
#include "ManageCameraSession.h"
#include "ZEBCameraIDetail.h"
#include "ZEBCameraItem.h"
#include "ZEBCameraWidget.h"
#include "ZEBComImage.h"
#include "ZEBConfig.h"
#include "ZEBHeaderCamera.h"
#include "ZEBManageCamera.h"
#include "ZEBManageTimings.h"
#include "ZEBSlideAnimation.h"

#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QPropertyAnimation>
#include <memory>

using namespace ManageCameraSession;

namespace {
struct Row
{
    QString value;
    QString second;
    bool hasSecond = false;
};

// The rows under the picture, by title.
QMap<QString, Row> rowsOf(const ZEBCameraWidget& panel)
{
    QMap<QString, Row> rows;
    QListWidget* list = panel.rows();
    if (!list)
        return rows;
    for (int i = 0; i < list->count(); ++i) {
        auto* item = qobject_cast<ZEBCameraItem*>(list->itemWidget(list->item(i)));
        if (!item)
            continue;
        Row row;
        row.value = item->valueLabel()->text();
        row.hasSecond = item->secondValueLabel() != nullptr;
        if (row.hasSecond)
            row.second = item->secondValueLabel()->text();
        rows.insert(item->title(), row);
    }
    return rows;
}

const QString kName = QStringLiteral("Tên camera");
const QString kSerial = QStringLiteral("Số Sêri");
const QString kIp = QStringLiteral("Địa chỉ IP");
const QString kEthernet = QStringLiteral("Ethernet");
const QString kWifi = QStringLiteral("Mạng Wi-Fi");
const QString kFirmware = QStringLiteral("Phiên bản firmware");
} // namespace

class TestCameraInfo : public QObject
{
    Q_OBJECT
private:
    SocketService::Fixture m_fixture;
    std::unique_ptr<ZEBManageCamera> m_page;

    ZEBCameraWidget* panel() const { return m_page->infoPanel(); }
    void click(int card) { QTest::mouseClick(m_page->cards().at(card), Qt::LeftButton); }
    bool shown() const { return panel() && !panel()->isLoading() && panel()->rows(); }
    static bool anyRunning(QObject* owner)
    {
        for (QPropertyAnimation* a : owner->findChildren<QPropertyAnimation*>()) {
            if (a->state() == QAbstractAnimation::Running)
                return true;
        }
        return false;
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
        ZEBManageTimings::setForTest(1, 1);
        m_page = std::make_unique<ZEBManageCamera>();
        m_page->resize(1600, 900);
        m_page->show();
        m_page->reload();
        QTRY_VERIFY(m_page->infoPanel() && m_page->cards().size() == 3);
    }

    void cleanup() { m_page.reset(); }

    // Card A, then card B whose answer fails late: B's name, nothing of A.
    void failingSecondCameraShowsNothingOfTheFirst()
    {
        click(0);
        QVERIFY(m_page->isPanelOpen());
        QCOMPARE(m_page->selectedIndex(), 0);
        QVERIFY(panel()->isVisible());
        QVERIFY(m_page->infoHeader()->isVisible());
        QCOMPARE(m_page->grid()->contentsMargins(), QMargins(60, 10, 518, 10));
        QTRY_VERIFY(shown());
        QCOMPARE(lastEntry(m_fixture, infoPath()).bodyJson().value("serial").toString(), QStringLiteral("CAM-A"));
        QVERIFY(panel()->hasInfo());
        QMap<QString, Row> rows = rowsOf(*panel());
        QCOMPARE(rows.size(), 6);
        QCOMPARE(rows[kName].value, QStringLiteral("#Cổng trước"));
        QCOMPARE(rows[kSerial].value, QStringLiteral("CAM-A"));
        QCOMPARE(rows[kIp].value, QStringLiteral("203.0.113.10"));
        QCOMPARE(rows[kEthernet].value, QStringLiteral("00:1A:2B:3C:4D:01"));
        QCOMPARE(rows[kEthernet].second, QStringLiteral("192.168.1.101"));
        QCOMPARE(rows[kFirmware].value, QStringLiteral("V5.00.R02"));

        m_fixture.scriptOnce(infoPath(), 500, R"({"result":false,"message":"down"})", true);
        click(1);
        QVERIFY(!m_page->cards().at(0)->isSelected());
        QVERIFY(m_page->cards().at(1)->isSelected());
        QCOMPARE(m_page->selectedIndex(), 1);
        QVERIFY(panel()->isLoading());
        QVERIFY(!panel()->hasInfo());
        QVERIFY(release(m_fixture, infoPath()));
        QTRY_VERIFY(shown());
        QVERIFY(!panel()->hasInfo());
        rows = rowsOf(*panel());
        QCOMPARE(rows.size(), 6);
        QCOMPARE(rows[kName].value, QStringLiteral("#Phòng khách"));
        for (const QString& title : {kSerial, kIp, kEthernet, kWifi, kFirmware}) {
            QVERIFY2(rows[title].value.isEmpty(), qPrintable(title));
            QVERIFY2(!rows[title].hasSecond, qPrintable(title));
        }
    }

    // An answer for the camera shown before, arriving after another card was clicked, is not applied.
    void lateAnswerOfThePreviousCamera()
    {
        m_fixture.scriptOnce(infoPath(), 200,
                             R"({"result":true,"data":[{"camera_serial":"CAM-A","camera_name":"Old","wan_ip":"1.1.1.1"}]})",
                             true);
        click(0);
        QTRY_COMPARE(m_fixture.calls(infoPath()), 1);
        click(1);
        QTRY_VERIFY(shown());
        QCOMPARE(rowsOf(*panel())[kSerial].value, QStringLiteral("CAM-B"));
        QVERIFY(release(m_fixture, infoPath()));
        QTRY_COMPARE(ZEBApiSession::instance()->liveRequestCount(), 0);
        QCoreApplication::processEvents();
        QCOMPARE(rowsOf(*panel())[kName].value, QStringLiteral("#Phòng khách"));
        QCOMPARE(rowsOf(*panel())[kIp].value, QStringLiteral("203.0.113.11"));
    }

    // An interface without an address shows its MAC alone.
    void interfaceWithoutAddress_data()
    {
        QTest::addColumn<int>("card");
        QTest::addColumn<QString>("bare");
        QTest::addColumn<QString>("mac");
        QTest::addColumn<QString>("other");
        QTest::addColumn<QString>("otherAddress");
        QTest::newRow("Wi-Fi without address") << 0 << kWifi << "00:1A:2B:3C:4E:01" << kEthernet << "192.168.1.101";
        QTest::newRow("Ethernet without address") << 1 << kEthernet << "00:1A:2B:3C:4D:02" << kWifi << "192.168.1.52";
    }
    void interfaceWithoutAddress()
    {
        QFETCH(int, card);
        QFETCH(QString, bare);
        QFETCH(QString, mac);
        QFETCH(QString, other);
        QFETCH(QString, otherAddress);
        click(card);
        QTRY_VERIFY(shown());
        const QMap<QString, Row> rows = rowsOf(*panel());
        QCOMPARE(rows[bare].value, mac);
        QVERIFY(!rows[bare].hasSecond);
        QVERIFY(rows[other].hasSecond);
        QCOMPARE(rows[other].second, otherAddress);
    }

    // An answer without a record: the card's own name, nothing else.
    void answerWithoutRecord()
    {
        m_fixture.scriptOnce(infoPath(), 200, R"({"result":true,"data":[]})");
        click(2);
        QTRY_VERIFY(shown());
        QVERIFY(!panel()->hasInfo());
        const QMap<QString, Row> rows = rowsOf(*panel());
        QCOMPARE(rows[kName].value, QStringLiteral("#<b>Kho</b>"));
        QVERIFY(rows[kSerial].value.isEmpty());
    }

    // The service's texts are shown as written, never as markup.
    void serviceTextsArePlain()
    {
        click(2);
        QTRY_VERIFY(shown());
        const QMap<QString, Row> rows = rowsOf(*panel());
        QCOMPARE(rows[kName].value, QStringLiteral("#<b>Kho</b>"));
        QCOMPARE(rows[kIp].value, QStringLiteral("<i>ip</i>"));
        QCOMPARE(rows[kFirmware].value, QStringLiteral("<script>f</script>"));
        for (QLabel* label : panel()->findChildren<QLabel*>()) {
            if (!label->text().isEmpty())
                QCOMPARE(label->textFormat(), Qt::PlainText);
        }
    }

    void longValueElided()
    {
        const QString value(200, QLatin1Char('x'));
        ZEBCameraItem item(QStringLiteral("t"), value, QString(), 100);
        QVERIFY(item.valueLabel()->text().endsWith(QChar(0x2026)));
        QVERIFY(item.valueLabel()->text().size() < value.size());
        QCOMPARE(item.size(), QSize(358, 100));
    }

    // The close icon: the card goes back to normal, the grid to its margins, panel and header slide away.
    void closingThePanel()
    {
        click(0);
        QTRY_VERIFY(shown());
        QTest::mouseClick(m_page->infoHeader()->closeIcon(), Qt::LeftButton);
        QVERIFY(!m_page->isPanelOpen());
        QCOMPARE(m_page->selectedIndex(), -1);
        QVERIFY(!m_page->cards().at(0)->isSelected());
        QCOMPARE(m_page->grid()->contentsMargins(), QMargins(60, 10, 60, 10));
        QTRY_VERIFY(!panel()->isVisible());
        QTRY_VERIFY(!m_page->infoHeader()->isVisible());
        // Clicked again, the same card opens the panel once more.
        click(0);
        QVERIFY(panel()->isVisible());
        QTRY_COMPARE(panel()->pos(), QPoint(m_page->width() - 458, 0));
        QCOMPARE(panel()->height(), m_page->height() - 30);
    }

    // Reopened while the close is still sliding: the old slide stops, never hides the panel, and
    // panel and header come back to where they rest, not to where the old slide had taken them.
    void reopenedWhileSlidingOut()
    {
        click(0);
        QTRY_VERIFY(shown());
        QTRY_VERIFY(!anyRunning(panel()));
        QTRY_VERIFY(!anyRunning(m_page->infoHeader()));
        const QPoint panelRest = panel()->pos();
        const QPoint headerRest = m_page->infoHeader()->pos();
        // At the right end of the page's header bar, above the panel.
        QCOMPARE(headerRest, QPoint(m_page->width() - 458, 0));
        // A close that takes ten minutes, taken half-way at once: the reopening comes long before its end.
        ZEBManageTimings::setForTest(1, 600000);
        QTest::mouseClick(m_page->infoHeader()->closeIcon(), Qt::LeftButton);
        QVERIFY(panel()->slide()->isRunning());
        QVERIFY(m_page->infoHeader()->slide()->isRunning());
        for (QWidget* w : {static_cast<QWidget*>(panel()), static_cast<QWidget*>(m_page->infoHeader())}) {
            for (QPropertyAnimation* a : w->findChildren<QPropertyAnimation*>())
                a->setCurrentTime(a->duration() / 2);
        }
        QCOMPARE(m_page->infoHeader()->pos(), headerRest + QPoint(229, 0));
        ZEBManageTimings::setForTest(1, 1);
        click(1);
        QTRY_VERIFY(!anyRunning(panel()));
        QTRY_VERIFY(!anyRunning(m_page->infoHeader()));
        QVERIFY(panel()->isVisible());
        QVERIFY(m_page->infoHeader()->isVisible());
        QCOMPARE(panel()->pos(), panelRest);
        QCOMPARE(m_page->infoHeader()->pos(), headerRest);
        QVERIFY(m_page->isPanelOpen());
    }

    // A reset frees the panel, open or closed; a new list brings a new one.
    void panelFreed_data()
    {
        QTest::addColumn<bool>("open");
        QTest::newRow("open") << true;
        QTest::newRow("closed") << false;
    }
    void panelFreed()
    {
        QFETCH(bool, open);
        if (open)
            click(0);
        QPointer<ZEBCameraWidget> old = panel();
        m_page->reset();
        QTRY_VERIFY(old.isNull());
        m_page->reload();
        QTRY_VERIFY(panel());
        QVERIFY(!panel()->isVisible());
        QCOMPARE(m_page->findChildren<ZEBCameraWidget*>().size(), 1);
    }
};

EKLV_TEST_MAIN(TestCameraInfo)
#include "tst_camerainfo.moc"
