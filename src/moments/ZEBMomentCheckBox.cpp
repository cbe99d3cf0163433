#include "ZEBMomentCheckBox.h"

#include <QMouseEvent>

ZEBMomentCheckBox::ZEBMomentCheckBox(const QString& text, QWidget* parent)
    : QWidget(parent)
    , m_text(text)
{
    setFixedHeight(48);
}

void ZEBMomentCheckBox::uncheck()
{
    m_checked = false;
}

void ZEBMomentCheckBox::mousePressEvent(QMouseEvent* event)
{
    m_checked = !m_checked;
    emit clicked(m_checked);
    event->accept();
}
