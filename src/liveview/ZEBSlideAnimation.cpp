/*
 * Moves a widget sideways with one geometry animation at a time. slideIn and slideOut first stop a
 * running slide, then hand run() a start and an end; m_rest keeps the place the widget belongs, so
 * an interrupted slide and a finished slide-out both leave it there.
 */
#include "ZEBSlideAnimation.h"

#include "ZEBManageTimings.h"

#include <QLayout>
#include <QPropertyAnimation>
#include <QWidget>

ZEBSlideAnimation::ZEBSlideAnimation(QWidget* widget)
    : QObject(widget)
    , m_widget(widget)
{
}

void ZEBSlideAnimation::stop()
{
    if (!m_animation)
        return;
    // stop() does not emit finished: the old slide's end (a hide) never runs.
    m_animation->stop();
    m_animation = nullptr;
    m_widget->setGeometry(m_rest);
}

void ZEBSlideAnimation::slideIn(int offset)
{
    stop();
    m_widget->show();
    // A widget in a layout rests where the layout puts it, which it knows only once shown.
    if (QWidget* parent = m_widget->parentWidget()) {
        if (QLayout* layout = parent->layout())
            layout->activate();
    }
    const QRect rest = m_widget->geometry();
    run(rest.translated(offset, 0), rest, false);
}

void ZEBSlideAnimation::slideOut(int offset)
{
    stop();
    // stop() has put the widget back at rest, so offsets of interrupted slides do not add up.
    const QRect rest = m_widget->geometry();
    run(rest, rest.translated(offset, 0), true);
}

void ZEBSlideAnimation::run(const QRect& from, const QRect& to, bool hideAtEnd)
{
    m_rest = hideAtEnd ? from : to;
    auto* animation = new QPropertyAnimation(m_widget, "geometry", this);
    animation->setDuration(ZEBManageTimings::slideMs());
    animation->setEasingCurve(QEasingCurve::Linear);
    animation->setStartValue(from);
    animation->setEndValue(to);
    connect(animation, &QPropertyAnimation::finished, this, [this, hideAtEnd]() {
        m_animation = nullptr;
        if (!hideAtEnd)
            return;
        m_widget->hide();
        // Moved back only once hidden, so the jump is not seen and the next slideIn starts from
        // the right place.
        m_widget->setGeometry(m_rest);
        emit hiddenAtEnd();
    });
    m_animation = animation;
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}
