/*
 * Turns a widget's hide and show events into snHide and snShown, swallowing the first hide event,
 * and makes the latest container reachable through instance().
 */
#include "ZEBSingleLive.h"

#include <QHideEvent>
#include <QShowEvent>

namespace {
// The guarded pointer becomes null by itself when the container is destroyed.
QPointer<ZEBSingleLive>& current()
{
    static QPointer<ZEBSingleLive> container;
    return container;
}
} // namespace

ZEBSingleLive::ZEBSingleLive(QWidget* parent)
    : QWidget(parent)
{
    current() = this;
    hide();
}

QPointer<ZEBSingleLive> ZEBSingleLive::instance()
{
    return current();
}

void ZEBSingleLive::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    if (m_firstHide) {
        m_firstHide = false;
        return;
    }
    if (!event->spontaneous() || isMinimized())
        emit snHide();
}

void ZEBSingleLive::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (!event->spontaneous() || isMaximized())
        emit snShown();
}
