#include "WindowDragger.h"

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
    m_pressed = event->button() == Qt::LeftButton;
    m_pressOffset = event->globalPos() - window()->frameGeometry().topLeft();
    emit clicked(event);
}

void WindowDragger::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_pressed || window()->isMaximized() || window()->isFullScreen())
        return;
    window()->move(event->globalPos() - m_pressOffset);
    emit snEMove();
}

void WindowDragger::mouseReleaseEvent(QMouseEvent*)
{
    m_pressed = false;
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
