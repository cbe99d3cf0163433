/*
 * Shows a pixmap in a label that fills the whole component and turns mouse presses into clicks,
 * which the widget underneath also receives unless passing them on is switched off.
 */
#include "ZEBComImage.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>

ZEBComImage::ZEBComImage(const QString& imagePath, QWidget* parent)
    : ZEBComponentBase(parent)
    , m_imagePath(imagePath)
{
    // The label must exist before initSizePolicy() runs, because that method sets an attribute on
    // it.
    initLayout();
    initSizePolicy();
}

void ZEBComImage::initLayout()
{
    m_layout = new QHBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
    m_label = new QLabel(this);
    m_label->setScaledContents(true);
    m_label->setPixmap(QPixmap(m_imagePath));
    m_layout->addWidget(m_label);
}

void ZEBComImage::initSizePolicy()
{
    setAttribute(Qt::WA_TranslucentBackground);
    m_label->setAttribute(Qt::WA_TranslucentBackground);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void ZEBComImage::mousePressEvent(QMouseEvent* event)
{
    // The base handler leaves the event ignored, so accept() has to come after it to keep the
    // press from the parent.
    ZEBComponentBase::mousePressEvent(event);
    if (!m_passesPresses)
        event->accept();
    emit clicked();
}

void ZEBComImage::setImageSize(int w, int h)
{
    m_label->setFixedSize(w, h);
}

void ZEBComImage::setImage(const QString& path)
{
    m_imagePath = path;
    m_label->setScaledContents(true);
    m_label->setPixmap(QPixmap(path));
}
