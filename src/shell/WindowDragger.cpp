#include "WindowDragger.h"

#include "FramelessWindow.h"
#include "WindowFrameControl.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QStyleOption>

namespace {
QPointer<WindowDragger>& current()
{
    static QPointer<WindowDragger> dragger;
    return dragger;
}
}

WindowDragger::WindowDragger(QWidget* parent)
    : QWidget(parent)
{
    current() = this;
}

WindowDragger* WindowDragger::instance()
{
    return current();
}

void WindowDragger::mousePressEvent(QMouseEvent* event)
{
    FramelessWindow* frame = FramelessWindow::existing();
    // A press passed on by a title-bar widget (company, account) belongs to that widget's own toggle.
    const bool fromChild = childAt(event->pos()) != nullptr;
    if (frame && frame->isPopupOpen() && !fromChild) {
        // The press only closes the pop-ups. A press passed on by a title-bar widget may have left the
        // title bar pressed (its release stays with that widget): no drag goes on from that old press.
        m_pressed = false;
        event->ignore();
        FramelessWindow::closeTitlePopups();
        return;
    }
    event->accept();
    if (frame && frame->frameControl()->isOnBand(event->globalPos()))
        return;
    if (event->button() == Qt::LeftButton && !fromChild)
        emit clicked(event);
    m_pressed = true;
    m_pressPosition = event->globalPos();
    m_windowPosition = window()->pos();
}

void WindowDragger::mouseMoveEvent(QMouseEvent* event)
{
    QWidget* main = window();
    if (!m_pressed || main->isMaximized())
        return;
    const QPoint target = m_windowPosition + (event->globalPos() - m_pressPosition);
    if (target == main->pos())
        return;
    main->move(target);
    emit snEMove();
}

void WindowDragger::mouseReleaseEvent(QMouseEvent*)
{
    m_pressed = false;
    // The press was passed on to the window; so is its end.
    if (FramelessWindow* frame = FramelessWindow::existing())
        frame->frameControl()->setPressed(false);
}

void WindowDragger::mouseDoubleClickEvent(QMouseEvent*)
{
    emit doubleClicked();
}

void WindowDragger::paintEvent(QPaintEvent*)
{
    // Lets the style sheet paint the background of a plain QWidget subclass.
    QStyleOption opt;
    opt.initFrom(this);
    QPainter p(this);
    style()->drawPrimitive(QStyle::PE_Widget, &opt, &p, this);
}
