/*
 * Builds and paints one camera card and tracks whether it is hovered or selected. The two flags
 * feed stateColor, and applyStyle carries that colour to the child widgets and triggers
 * paintEvent, so a change of either flag has to be followed by applyStyle. The image is made
 * active along with hover or selection. A left press selects the card and emits itemClick; it does
 * not deselect the card chosen before, which is left to the receiver through setSelected.
 */
#include "ZEBCameraIDetail.h"

#include "ZEBCameraImage.h"
#include "ZEBOnOff.h"
#include "ZEBPlainLabel.h"
#include "ZEBWidgetHooks.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

ZEBCameraIDetail::ZEBCameraIDetail(const ZEBResCameraInfo& camera, int index, QWidget* parent)
    : QWidget(parent)
    , m_camera(camera)
    , m_index(index)
{
    setObjectName(QStringLiteral("cameraCard"));
    setFixedSize(kWidth, kHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    setAutoFillBackground(true);

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(24, 28, 32, 32);
    layout->setSpacing(0);
    m_image = new ZEBCameraImage(camera.serial, 250, 140, this);
    layout->addWidget(m_image);
    layout->addSpacing(6);

    auto* column = new QWidget(this);
    // The card's sheet has no selector and so reaches its children; a transparent column lets the
    // painted card show through.
    column->setStyleSheet(QStringLiteral("background-color: rgba(0,0,0,0)"));
    auto* text = new QVBoxLayout(column);
    text->setContentsMargins(16, 0, 16, 0);
    text->setSpacing(0);
    text->addSpacing(22);
    m_badge = new ZEBOnOff(int(camera.status), column);
    text->addWidget(m_badge);
    text->addSpacing(12);
    m_name = new ZEBPlainLabel(QStringLiteral("font-size: 16px;font-weight: 500;color: #CCffffff;"), column);
    m_name->setObjectName(QStringLiteral("cameraName"));
    m_name->setMaximumWidth(267);
    // Cut once to the label's maximum width, with the '#' counted in; a later font change does not
    // cut it again.
    m_name->setText(m_name->fontMetrics().elidedText(QLatin1Char('#') + camera.name, Qt::ElideRight, 267));
    text->addWidget(m_name);
    text->addSpacing(6);
    m_packageName = new ZEBPlainLabel(QStringLiteral("font-size: 14px;color: #7f7f7f"), column);
    m_packageName->setObjectName(QStringLiteral("packageName"));
    m_packageName->setMaximumWidth(280);
    m_packageName->setWordWrap(true);
    m_packageName->setText(camera.packageName);
    text->addWidget(m_packageName);
    m_packageStatus = new ZEBPlainLabel(QStringLiteral("font-size: 14px;color: #7f7f7f;"), column);
    m_packageStatus->setObjectName(QStringLiteral("packageStatus"));
    m_packageStatus->setWordWrap(true);
    m_packageStatus->setText(camera.packageStatus);
    text->addWidget(m_packageStatus);
    text->addStretch();
    layout->addWidget(column);
    applyStyle();
}

QColor ZEBCameraIDetail::stateColor() const
{
    // Selection wins over hover: a selected card keeps its colour while the mouse comes and goes.
    if (m_selected)
        return QColor(QStringLiteral("#33353a"));
    return QColor(m_hovered ? QStringLiteral("#2b2c2f") : QStringLiteral("#202124"));
}

void ZEBCameraIDetail::applyStyle()
{
    setStyleSheet(QStringLiteral("background-color: %1").arg(stateColor().name()));
    update();
}

void ZEBCameraIDetail::setSelected(bool selected)
{
    m_selected = selected;
    m_image->setActive(selected);
    applyStyle();
}

void ZEBCameraIDetail::enterEvent(QEvent* event)
{
    QWidget::enterEvent(event);
    m_hovered = true;
    m_image->setActive(true);
    applyStyle();
}

void ZEBCameraIDetail::leaveEvent(QEvent* event)
{
    QWidget::leaveEvent(event);
    m_hovered = false;
    // A selected card keeps its image active after the mouse has left.
    if (!m_selected)
        m_image->setActive(false);
    applyStyle();
}

void ZEBCameraIDetail::mousePressEvent(QMouseEvent* event)
{
    // Done for every press, also with another button or on a selected card.
    ZEBWidgetHooks::closeTitlePopups();
    if (event->button() != Qt::LeftButton || m_selected)
        return;
    m_selected = true;
    m_image->setActive(true);
    applyStyle();
    // Emitted last, so a slot already finds isSelected() true and the card restyled.
    emit itemClick(m_camera, m_index);
}

void ZEBCameraIDetail::paintEvent(QPaintEvent* event)
{
    Q_UNUSED(event)
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(stateColor());
    painter.drawRoundedRect(rect(), 3, 3);
}
