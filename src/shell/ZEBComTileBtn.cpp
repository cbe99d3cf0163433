/*
 * Shows a fixed-size text tile whose background and text colours follow one selected flag. A press
 * selects the tile and then emits snClicked(); no press unselects it, so the owner has to call
 * setSelected(false).
 */
#include "ZEBComTileBtn.h"

#include <QHBoxLayout>
#include <QLabel>

ZEBComTileBtn::ZEBComTileBtn(const QString& text, QWidget* parent)
    : QWidget(parent)
{
    setFixedSize(166, 48);
    setAttribute(Qt::WA_StyledBackground);
    m_layout = new QHBoxLayout(this);
    m_layout->setAlignment(Qt::AlignHCenter);
    m_layout->setSpacing(0);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_label = new QLabel(text, this);
    m_label->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    m_label->setAlignment(Qt::AlignCenter);
    m_layout->addWidget(m_label);
    setSelected(false);
}

// Emits nothing, so an owner can call it from its snClicked() handler without starting a loop.
void ZEBComTileBtn::setSelected(bool selected)
{
    m_selected = selected;
    setStyleSheet(QStringLiteral("padding: 13px 0 13px;background-color: %1;")
                      .arg(selected ? QStringLiteral("#1a1b1d") : QStringLiteral("#111113")));
    m_label->setStyleSheet(QStringLiteral("font-size: 16px;font-weight: normal;font-style: normal;line-height: 1.38;"
                                          "text-align: center;color: %1;")
                               .arg(selected ? QStringLiteral("#ccffffff") : QStringLiteral("#80ffffff")));
}

// The button is not checked, so any mouse button selects, and a tile already selected emits again.
void ZEBComTileBtn::mousePressEvent(QMouseEvent* event)
{
    QWidget::mousePressEvent(event);
    // Set before the signal, so isSelected() is already true in the receiver.
    setSelected(true);
    emit snClicked();
}
