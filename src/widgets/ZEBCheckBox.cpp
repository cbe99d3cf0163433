/*
 * Holds a checked flag and paints the image that fits the flag and the focus. Mouse release and
 * Return or Enter go through toggle(), which flips the flag and emits clicked(); the handlers ask
 * for the repaint.
 */
#include "ZEBCheckBox.h"

#include "ZEBResourcePaths.h"

#include <QKeyEvent>
#include <QPainter>

ZEBCheckBox::ZEBCheckBox(QWidget* parent)
    : QWidget(parent)
{
    setFixedSize(24, 24);
    setFocusPolicy(Qt::StrongFocus);
    setAutoFillBackground(true);
}

// Emits no clicked(), so code can set the state without setting off the slots meant for the user.
void ZEBCheckBox::setChecked(bool checked)
{
    m_checked = checked;
    update();
}

void ZEBCheckBox::toggle()
{
    // Flipped before the signal, so slots read the new state from isChecked().
    m_checked = !m_checked;
    emit clicked();
}

QString ZEBCheckBox::imagePath() const
{
    if (m_checked)
        return imageUser(hasFocus() ? QStringLiteral("IMG_ToggleChecked") : QStringLiteral("IMG_CheckBoxChecked"));
    return imageUser(hasFocus() ? QStringLiteral("IMG_CheckBoxFocus") : QStringLiteral("IMG_CheckBox"));
}

void ZEBCheckBox::mousePressEvent(QMouseEvent* event)
{
    // Keep the press: it must not reach the parent.
    event->accept();
}

void ZEBCheckBox::focusInEvent(QFocusEvent* event)
{
    emit focused();
    update();
    QWidget::focusInEvent(event);
}

void ZEBCheckBox::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        toggle();
        update();
        return;
    }
    QWidget::keyPressEvent(event);
}

void ZEBCheckBox::mouseReleaseEvent(QMouseEvent* event)
{
    // update() only schedules the paint, which therefore shows the state set by toggle() after it.
    update();
    toggle();
}

void ZEBCheckBox::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Drawing uses a 100 x 100 space: at 24 pixels the scale is 0.24.
    painter.scale(width() / 100.0, height() / 100.0);
    const QString path = imagePath();
    if (!path.isEmpty())
        painter.drawPixmap(QRect(0, 0, 100, 100), QPixmap(path));
}
