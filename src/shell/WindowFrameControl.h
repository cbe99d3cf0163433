#pragma once

#include <QLoggingCategory>
#include <QObject>
#include <QPoint>
#include <QRect>

class FramelessWindow;
class QMouseEvent;

// Traces of the frame's edge test and moves; they come with every mouse move, so they are off unless
// the category is enabled (QT_LOGGING_RULES="eklv.shell.frame.debug=true").
Q_DECLARE_LOGGING_CATEGORY(lcWindowFrame)

// What a frameless window needs of a window manager: edge bands with their cursors, resizing within
// bounds, minimise, maximise, restore and the reaction to window and application state changes. It
// filters every event of the application and never consumes one. GUI thread only.
class WindowFrameControl : public QObject
{
    Q_OBJECT
public:
    enum eFrameEdge { TopLeft = 0, TopRight, BottomRight, BottomLeft, Left, Top, Right, Bottom, None };

    explicit WindowFrameControl(FramelessWindow* window);

    // The band of a point in window coordinates. Left and top take x, y <= 5 (6 px), right and bottom
    // x >= w - 5 (5 px): the bands are not symmetric, on purpose of the drawn frame.
    static eFrameEdge edgeAt(const QPoint& local, const QSize& size);
    // The geometry after dragging an edge to the cursor; a width or height outside [minimum, screen]
    // keeps that step's old value. Corners take the vertical step first.
    static QRect resized(eFrameEdge edge, const QPoint& cursor, const QRect& geometry, const QSize& screen,
                         const QSize& minimum);

    // Edge of a global point, remembered as the current edge.
    eFrameEdge getMouseLocation(const QPoint& global);
    eFrameEdge currentEdge() const { return m_edge; }
    // A click there is on a resize band: logged-in layout, not maximised, edge 0 to 7.
    bool isOnBand(const QPoint& global);

    bool isPressed() const { return m_pressed; }
    void setPressed(bool pressed) { m_pressed = pressed; }
    // A pressed window follows the cursor with the edge taken before the press.
    void dragTo(const QPoint& cursor);

    // A title-bar button: ignored on a resize band (the press was meant for resizing); the pressed
    // state ends either way.
    void unlessOnBand(void (WindowFrameControl::*action)());

    void minimize();
    void maximize();
    void restore();
    // Any change of the window: the focus goes back to an active inline edit; a state change also
    // sets the maximise/restore button and the content frame.
    void windowChanged(QEvent* event);
    void applicationStateChanged(Qt::ApplicationState state);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // A left press (or the double click after it) on a resize band of the restored signed-in window,
    // whichever of its widgets it landed on: it starts a resize.
    bool takesBandPress(QObject* watched, QMouseEvent* event);
    void rememberPosition();
    bool savedPositionFits() const;

    FramelessWindow* m_window;
    eFrameEdge m_edge = None;
    bool m_pressed = false;
    // The press in progress was taken on a band.
    bool m_bandPress = false;
    QPoint m_savedPosition;
    bool m_savedLayout = false;
};
