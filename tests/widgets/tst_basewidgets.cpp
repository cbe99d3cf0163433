/*
 * Checks the base classes of the widgets: the order of their initialisation, drag and drop with an
 * encoded payload, the test of a status code, and the signals that presses and releases become.
 * Small probe classes write steps or presses into a list or counter which the test then compares.
 * Drag and drop events go straight into the widget's eventFilter, so no pointer has to move, while
 * presses take Qt's normal delivery where the test wants to see what reaches the parent. The hook
 * for closing popups outlives a test, so cleanup takes it back.
 */
#include "EklvTest.h"

#include "IZEBWidget.h"
#include "ZEBComImage.h"
#include "ZEBComponentBase.h"
#include "ZEBQLabel.h"
#include "ZEBQWidget.h"
#include "ZEBScreenBase.h"
#include "ZEBWidgetHooks.h"

#include <QApplication>
#include <QDataStream>
#include <QDragEnterEvent>
#include <QMimeData>

namespace {

// Records the initialisation steps in the order the base runs them.
class InitProbe : public IZEBWidget
{
public:
    // initialize is called here and not left to a base constructor, because virtual calls made
    // there would not reach the overrides below. setBuilt has to come first, as it decides whether
    // initData and initUi run.
    InitProbe(QStringList& log, bool built)
        : m_log(log)
    {
        setBuilt(built);
        initialize();
    }

protected:
    void initData() override { m_log << "initData"; }
    void initUi() override { m_log << "initUi"; }
    void initConnections() override { m_log << "initConnections"; }
    void initStep2() override { m_log << "initStep2"; }
    void initStep3() override { m_log << "initStep3"; }
    void setupWidget() override
    {
        // Logs and then passes on to the base, so that recording the step does not replace the
        // base's own set-up.
        m_log << "setupWidget";
        IZEBWidget::setupWidget();
    }

private:
    // A reference to the test's list, which therefore has to be declared before the probe and
    // outlive it.
    QStringList& m_log;
};

// A drag source / drop target with nothing of its own.
class DragProbe : public IZEBWidget
{
public:
    DragProbe() { initialize(); }

protected:
    void initData() override {}
    void initUi() override {}
};

// Collects a widget's drag signals by name, in order.
QStringList* recordDragSignals(IZEBWidget* w)
{
    // The list belongs to the widget: it is deleted on destroyed, so the returned pointer is valid
    // as long as the widget lives. That signal comes from the QObject destructor, when no drag
    // signal can follow any more.
    auto* seen = new QStringList;
    QObject::connect(w, &QObject::destroyed, [seen] { delete seen; });
    QObject::connect(w, &IZEBWidget::snDragStart, [seen] { *seen << "start"; });
    QObject::connect(w, &IZEBWidget::snDragOk, [seen] { *seen << "ok"; });
    QObject::connect(w, &IZEBWidget::snDragFail, [seen] { *seen << "fail"; });
    QObject::connect(w, &IZEBWidget::snDragEnd, [seen] { *seen << "end"; });
    return seen;
}

// Records the presses that reach it, to tell whether a child let one through.
class PressSink : public QWidget
{
public:
    int presses = 0;

protected:
    void mousePressEvent(QMouseEvent* e) override
    {
        // Accepting the event ends its way up the parents, so a press let through by a child
        // counts once here.
        ++presses;
        e->accept();
    }
};

QVariantList samplePayload()
{
    // Mixes plain values with nested containers. The byte array needs its explicit length of 3,
    // because its first byte is zero and would otherwise end the string at once.
    return {42, QStringLiteral("CAM-0001"), QByteArray("\x00\x01\xff", 3),
            QVariantMap{{"serial", "X1"}, {"channel", 2}}, QVariantList{1.5, true}};
}

} // namespace

class TestBaseWidgets : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test runs this after each test function and data row, also after a failed one. Otherwise
    // the hook could keep a lambda that refers to a list already gone from the stack.
    void cleanup() { ZEBWidgetHooks::setCloseTitlePopups(nullptr); }

    void initOrder_data();
    void initOrder();

    void payloadRoundTrip();
    void dragStart_data();
    void dragStart();
    void dragEnterFollowsDropSwitch_data();
    void dragEnterFollowsDropSwitch();
    void drop_data();
    void drop();

    void statusOk_data();
    void statusOk();

    void labelClickedOnAnyRelease_data();
    void labelClickedOnAnyRelease();
    void qwidgetClosesPopupsFirst();
    void componentSignals();
    void comImageClickedAfterBase();
};

void TestBaseWidgets::initOrder_data()
{
    QTest::addColumn<bool>("built");
    QTest::addColumn<QStringList>("expected");
    // Both rows share these steps in this order; a widget marked as built merely leaves out the
    // two before them.
    const QStringList steps{"initConnections", "initStep2", "initStep3", "setupWidget"};
    QTest::newRow("fresh") << false << (QStringList{"initData", "initUi"} + steps);
    QTest::newRow("built skips data and ui") << true << steps;
}

void TestBaseWidgets::initOrder()
{
    QFETCH(bool, built);
    QFETCH(QStringList, expected);
    QStringList log;
    // The whole sequence runs inside the constructor, so the log is complete when it returns.
    InitProbe w(log, built);
    QCOMPARE(log, expected);
    QVERIFY(w.isInitDone());
    QCOMPARE(w.sizePolicy().horizontalPolicy(), QSizePolicy::Expanding);
    QCOMPARE(w.sizePolicy().verticalPolicy(), QSizePolicy::Expanding);
    QVERIFY(w.testAttribute(Qt::WA_StyledBackground));

    // A second emission must not run the steps again.
    emit w.snInitFinished();
    QCOMPARE(log, expected);
}

// The cut-short cases break the data at different places: 0 and 2 bytes end before or inside the
// element count, 4 bytes keep the count but no element, and the longer ones end among the
// elements.
void TestBaseWidgets::payloadRoundTrip()
{
    const QVariantList payload = samplePayload();
    const QByteArray bytes = IZEBWidget::encodePayload(payload);
    // Qt's stream form of a list: a 32-bit big-endian element count first.
    QDataStream head(bytes);
    quint32 count = 0;
    head >> count;
    // A nested container counts as one element, so the sample gives 5: number, string, bytes, map
    // and list.
    QCOMPARE(count, quint32(payload.size()));
    QCOMPARE(IZEBWidget::decodePayload(bytes), payload);

    // An empty list is a valid payload and reads back as empty, so the result alone does not tell
    // it from a damaged one.
    QCOMPARE(IZEBWidget::decodePayload(IZEBWidget::encodePayload({})), QVariantList());
    // Every cut-short prefix reads as an empty list, never as a partial one.
    for (int n : {0, 2, 4, bytes.size() / 2, bytes.size() - 1})
        QCOMPARE(IZEBWidget::decodePayload(bytes.left(n)), QVariantList());
}

void TestBaseWidgets::dragStart_data()
{
    QTest::addColumn<bool>("dragEnabled");
    QTest::addColumn<QString>("format");
    QTest::addColumn<int>("extra"); // distance beyond the start-drag distance
    QTest::addColumn<QStringList>("expected");
    // The distance is a setting of the platform, so the rows are built relative to it and not on
    // fixed pixels.
    const int d = QApplication::startDragDistance();
    // One pixel short gives no drag, while the last row with 0 extra does start one: the limit
    // itself already counts.
    QTest::newRow("below distance") << true << "application/x-camera" << -1 << QStringList();
    QTest::newRow("disabled") << false << "application/x-camera" << 10 * d << QStringList();
    QTest::newRow("empty format") << true << "" << 10 * d << QStringList();
    // The offscreen platform ends every drag at once without a target: a refused drag.
    QTest::newRow("at distance, refused") << true << "application/x-camera" << 0
                                          << QStringList{"start", "fail", "end"};
}

void TestBaseWidgets::dragStart()
{
    QFETCH(bool, dragEnabled);
    QFETCH(QString, format);
    QFETCH(int, extra);
    QFETCH(QStringList, expected);

    DragProbe w;
    w.setDragEnabled(dragEnabled);
    w.setMimeFormat(format);
    w.setDragPayload(samplePayload());
    // Connected before the press, so that no signal of the drag is missed.
    const QStringList* seen = recordDragSignals(&w);

    const QPoint pressAt(30, 30);
    QMouseEvent press(QEvent::MouseButtonPress, pressAt, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    // The press sets the point the distance is measured from. The filter returns false, so the
    // event would still go on to the widget.
    QVERIFY(!w.eventFilter(&w, &press));
    // Split over both axes: the distance is the Manhattan length.
    const int dist = QApplication::startDragDistance() + extra;
    // The second part takes the odd pixel: a distance of 9 becomes 4 across and 5 down, which is 9
    // again in Manhattan length.
    const QPoint moveTo = pressAt + QPoint(dist / 2, dist - dist / 2);
    // A move is not caused by a button, so button is NoButton and the held left button appears in
    // the button state.
    QMouseEvent move(QEvent::MouseMove, moveTo, Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    // The drag runs to its end within this call, so all its signals are recorded when the filter
    // returns.
    QVERIFY(!w.eventFilter(&w, &move));
    QCOMPARE(*seen, expected);
}

void TestBaseWidgets::dragEnterFollowsDropSwitch_data()
{
    QTest::addColumn<bool>("dropEnabled");
    QTest::newRow("enabled") << true;
    QTest::newRow("disabled") << false;
}

void TestBaseWidgets::dragEnterFollowsDropSwitch()
{
    QFETCH(bool, dropEnabled);
    DragProbe w;
    w.setDropEnabled(dropEnabled);
    QMimeData mime;
    mime.setData("application/x-camera", IZEBWidget::encodePayload({1}));

    QDragEnterEvent enter(QPoint(5, 5), Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
    // Starts with the opposite of the expected flag, so a handler that leaves the event untouched
    // fails the test in both rows.
    enter.setAccepted(!dropEnabled);
    QVERIFY(!w.eventFilter(&w, &enter));
    QCOMPARE(enter.isAccepted(), dropEnabled);

    QDragLeaveEvent leave;
    leave.setAccepted(!dropEnabled);
    QVERIFY(!w.eventFilter(&w, &leave));
    QCOMPARE(leave.isAccepted(), dropEnabled);
}

void TestBaseWidgets::drop_data()
{
    QTest::addColumn<bool>("dropEnabled");
    QTest::addColumn<QStringList>("accepted");
    QTest::addColumn<QStringList>("offered"); // in the order the drag offers them
    QTest::addColumn<bool>("cutShort");
    QTest::addColumn<QString>("emittedFormat"); // empty: no snDropData, event ignored

    const QString cam = "application/x-camera", view = "application/x-view";
    QTest::newRow("first offered accepted") << true << QStringList{cam} << QStringList{cam, view} << false << cam;
    QTest::newRow("one of several accepted") << true << QStringList{view, cam} << QStringList{cam} << false << cam;
    // The first offered format alone decides: the view format is accepted here but stands second,
    // so the drop is refused.
    QTest::newRow("first not accepted, later would") << true << QStringList{view} << QStringList{cam, view} << false
                                                     << QString();
    // Formats are compared with their case.
    QTest::newRow("case differs") << true << QStringList{"Application/X-Camera"} << QStringList{cam} << false
                                  << QString();
    QTest::newRow("drop disabled") << false << QStringList{cam} << QStringList{cam} << false << QString();
    QTest::newRow("no accepted formats") << true << QStringList() << QStringList{cam} << false << QString();
    // A damaged payload does not refuse the drop: the signal still comes, with the format and an
    // empty list.
    QTest::newRow("cut-short payload") << true << QStringList{cam} << QStringList{cam} << true << cam;
}

void TestBaseWidgets::drop()
{
    QFETCH(bool, dropEnabled);
    QFETCH(QStringList, accepted);
    QFETCH(QStringList, offered);
    QFETCH(bool, cutShort);
    QFETCH(QString, emittedFormat);

    DragProbe w;
    w.setDropEnabled(dropEnabled);
    w.setAcceptedFormats(accepted);
    QSignalSpy spy(&w, &IZEBWidget::snDropData);

    const QVariantList payload = samplePayload();
    QByteArray bytes = IZEBWidget::encodePayload(payload);
    // Three bytes off the end break the last element, which makes decodePayload give up the whole
    // list.
    if (cutShort)
        bytes.chop(3);
    QMimeData mime;
    // Each format carries the same bytes, so the name alone decides the outcome.
    for (const QString& f : offered)
        mime.setData(f, bytes);

    QDropEvent event(QPointF(5, 5), Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
    // Again the opposite of the expected result, so both accepting and ignoring have to be done by
    // the handler.
    event.setAccepted(emittedFormat.isEmpty());
    // The filter never swallows the event, whatever the handler did.
    QVERIFY(!w.eventFilter(&w, &event));

    if (emittedFormat.isEmpty()) {
        QCOMPARE(spy.count(), 0);
        QVERIFY(!event.isAccepted());
        return;
    }
    QVERIFY(event.isAccepted());
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.at(0).at(0).toString(), emittedFormat);
    QCOMPARE(spy.at(0).at(1).toList(), cutShort ? QVariantList() : payload);
}

void TestBaseWidgets::statusOk_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<bool>("ok");
    QTest::newRow("200") << 200 << true;
    // Other codes of the 2xx range, such as 201 and 204, do not pass: the test is for 200 exactly.
    QTest::newRow("201") << 201 << false;
    QTest::newRow("204") << 204 << false;
    QTest::newRow("199") << 199 << false;
    QTest::newRow("0 (no reply)") << 0 << false;
    QTest::newRow("401") << 401 << false;
    QTest::newRow("500") << 500 << false;
}

void TestBaseWidgets::statusOk()
{
    QFETCH(int, status);
    QFETCH(bool, ok);
    QCOMPARE(isStatusOk(status), ok);
}

void TestBaseWidgets::labelClickedOnAnyRelease_data()
{
    QTest::addColumn<int>("buttonValue");
    QTest::newRow("left") << int(Qt::LeftButton);
    QTest::newRow("right") << int(Qt::RightButton);
    QTest::newRow("middle") << int(Qt::MiddleButton);
    QTest::newRow("back") << int(Qt::BackButton);
}

void TestBaseWidgets::labelClickedOnAnyRelease()
{
    QFETCH(int, buttonValue);
    const auto button = Qt::MouseButton(buttonValue);
    ZEBQLabel label;
    label.resize(80, 20);
    QSignalSpy spy(&label, &ZEBQLabel::clicked);

    // Sent directly to the label, which needs no window on screen for this; a press alone must not
    // count as a click.
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), button, button, Qt::NoModifier);
    QApplication::sendEvent(&label, &press);
    QCOMPARE(spy.count(), 0);

    // A release with no press on the label (the press began elsewhere) counts too.
    for (int expected : {1, 2}) {
        // On a release Qt names the released button, while the state of held buttons no longer
        // contains it.
        QMouseEvent release(QEvent::MouseButtonRelease, QPointF(5, 5), button, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(&label, &release);
        QCOMPARE(spy.count(), expected);
    }
}

void TestBaseWidgets::qwidgetClosesPopupsFirst()
{
    QStringList order;
    ZEBWidgetHooks::setCloseTitlePopups([&order] { order << "closeTitlePopups"; });
    PressSink parent;
    auto* w = new ZEBQWidget(&parent);
    w->setGeometry(0, 0, 50, 50);
    connect(w, &ZEBQWidget::snMousePress, [&order] { order << "snMousePress"; });

    QTest::mousePress(w, Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
    // The popups must be closed before a listener of the press runs, since that listener may open
    // something of its own.
    QCOMPARE(order, (QStringList{"closeTitlePopups", "snMousePress"}));
    // QWidget's handler leaves the press to the parent.
    QCOMPARE(parent.presses, 1);

    // Without a registered shell the press still works.
    ZEBWidgetHooks::setCloseTitlePopups(nullptr);
    QTest::mousePress(w, Qt::RightButton, Qt::NoModifier, QPoint(10, 10));
    // Counts the press entries alone, because the list still holds the popup entry of the first
    // press.
    QCOMPARE(order.count("snMousePress"), 2);
}

void TestBaseWidgets::componentSignals()
{
    PressSink parent;
    auto* c = new ZEBComponentBase(&parent);
    c->setGeometry(0, 0, 50, 50);
    QVERIFY(c->testAttribute(Qt::WA_StyledBackground));
    QSignalSpy hovered(c, &ZEBComponentBase::hovered);
    QSignalSpy left(c, &ZEBComponentBase::leave);
    QSignalSpy clicked(c, &ZEBComponentBase::clicked);

    QEvent enter(QEvent::Enter);
    QApplication::sendEvent(c, &enter);
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(c, &leave);
    // There is no release here: this class gives clicked on the press, whereas ZEBQLabel waits for
    // the release.
    QTest::mousePress(c, Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));

    QCOMPARE(hovered.count(), 1);
    QCOMPARE(left.count(), 1);
    QCOMPARE(clicked.count(), 1);
    // Giving the signal does not use up the press; the parent still receives it.
    QCOMPARE(parent.presses, 1);
}

void TestBaseWidgets::comImageClickedAfterBase()
{
    PressSink parent;
    auto* image = new ZEBComImage(QStringLiteral(":/Resources/Images/Home/png/IMG_PlayButtonBig@3x.png"), &parent);
    image->setImageSize(30, 20);
    image->move(0, 0);
    // No layout sizes the image here, so it takes its own size hint before the press is aimed at
    // 5,5.
    image->adjustSize();
    QStringList order;
    // The image class has a clicked signal besides the one of its base. Connecting through the
    // class name picks one of them, and a single press has to give both, the base's first.
    connect(image, &ZEBComponentBase::clicked, [&order] { order << "base"; });
    connect(image, &ZEBComImage::clicked, [&order] { order << "image"; });

    QTest::mousePress(image, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    QCOMPARE(order, (QStringList{"base", "image"}));
    QCOMPARE(parent.presses, 1);
    QCOMPARE(image->imageLabel()->size(), QSize(30, 20));
    QVERIFY(!image->imageLabel()->pixmap(Qt::ReturnByValue).isNull());

    image->setImage(QStringLiteral(":/Resources/Images/Dialog/png/IMG_Close@3x.png"));
    // The label was set to 30 x 20, yet the new pixmap measures 72 x 72: the picture is not shrunk
    // to the label's size when it is replaced.
    QCOMPARE(image->imageLabel()->pixmap(Qt::ReturnByValue).size(), QSize(72, 72));
}

EKLV_TEST_MAIN(TestBaseWidgets)
#include "tst_basewidgets.moc"
