#include "ZEBQVideoWidget.h"

#include <QCloseEvent>
#include <QKeyEvent>

ZEBQVideoWidget::ZEBQVideoWidget(QWidget* parent)
    : QVideoWidget(parent)
{
    setMouseTracking(true);
}

void ZEBQVideoWidget::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape && isFullScreen()) {
        setFullScreen(false);
        event->accept();
    } else if ((event->key() == Qt::Key_Enter || event->key() == Qt::Key_Return)
               && (event->modifiers() & Qt::AltModifier)) {
        setFullScreen(!isFullScreen());
        event->accept();
    } else {
        QWidget::keyPressEvent(event);
    }
}

void ZEBQVideoWidget::closeEvent(QCloseEvent* event)
{
    event->ignore();
}

void ZEBQVideoWidget::mousePressEvent(QMouseEvent* event)
{
    QWidget::mousePressEvent(event);
}
