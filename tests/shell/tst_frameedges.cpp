/*
 * Tables of points and cursor positions are run through two static functions of
 * WindowFrameControl, so no window is created. edgeAt maps a point to the edge or corner whose
 * band it hits, and resized turns a dragged edge and a cursor position into new window bounds. The
 * rows sit on both sides of each limit, so a changed comparison fails a named row.
 */
#include "EklvTest.h"
#include "WindowFrameControl.h"

using Edge = WindowFrameControl::eFrameEdge;
// The data tables hold Edge values through Qt's meta-type system, so the enum is declared before
// the first addColumn<Edge>.
Q_DECLARE_METATYPE(WindowFrameControl::eFrameEdge)

// The band test and the resize bounds of the frameless window, as pure functions.
class TestFrameEdges : public QObject
{
    Q_OBJECT
private slots:
    void edgeAt_data()
    {
        QTest::addColumn<QPoint>("point");
        QTest::addColumn<Edge>("edge");
        // A 1000 x 600 window: left and top bands are x, y <= 5; right and bottom x >= 995, y >= 595.
        QTest::newRow("inside") << QPoint(500, 300) << WindowFrameControl::None;
        QTest::newRow("left band edge x=5") << QPoint(5, 300) << WindowFrameControl::Left;
        // The band has no outer limit: a point left of the window, at x = -3, still counts as
        // Left.
        QTest::newRow("left of window") << QPoint(-3, 300) << WindowFrameControl::Left;
        QTest::newRow("x=6 inside") << QPoint(6, 300) << WindowFrameControl::None;
        QTest::newRow("right band x=w-5") << QPoint(995, 300) << WindowFrameControl::Right;
        QTest::newRow("x=w-6 inside") << QPoint(994, 300) << WindowFrameControl::None;
        QTest::newRow("top band y=5") << QPoint(500, 5) << WindowFrameControl::Top;
        QTest::newRow("y=6 inside") << QPoint(500, 6) << WindowFrameControl::None;
        QTest::newRow("bottom band y=h-5") << QPoint(500, 595) << WindowFrameControl::Bottom;
        QTest::newRow("y=h-6 inside") << QPoint(500, 594) << WindowFrameControl::None;
        QTest::newRow("top-left") << QPoint(0, 0) << WindowFrameControl::TopLeft;
        // Both coordinates sit on their last band pixel, and the corner wins over either single
        // edge.
        QTest::newRow("top-left inner corner") << QPoint(5, 5) << WindowFrameControl::TopLeft;
        QTest::newRow("top-right") << QPoint(999, 2) << WindowFrameControl::TopRight;
        QTest::newRow("bottom-right") << QPoint(995, 595) << WindowFrameControl::BottomRight;
        QTest::newRow("bottom-left") << QPoint(3, 599) << WindowFrameControl::BottomLeft;
    }
    void edgeAt()
    {
        QFETCH(QPoint, point);
        QFETCH(Edge, edge);
        QCOMPARE(WindowFrameControl::edgeAt(point, QSize(1000, 600)), edge);
    }

    void resized_data()
    {
        QTest::addColumn<Edge>("edge");
        QTest::addColumn<QPoint>("cursor");
        QTest::addColumn<QRect>("expected");
        // Window at (100, 50) sized 1000 x 600; screen 1920 x 1080; minimum 900 x 500.
        const QRect g(100, 50, 1000, 600);
        // The left edge stays at 100, so the width is 1200 - 100 = 1100; the cursor's y plays no
        // part for a side edge.
        QTest::newRow("right grows") << WindowFrameControl::Right << QPoint(1200, 300) << QRect(100, 50, 1100, 600);
        // 1000 - 100 = 900 equals the minimum, which is still allowed.
        QTest::newRow("right to exactly the minimum") << WindowFrameControl::Right << QPoint(1000, 300)
                                                      << QRect(100, 50, 900, 600);
        // 999 - 100 = 899 is one pixel short. The step is refused, not clamped to 900, so the old
        // bounds come back.
        QTest::newRow("right below minimum") << WindowFrameControl::Right << QPoint(999, 300) << g;
        QTest::newRow("right beyond screen") << WindowFrameControl::Right << QPoint(2021, 300) << g;
        // The upper limit applies to the size, not the position: 2020 - 100 = 1920 fits, although
        // the right edge then lies past the screen. One pixel more, as in the row above, is
        // refused.
        QTest::newRow("right to screen width") << WindowFrameControl::Right << QPoint(2020, 300)
                                               << QRect(100, 50, 1920, 600);
        // Dragging left keeps the right edge at 1100: x becomes 40 and the width 1100 - 40 = 1060.
        QTest::newRow("left grows and moves") << WindowFrameControl::Left << QPoint(40, 300) << QRect(40, 50, 1060, 600);
        QTest::newRow("left below minimum") << WindowFrameControl::Left << QPoint(250, 300) << g;
        // The bottom edge stays at 650, so the height is 650 - 20 = 630.
        QTest::newRow("top grows and moves") << WindowFrameControl::Top << QPoint(500, 20) << QRect(100, 20, 1000, 630);
        QTest::newRow("top below minimum") << WindowFrameControl::Top << QPoint(500, 200) << g;
        QTest::newRow("bottom grows") << WindowFrameControl::Bottom << QPoint(500, 700) << QRect(100, 50, 1000, 650);
        QTest::newRow("bottom beyond screen") << WindowFrameControl::Bottom << QPoint(500, 1200) << g;
        QTest::newRow("top-left both") << WindowFrameControl::TopLeft << QPoint(20, 30) << QRect(20, 30, 1080, 620);
        // Each axis is judged on its own: the width 1300 - 100 = 1200 is taken, while the height
        // 2000 - 50 = 1950 exceeds 1080 and stays 600.
        QTest::newRow("bottom-right height out, width in")
            << WindowFrameControl::BottomRight << QPoint(1300, 2000) << QRect(100, 50, 1200, 600);
        // The reverse case: the width 2900 is refused, but the top still moves to 40 and gives 650
        // - 40 = 610.
        QTest::newRow("top-right width out, height in")
            << WindowFrameControl::TopRight << QPoint(3000, 40) << QRect(100, 40, 1000, 610);
        QTest::newRow("bottom-left both") << WindowFrameControl::BottomLeft << QPoint(90, 660) << QRect(90, 50, 1010, 610);
        QTest::newRow("none") << WindowFrameControl::None << QPoint(1500, 900) << g;
    }
    void resized()
    {
        QFETCH(Edge, edge);
        QFETCH(QPoint, cursor);
        QFETCH(QRect, expected);
        // Must equal the rectangle in resized_data, as the expected bounds there are worked out
        // from it.
        const QRect g(100, 50, 1000, 600);
        QCOMPARE(WindowFrameControl::resized(edge, cursor, g, QSize(1920, 1080), QSize(900, 500)), expected);
    }
};

EKLV_TEST_MAIN(TestFrameEdges)
#include "tst_frameedges.moc"
