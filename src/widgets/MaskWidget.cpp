/*
 * Keeps one dark cover on the attached widget and shows or hides it together with the widgets
 * whose object names are listed. A filter on the whole application sees their events.
 */
#include "MaskWidget.h"

#include <QApplication>
#include <QEvent>
#include <QPointer>

MaskWidget* MaskWidget::instance()
{
    // The mask dies with the widget it is a child of; the pointer then turns null and the next
    // call makes a new one.
    static QPointer<MaskWidget> mask;
    if (!mask)
        mask = new MaskWidget;
    return mask;
}

MaskWidget::MaskWidget()
    : QDialog(nullptr)
{
    setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus);
    setStyleSheet(QStringLiteral("background-color: #99000000;"));
    hide();
    qApp->installEventFilter(this);
}

void MaskWidget::attachTo(QWidget* target)
{
    if (!target)
        return;
    setFixedSize(target->size());
    // Without the window flag the mask is a child, so (0, 0) is the target's corner. setParent()
    // hides a widget, hence only for a new target.
    if (parentWidget() != target)
        setParent(target, windowFlags() & ~Qt::Window);
    move(0, 0);
}

void MaskWidget::setNames(const QStringList& names)
{
    if (m_names != names)
        m_names = names;
}

bool MaskWidget::eventFilter(QObject* watched, QEvent* event)
{
    // The window resizes its frame through its layout after its own resize event, where it
    // re-attaches the mask with the frame's old size: follow the frame itself as well.
    if (event->type() == QEvent::Resize && watched == parentWidget()) {
        setFixedSize(parentWidget()->size());
        return false;
    }
    if (event->type() != QEvent::Show && event->type() != QEvent::Hide)
        return false;
    // show() and hide() below send such events to the mask itself.
    if (watched == this || !m_names.contains(watched->objectName()))
        return false;
    if (event->type() == QEvent::Hide) {
        hide();
    } else {
        show();
        if (auto* w = qobject_cast<QWidget*>(watched)) {
            w->activateWindow();
            w->setFocus(Qt::ActiveWindowFocusReason);
            // stackUnder() works among siblings only.
            if (w->parentWidget() == parentWidget())
                stackUnder(w);
            else
                raise();
        }
    }
    return false;
}
