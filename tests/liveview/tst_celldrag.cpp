// A real drag of a camera out of a cell, run by the platform's drag loop: onto another cell it moves
// there, dropped where nothing takes it the camera leaves the grid, and no drag starts where none may.
// The cells open their cameras against the local service on 127.0.0.1.
#include "../streaming/CamProcessFixture.h"
#include "DragLoop.h"
#include "ZEBCamItemManager.h"
#include "ZEBComCameraView_V2.h"
#include "ZEBComImage.h"
#include "ZEBConfig.h"

#include <QGridLayout>
#include <QLabel>
#include <QSignalSpy>

using namespace CamProcessFixture;

// Each data row builds three cells in a fresh window, holding CAM-A, CAM-B and nothing, and drags
// from the first one. The result is read in two places: the serials the cells hold afterwards, and
// the serials the item manager announced through snNormal.
class TestCellDrag : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Installed before any cell exists, so that cells created later find this player. It is a
        // member of the test object, so cleanupTestCase() takes the pointer out again before the
        // object goes.
        RelayPlayer::setInstance(&m_player);
        QVERIFY(m_service.start(QJsonArray{camera("CAM-A"), camera("CAM-B")}));
        ZEBConfig::instance()->setUserPhone(SocketService::kPhone);
    }

    void cleanupTestCase()
    {
        m_service.stop();
        RelayPlayer::setInstance(nullptr);
    }

    void cellDrag_data()
    {
        // dropOn and forbid are keywords that cellDrag() interprets. serials lists what the cells
        // hold afterwards, by position; givenBack lists the arguments of snNormal in the order of
        // emission.
        QTest::addColumn<QString>("dropOn");
        QTest::addColumn<QString>("forbid");
        QTest::addColumn<QStringList>("serials");
        QTest::addColumn<QStringList>("givenBack");

        const QStringList unchanged{"CAM-A", "CAM-B", ""};
        QTest::newRow("onto an empty cell: moved") << "empty cell" << "" << QStringList{"", "CAM-B", "CAM-A"}
                                                   << QStringList{"CAM-A"};
        // The first cell gives up CAM-A and the second swaps CAM-B for it, so CAM-B is in no cell
        // any more. Both serials are announced, CAM-A first.
        QTest::newRow("onto a filled cell: it takes the camera")
            << "filled cell" << "" << QStringList{"", "CAM-A", ""} << QStringList{"CAM-A", "CAM-B"};
        QTest::newRow("back onto itself") << "itself" << "" << unchanged << QStringList{};
        QTest::newRow("onto a widget refusing drops: removed") << "label" << "" << QStringList{"", "CAM-B", ""}
                                                                << QStringList{"CAM-A"};
        QTest::newRow("not in single live") << "empty cell" << "single live" << unchanged << QStringList{};
        QTest::newRow("not with the side bar closed") << "empty cell" << "bar closed" << unchanged << QStringList{};
    }

    void cellDrag()
    {
        QFETCH(QString, dropOn);
        QFETCH(QString, forbid);
        QFETCH(QStringList, serials);
        QFETCH(QStringList, givenBack);

        // The configuration is shared by all data rows, so each row sets the bar itself and does
        // not depend on how the previous one ended.
        ZEBConfig::instance()->setCustomBarShown(true);
        QWidget window;
        auto* layout = new QGridLayout(&window);
        QList<ZEBComCameraView_V2*> cells;
        const QStringList start{"CAM-A", "CAM-B", ""};
        for (int i = 0; i < start.size(); ++i) {
            cells << new ZEBComCameraView_V2(4, i, start.at(i), false, &window);
            layout->addWidget(cells.last(), 0, i);
        }
        // Neither the label nor the window behind it accepts drops, so a drop here is taken by
        // nobody.
        auto* label = new QLabel(QStringLiteral("not a cell"), &window);
        layout->addWidget(label, 1, 0);
        window.resize(720, 400);
        window.move(50, 50);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        ZEBComCameraView_V2* source = cells.at(0);
        QTRY_VERIFY(source->deleteIcon()->isVisible());
        if (forbid == "single live")
            source->setIsSingleLive(true);
        if (forbid == "bar closed") {
            ZEBConfig::instance()->setCustomBarShown(false);
            // Called by name, so pslShowIconDel must stay known to the meta-object system;
            // otherwise invokeMethod() returns false and the row fails here.
            QVERIFY(QMetaObject::invokeMethod(source, "pslShowIconDel"));
        }

        // A keyword that matches no cell selects the label. The cast gives the innermost choice
        // the type QWidget*, to which the other pointers convert.
        QWidget* target = dropOn == "empty cell"    ? cells.at(2)
                          : dropOn == "filled cell" ? cells.at(1)
                          : dropOn == "itself"      ? static_cast<QWidget*>(source)
                                                    : label;
        // Created only after the cells are set up, so that signals from building them are not
        // counted.
        QSignalSpy normal(ZEBCamItemManager::instance().data(), &ZEBCamItemManager::snNormal);
        QTimer escape;
        DragLoop::dropOn(target, &window, &escape);
        const QPoint at = source->rect().center();
        QMouseEvent press(QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(source, &press);
        QMouseEvent move(QEvent::MouseMove, at + QPoint(QApplication::startDragDistance(), 0), Qt::NoButton,
                         Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(source, &move);
        QVERIFY2(escape.isActive(), "the drag did not end by itself");

        QStringList now;
        for (ZEBComCameraView_V2* cell : cells)
            now << cell->serial();
        QCOMPARE(now, serials);
        QStringList back;
        for (const QVariantList& args : normal)
            back << args.first().toString();
        // Order and repeats count as well: a serial announced twice would fail.
        QCOMPARE(back, givenBack);
        ZEBConfig::instance()->setCustomBarShown(false);
    }

private:
    Service m_service;
    ScriptedRelayPlayer m_player;
};

EKLV_TEST_MAIN(TestCellDrag)
#include "tst_celldrag.moc"
