/*
 * Starts a drag by sending a camera row a press and a move, lets DragLoop steer it onto a drop
 * target in the same window, and checks what arrives there. The target decodes the mime data in
 * its drop handler and keeps the result in two public lists, which the test reads after the sent
 * move has returned. The data rows differ in one step: the second disables the camera in the
 * shared item manager first and expects both lists to stay empty.
 */
#include "DragLoop.h"
#include "EklvTest.h"

#include "ZEBCamItemManager.h"
#include "ZEBCameraDrag.h"
#include "ZEBComCamItem.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QHBoxLayout>
#include <QMimeData>

// A real drag from a side-bar camera row onto a drop target, run by the platform's drag loop.
namespace {

// Takes what a grid cell takes: the checked payload of a camera drag.
class DropTarget : public QWidget
{
public:
    explicit DropTarget(QWidget* parent)
        : QWidget(parent)
    {
        setAcceptDrops(true);
        setMinimumSize(200, 100);
    }
    QList<ZEBCameraDrag::Payload> drops;
    QStringList formats;

protected:
    void dragEnterEvent(QDragEnterEvent* event) override { event->acceptProposedAction(); }
    void dragMoveEvent(QDragMoveEvent* event) override { event->acceptProposedAction(); }
    // The formats are stored before decoding, so even a drop whose payload decode() rejects leaves
    // a trace. The disabled case relies on this to show that no drop came at all.
    void dropEvent(QDropEvent* event) override
    {
        formats = event->mimeData()->formats();
        ZEBCameraDrag::Payload payload;
        if (ZEBCameraDrag::decode(event->mimeData(), &payload)) {
            drops << payload;
            event->acceptProposedAction();
        } else {
            event->ignore();
        }
    }
};

} // namespace

class TestCamRowDrag : public QObject
{
    Q_OBJECT
private slots:
    void rowDragsItsSerial_data()
    {
        QTest::addColumn<bool>("disabled");
        QTest::newRow("normal row") << false;
        QTest::newRow("camera shown in a cell") << true;
    }
    void rowDragsItsSerial()
    {
        QFETCH(bool, disabled);
        QWidget window;
        auto* layout = new QHBoxLayout(&window);
        ZEBResCamera camera(QJsonObject{{"serial", "CAM-7"}, {"name", "Gate"}});
        auto* row = new ZEBComCamItem(camera, &window);
        auto* target = new DropTarget(&window);
        layout->addWidget(row);
        layout->addWidget(target);
        window.resize(500, 200);
        window.move(50, 50);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        if (disabled)
            ZEBCamItemManager::instance()->slSetDisable(QStringLiteral("CAM-7"));

        QTimer escape;
        // Set up before the mouse events, because the drag runs inside sendEvent() and no line
        // below it executes until the drag is over.
        DragLoop::dropOn(target, &window, &escape);

        const QPoint start = row->rect().center();
        QMouseEvent press(QEvent::MouseButtonPress, start, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(row, &press);
        // A move of exactly startDragDistance() pixels is the shortest that counts as a drag. The
        // changed button is NoButton, as for any move; the held left button is in the buttons
        // argument.
        QMouseEvent move(QEvent::MouseMove, start + QPoint(QApplication::startDragDistance(), 0), Qt::NoButton,
                         Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(row, &move);
        QVERIFY2(escape.isActive(), "the drag did not end by itself");
        QVERIFY(!row->runningDrag());

        if (disabled) {
            QVERIFY(target->drops.isEmpty());
            QVERIFY(target->formats.isEmpty());
            return;
        }
        // The whole list is compared, so an additional format in the mime data would fail too.
        QCOMPARE(target->formats, QStringList{QStringLiteral("ZEBComCamItem")});
        QCOMPARE(target->drops.size(), 1);
        QCOMPARE(target->drops.at(0).format, QStringLiteral("ZEBComCamItem"));
        QCOMPARE(target->drops.at(0).serial, QStringLiteral("CAM-7"));
        QVERIFY(row->testAttribute(Qt::WA_Hover));
    }
};

EKLV_TEST_MAIN(TestCamRowDrag)
#include "tst_camrowdrag.moc"
