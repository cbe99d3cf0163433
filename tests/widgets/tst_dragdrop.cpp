/*
 * Drives one drag from a source to a target widget and records the order of the source's signals
 * and the data the target reports. The two data rows differ only in whether the target takes
 * drops. The mouse events are handed straight to the source's event filter, and the call with the
 * move blocks in the drag loop until timers have moved and released the pointer. Everything that
 * acts during the drag therefore has to be set up before that call.
 */
#include "DragLoop.h"
#include "EklvTest.h"

#include "IZEBWidget.h"

#include <QApplication>
#include <QHBoxLayout>

// A real drag between two widgets of one window, run by the platform's drag loop (needs X11).
namespace {

class DragProbe : public IZEBWidget
{
public:
    explicit DragProbe(QWidget* parent)
        : IZEBWidget(parent)
    {
        // Called here because virtual calls made from the base constructor would not reach the
        // overrides of this class.
        initialize();
    }

protected:
    void initData() override {}
    void initUi() override {}
};

} // namespace

class TestDragDrop : public QObject
{
    Q_OBJECT
private slots:
    void dragToTarget_data();
    void dragToTarget();
};

void TestDragDrop::dragToTarget_data()
{
    QTest::addColumn<bool>("targetAccepts");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("accepted move") << true << QStringList{"start", "ok", "end"};
    // A refused drag still ends with "end", so cleanup tied to that signal runs in both cases.
    QTest::newRow("refused") << false << QStringList{"start", "fail", "end"};
}

void TestDragDrop::dragToTarget()
{
    QFETCH(bool, targetAccepts);
    QFETCH(QStringList, expected);

    QWidget window;
    auto* layout = new QHBoxLayout(&window);
    auto* source = new DragProbe(&window);
    auto* target = new DragProbe(&window);
    layout->addWidget(source);
    layout->addWidget(target);
    window.resize(400, 200);
    window.move(50, 50);

    const QString format = QStringLiteral("application/x-camera");
    // A string and a number, to show that a mixed list survives the trip through the mime data in
    // order.
    const QVariantList payload{QStringLiteral("CAM-0001"), 3};
    source->setDragEnabled(true);
    source->setMimeFormat(format);
    source->setDragPayload(payload);
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::red);
    source->setDragPixmap(pixmap, QPoint(8, 8));

    target->setAcceptDrops(true);
    // The target filters its own events, so the drag events sent to it pass through its
    // eventFilter().
    target->installEventFilter(target);
    // acceptDrops stays on in both rows; the refusal has to come from this switch alone.
    target->setDropEnabled(targetAccepts);
    target->setAcceptedFormats({format});

    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    QStringList seen;
    connect(source, &IZEBWidget::snDragStart, [&] { seen << "start"; });
    connect(source, &IZEBWidget::snDragOk, [&] { seen << "ok"; });
    connect(source, &IZEBWidget::snDragFail, [&] { seen << "fail"; });
    connect(source, &IZEBWidget::snDragEnd, [&] { seen << "end"; });
    QSignalSpy dropped(target, &IZEBWidget::snDropData);

    // The drag loop runs inside onMouseMove: the pointer is moved and released from timers.
    QTimer escape;
    DragLoop::dropOn(target, &window, &escape);

    const QPoint start = source->rect().center();
    QMouseEvent press(QEvent::MouseButtonPress, start, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    source->eventFilter(source, &press);
    // Moves by exactly the platform's start distance, the smallest move that must begin a drag.
    QMouseEvent move(QEvent::MouseMove, start + QPoint(QApplication::startDragDistance(), 0), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    source->eventFilter(source, &move);
    // The timer is the emergency exit. If it is no longer running, it had to break off a stuck
    // drag, and the results below would mean nothing.
    QVERIFY2(escape.isActive(), "the drag did not end by itself");

    QCOMPARE(seen, expected);
    QCOMPARE(dropped.count(), targetAccepts ? 1 : 0);
    if (targetAccepts) {
        QCOMPARE(dropped.at(0).at(0).toString(), format);
        QCOMPARE(dropped.at(0).at(1).toList(), payload);
    }
}

EKLV_TEST_MAIN(TestDragDrop)
#include "tst_dragdrop.moc"
