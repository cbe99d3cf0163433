/*
 * Shows one menu entry and reports clicks on it. The lasting choice is kept in m_selected, while
 * the mouse changes only the style, so leaving the entry can restore the look that belongs to the
 * choice. The entry does not select itself: it emits a signal, and the owner answers with
 * setSelected().
 */
#include "ZEBSettingWidget.h"

#include "ZEBResourcePaths.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>

// The two styles differ only in background and text colour. Keep padding and font equal, or the
// text would shift when the mouse passes over.
const QString ZEBSettingWidget::kSelectedStyle = QStringLiteral(
    "padding: 5px 0px 5px 16px;background-color: #282a2f;font-size: 16px;font-weight: normal;font-style: normal;"
    "line-height: 1.43;text-align: left;color:  #CCffffff;");
const QString ZEBSettingWidget::kNormalStyle = QStringLiteral(
    "padding: 5px 0px 5px 16px;background-color: #1a1b1d;font-size: 16px;font-weight: normal;font-style: normal;"
    "line-height: 1.43;text-align: left;color: #80ffffff;");

ZEBSettingWidget::ZEBSettingWidget(const QString& text, bool selected, QWidget* parent)
    : QWidget(parent)
    , m_text(text)
    , m_selected(selected)
{
    setFixedSize(330, 48);
    setAttribute(Qt::WA_StyledBackground);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(2, 0, 0, 0);
    layout->setSpacing(0);
    m_label = new QLabel(this);
    m_label->setObjectName(QStringLiteral("settingEntryText"));
    m_label->setFixedWidth(314);
    // Only the label gets the shortened text; m_text keeps the full one, so text() and shownText()
    // can differ.
    m_label->setText(m_label->fontMetrics().elidedText(text, Qt::ElideRight, kTextWidth));
    layout->addWidget(m_label);
    auto* arrow = new QLabel(this);
    arrow->setFixedSize(48, 48);
    // The resource carries its pixel ratio: shown as it is, it keeps its 24 px.
    arrow->setPixmap(QPixmap(imageSetting(QStringLiteral("IMG_Next"))));
    arrow->setAlignment(Qt::AlignCenter);
    layout->addWidget(arrow);
    applyStyle(selected);
}

QString ZEBSettingWidget::shownText() const
{
    return m_label->text();
}

QString ZEBSettingWidget::currentStyle() const
{
    return m_label->styleSheet();
}

void ZEBSettingWidget::setSelected(bool selected)
{
    m_selected = selected;
    applyStyle(selected);
}

void ZEBSettingWidget::applyStyle(bool raised)
{
    m_label->setStyleSheet(raised ? kSelectedStyle : kNormalStyle);
}

void ZEBSettingWidget::enterEvent(QEvent* event)
{
    // Leaves m_selected alone, as hovering is no choice.
    applyStyle(true);
    QWidget::enterEvent(event);
}

void ZEBSettingWidget::leaveEvent(QEvent* event)
{
    applyStyle(m_selected);
    QWidget::leaveEvent(event);
}

void ZEBSettingWidget::mousePressEvent(QMouseEvent* event)
{
    QWidget::mousePressEvent(event);
    // An entry that is already selected stays silent, so clicking it does not reload its page.
    if (event->button() == Qt::LeftButton && !m_selected)
        emit clickZEBSettingWidget();
}
