/*
 * Shows one of two named pictures in a label, swapping them on enter and leave, and emits
 * clicked() on the press without waiting for the release.
 */
#include "ZEBHoverPicture.h"

#include "ZEBMomentsImage.h"

ZEBHoverPicture::ZEBHoverPicture(const QString& picture, const QString& hoverPicture, int side, QWidget* parent)
    : QLabel(parent)
    , m_picture(picture)
    , m_hoverPicture(hoverPicture)
{
    setFixedSize(side, side);
    // The pixmap is stretched to the square, whatever its own size.
    setScaledContents(true);
    setPixmap(momentsPixmap(m_picture));
}

void ZEBHoverPicture::enterEvent(QEvent* event)
{
    setPixmap(momentsPixmap(m_hoverPicture));
    QLabel::enterEvent(event);
}

void ZEBHoverPicture::leaveEvent(QEvent* event)
{
    setPixmap(momentsPixmap(m_picture));
    QLabel::leaveEvent(event);
}

void ZEBHoverPicture::mousePressEvent(QMouseEvent* event)
{
    emit clicked();
    QLabel::mousePressEvent(event);
}
