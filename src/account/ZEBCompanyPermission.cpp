/*
 * Builds a fixed row of icon, shortened name and arrow, and turns mouse events into signals.
 * Hovering swaps the background colour and tells the listener; a press reports the row's index.
 * The row keeps no selection state of its own.
 */
#include "ZEBCompanyPermission.h"

#include "ZEBResourcePaths.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>

namespace {
// Scaled contents fit the pixmap into the square, whatever its own size.
QLabel* image(const QString& name, int size, QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setFixedSize(size, size);
    label->setScaledContents(true);
    label->setPixmap(QPixmap(resourceImagePath(QStringLiteral("AccessPermission"), name, 3)));
    return label;
}
} // namespace

ZEBCompanyPermission::ZEBCompanyPermission(const QString& name, int index, QWidget* parent)
    : QWidget(parent)
    , m_name(name)
    , m_index(index)
{
    setAutoFillBackground(true);
    // A QWidget subclass paints its style sheet's background only with this attribute.
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("background-color: #111113"));
    m_icon = image(QStringLiteral("IMG_Company"), 32, this);
    m_nameLabel = new QLabel(this);
    // A name that contains markup is shown literally instead of being rendered as rich text.
    m_nameLabel->setTextFormat(Qt::PlainText);
    m_nameLabel->setFixedWidth(294);
    // Measured with the label's font before its own style sheet applies, as the list was designed.
    m_nameLabel->setText(QFontMetrics(m_nameLabel->font()).elidedText(name, Qt::ElideRight, kNameWidth));
    m_nameLabel->setStyleSheet(QStringLiteral("font-size: 20px;color: #CCffffff;"));
    m_nameLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_arrow = image(QStringLiteral("IMG_Icon"), 20, this);

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addSpacing(16);
    layout->addWidget(m_icon, 0, Qt::AlignVCenter);
    layout->addSpacing(16);
    layout->addWidget(m_nameLabel, 0, Qt::AlignVCenter);
    layout->addSpacing(16);
    layout->addWidget(m_arrow, 0, Qt::AlignVCenter);
    layout->addStretch();
}

// The signal goes out before the new colour is set, so the listener runs while the row still has
// its old look.
void ZEBCompanyPermission::enterEvent(QEvent* event)
{
    QWidget::enterEvent(event);
    emit sn_Hover();
    setStyleSheet(QStringLiteral("background-color: #1f2022"));
}

void ZEBCompanyPermission::leaveEvent(QEvent* event)
{
    QWidget::leaveEvent(event);
    emit sn_leaveHover();
    setStyleSheet(QStringLiteral("background-color: #111113"));
}

// Reacts to any button, on press rather than release. The signal comes last, so nothing of the row
// is used after the listener has run.
void ZEBCompanyPermission::mousePressEvent(QMouseEvent* event)
{
    QWidget::mousePressEvent(event);
    emit sn_clicked(m_index);
}
