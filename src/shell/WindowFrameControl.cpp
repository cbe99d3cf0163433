/*
 * Gives a frameless window the resize bands, cursors and minimise, maximise and restore behaviour
 * that a window manager's frame would otherwise supply. An application-wide event filter drives
 * it: moves with no press pick the edge and its cursor, a left press on a band starts a resize,
 * and later moves go through dragTo until a release. The edge found by the last band test stays in
 * m_edge and is the one a drag resizes, so that test has to come before the drag. Window and
 * application state changes arrive by separate calls, which save or put back the position and
 * refresh the content frame.
 */
#include "WindowFrameControl.h"

#include "FramelessWindow.h"
#include "ZEBConfig.h"
#include "ZEBInputText.h"

#include <QApplication>
#include <QCursor>
#include <QEvent>
#include <QMouseEvent>
#include <QScreen>
#include <QToolButton>

Q_LOGGING_CATEGORY(lcWindowFrame, "eklv.shell.frame", QtWarningMsg)

namespace {

const int kBand = 5;
const QSize kLoginSize(924, 520);

void focusActiveInput()
{
    // There may be no active input; the focus then stays where it is.
    if (ZEBInputText* input = ZEBConfig::instance()->activeInput())
        input->setFocus();
}

Qt::CursorShape cursorFor(WindowFrameControl::eFrameEdge edge)
{
    switch (edge) {
    case WindowFrameControl::TopLeft:
    case WindowFrameControl::BottomRight:
        return Qt::SizeFDiagCursor;
    case WindowFrameControl::TopRight:
    case WindowFrameControl::BottomLeft:
        return Qt::SizeBDiagCursor;
    case WindowFrameControl::Left:
    case WindowFrameControl::Right:
        return Qt::SizeHorCursor;
    case WindowFrameControl::Top:
    case WindowFrameControl::Bottom:
        return Qt::SizeVerCursor;
    case WindowFrameControl::None:
        break;
    }
    return Qt::ArrowCursor;
}

bool within(int value, int low, int high)
{
    // Both ends count, so a window may be exactly its minimum or exactly as large as the screen.
    return value >= low && value <= high;
}

} // namespace

WindowFrameControl::WindowFrameControl(FramelessWindow* window)
    : QObject(window)
    , m_window(window)
{
    // Installed on the application because a filter on the window alone would not see the mouse
    // events delivered to its children.
    qApp->installEventFilter(this);
    connect(qApp, &QGuiApplication::applicationStateChanged, this, &WindowFrameControl::applicationStateChanged);
}

WindowFrameControl::eFrameEdge WindowFrameControl::edgeAt(const QPoint& local, const QSize& size)
{
    const bool left = local.x() <= kBand;
    const bool right = local.x() >= size.width() - kBand;
    const bool top = local.y() <= kBand;
    const bool bottom = local.y() >= size.height() - kBand;
    // A corner point also passes two side tests, so corners go first. In a 924 by 520 window, (3,
    // 518) is left (3 <= 5) and bottom (518 >= 515) and gives BottomLeft, not Left.
    if (top && left)
        return TopLeft;
    if (top && right)
        return TopRight;
    if (bottom && right)
        return BottomRight;
    if (bottom && left)
        return BottomLeft;
    if (left)
        return Left;
    if (top)
        return Top;
    if (right)
        return Right;
    if (bottom)
        return Bottom;
    return None;
}

QRect WindowFrameControl::resized(eFrameEdge edge, const QPoint& c, const QRect& geometry, const QSize& screen,
                                  const QSize& minimum)
{
    QRect g = geometry;
    const bool top = edge == Top || edge == TopLeft || edge == TopRight;
    const bool bottom = edge == Bottom || edge == BottomLeft || edge == BottomRight;
    const bool left = edge == Left || edge == TopLeft || edge == BottomLeft;
    const bool right = edge == Right || edge == TopRight || edge == BottomRight;
    if (top) {
        // The bottom side stays put while the top follows the cursor. With y 100, height 700 and
        // the cursor at 150, the height becomes 100 + 700 - 150 = 650 and y becomes 150, so the
        // bottom is still at 800.
        const int height = g.y() + g.height() - c.y();
        if (within(height, minimum.height(), screen.height()))
            g = QRect(g.x(), c.y(), g.width(), height);
    } else if (bottom) {
        const int height = c.y() - g.y();
        if (within(height, minimum.height(), screen.height()))
            g.setHeight(height);
    }
    // Works on g as the vertical step left it, so a corner drag can still change the width when
    // the new height was refused.
    if (left) {
        const int width = g.x() + g.width() - c.x();
        if (within(width, minimum.width(), screen.width()))
            g = QRect(c.x(), g.y(), width, g.height());
    } else if (right) {
        const int width = c.x() - g.x();
        if (within(width, minimum.width(), screen.width()))
            g.setWidth(width);
    }
    return g;
}

WindowFrameControl::eFrameEdge WindowFrameControl::getMouseLocation(const QPoint& global)
{
    // Overwrites the edge that dragTo uses: a call in the middle of a drag would switch the side
    // being dragged.
    m_edge = edgeAt(m_window->mapFromGlobal(global), m_window->size());
    qCDebug(lcWindowFrame) << "edge" << m_edge << "window width" << m_window->width();
    return m_edge;
}

bool WindowFrameControl::isOnBand(const QPoint& global)
{
    // Returns before the edge lookup, so m_edge keeps its former value in the login layout and
    // while maximised.
    if (!m_window->isLoggedInLayout() || m_window->isMaximized())
        return false;
    return getMouseLocation(global) != None;
}

void WindowFrameControl::dragTo(const QPoint& cursor)
{
    QScreen* screen = QGuiApplication::primaryScreen();
    if (m_edge == None || !screen)
        return;
    const QRect before(m_window->pos(), m_window->size());
    const QRect after = resized(m_edge, cursor, before, screen->size(), m_window->minimumResizeSize());
    // Also the case when the bounds refused the step: the window is then left alone.
    if (after == before)
        return;
    m_window->resize(after.size());
    m_window->move(after.topLeft());
    // Replaces the 95 percent size that the signed-in layout stored here.
    m_window->m_normalSize = after.size();
}

void WindowFrameControl::unlessOnBand(void (WindowFrameControl::*action)())
{
    // Tests where the cursor is now, not where the button was pressed.
    if (!isOnBand(QCursor::pos()))
        (this->*action)();
    m_pressed = false;
}

void WindowFrameControl::minimize()
{
    if (m_window->isLoggedInLayout() && m_window->windowState() == Qt::WindowNoState) {
        // Comes back maximised.
        m_window->setWindowState(Qt::WindowMinimized | Qt::WindowMaximized);
        focusActiveInput();
    } else {
        // Taken before minimising, while pos() is still the window's place on screen.
        rememberPosition();
        m_window->showMinimized();
    }
    m_pressed = false;
}

void WindowFrameControl::maximize()
{
    m_window->m_popups->closeAll();
    m_window->m_restoreButton->setVisible(true);
    m_window->m_maximizeButton->setVisible(false);
    // A maximum size left on the window would keep it from filling the work area.
    m_window->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    // The event filter stops updating the cursor once the window is maximised, so a resize cursor
    // would otherwise stay.
    m_window->setCursor(Qt::ArrowCursor);
    qCDebug(lcWindowFrame) << "maximise";
    m_window->showMaximized();
    m_window->applyContentFrame();
}

void WindowFrameControl::restore()
{
    m_window->m_popups->closeAll();
    m_window->m_restoreButton->setVisible(false);
    m_window->m_maximizeButton->setVisible(true);
    // The maximised state goes first, so that the new size is given to a normal window.
    m_window->setWindowState(Qt::WindowNoState);
    m_window->resize(m_window->normalSize());
    m_window->showNormal();
    // A press left over from before would make the next mouse move drag an edge of the restored
    // window.
    m_pressed = false;
}

void WindowFrameControl::windowChanged(QEvent* event)
{
    focusActiveInput();
    if (event->type() != QEvent::WindowStateChange)
        return;
    const Qt::WindowStates state = m_window->windowState();
    // Minimised by the window manager (a task bar, a key), a restored window is minimised before the
    // program hears that it is no longer active: its place is kept here, or an older one would be used
    // when it comes back.
    if (state == Qt::WindowMinimized && static_cast<QWindowStateChangeEvent*>(event)->oldState() == Qt::WindowNoState)
        rememberPosition();
    // The button offers the other state of the one the window is in, whoever changed it (a restored
    // window comes back maximised from the task bar).
    if (m_window->isLoggedInLayout() && !(state & Qt::WindowMinimized)) {
        const bool maximized = state & Qt::WindowMaximized;
        m_window->m_restoreButton->setVisible(maximized);
        m_window->m_maximizeButton->setVisible(!maximized);
    }
    // A window minimised with the maximised flag, as minimize() can leave it, passes this test
    // too; one that is only minimised does not.
    if (state == Qt::WindowNoState || (state & Qt::WindowMaximized))
        m_window->applyContentFrame();
}

void WindowFrameControl::applicationStateChanged(Qt::ApplicationState state)
{
    // Compared as whole values: a minimised window, with or without the maximised flag, is neither
    // saved nor moved.
    const Qt::WindowStates windowState = m_window->windowState();
    if (windowState != Qt::WindowNoState && windowState != Qt::WindowMaximized)
        return;
    if (state != Qt::ApplicationActive) {
        rememberPosition();
        m_window->applyContentFrame();
        return;
    }
    m_window->applyContentFrame();
    if (windowState == Qt::WindowNoState && !m_window->isLoggedInLayout())
        m_window->resize(kLoginSize);
    // A maximised window stays where the window manager put it: a move would make Qt forget that it
    // is maximised while it is still shown so, and the restore button would then do nothing.
    if (windowState == Qt::WindowNoState && savedPositionFits())
        m_window->move(m_savedPosition);
}

void WindowFrameControl::rememberPosition()
{
    m_savedPosition = m_window->pos();
    // Kept with the position because a place saved in one layout is not used in the other, where
    // the window has another size.
    m_savedLayout = m_window->isLoggedInLayout();
}

bool WindowFrameControl::savedPositionFits() const
{
    // A zero in either coordinate counts as nothing saved, like the initial QPoint: (40, 300) is
    // used, (0, 300) is not.
    return m_savedPosition.x() != 0 && m_savedPosition.y() != 0 && m_savedLayout == m_window->isLoggedInLayout();
}

bool WindowFrameControl::takesBandPress(QObject* watched, QMouseEvent* event)
{
    // The application filter also sees objects that are not widgets, so the type test must precede
    // the cast. Comparing window() leaves out dialogs and other top-level windows.
    if (!watched->isWidgetType() || static_cast<QWidget*>(watched)->window() != m_window)
        return false;
    // The band test comes last because it overwrites m_edge; presses ruled out earlier leave the
    // edge as it was.
    if (event->button() != Qt::LeftButton || m_window->isPopupOpen() || !isOnBand(event->globalPos()))
        return false;
    // A double click is swallowed but sets neither flag, so moving the mouse after it resizes
    // nothing.
    if (event->type() == QEvent::MouseButtonPress) {
        m_window->m_popups->closeAll();
        m_pressed = true;
        m_bandPress = true;
        ZEBConfig::instance()->finishActiveEdit();
    }
    return true;
}

bool WindowFrameControl::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    // The window's children reach its edges: a press on a band resizes and is not theirs (a tab
    // along the left edge must not open, the title bar must not drag).
    if ((type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick)
        && takesBandPress(watched, static_cast<QMouseEvent*>(event)))
        return true;
    if (type == QEvent::MouseButtonRelease) {
        // A release taken by a child that had passed the press on still ends the press.
        m_pressed = false;
        // The child never saw the press of a resize, so it gets no release either.
        if (m_bandPress && watched->isWidgetType()) {
            // Cleared at the first widget that gets the release, so one band press swallows one
            // release at most.
            m_bandPress = false;
            return true;
        }
    }
    if (m_window->isMaximized())
        return QObject::eventFilter(watched, event);
    if (event->type() == QEvent::Move) {
        emit m_window->snFrameMove();
    } else if (event->type() == QEvent::MouseMove && m_window->isLoggedInLayout() && !m_window->isPopupOpen()) {
        if (!m_pressed) {
            m_window->setCursor(cursorFor(getMouseLocation(QCursor::pos())));
        } else {
            dragTo(QCursor::pos());
            emit m_window->snResizing();
        }
    }
    return QObject::eventFilter(watched, event);
}
