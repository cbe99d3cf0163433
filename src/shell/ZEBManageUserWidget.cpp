/*
 * Shows one menu row and turns a left press into clickNotification with the item number given at
 * construction. Hovering swaps the whole style sheet between two strings prepared in the
 * constructor.
 */
#include "ZEBManageUserWidget.h"

#include "ZEBResourcePaths.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>

ZEBManageUserWidget::ZEBManageUserWidget(const QString& text, int item, QWidget* parent)
    : QWidget(parent)
    , m_text(text)
    , m_item(item)
    , m_normalStyle(QStringLiteral(
          "padding: 10px 10px 10px 16px;background-color: #25272c;font-size: 14px;font-weight: normal;"
          "font-style: normal;line-height: 1.43;text-align: left;color: #80ffffff;"))
    , m_hoverStyle(QStringLiteral(
          "padding: 10px 0px 10px 16px;background-color: #43444a;font-size: 14px;font-weight: normal;"
          "font-style: normal;line-height: 1.43;text-align: left;color:  #CCffffff;"))
{
    // The account menu's fixed height counts on rows of 40, and its width is the same 258.
    setFixedSize(258, 40);
    m_layout = new QHBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_label = new QLabel(text, this);
    // Keeps a translated text that looks like markup from being rendered as rich text.
    m_label->setTextFormat(Qt::PlainText);
    m_layout->addWidget(m_label);
    addWidgetClass(this, QStringLiteral("ManageUserWidget"));
    // The sheet has no selector, so it reaches the child label as well.
    setStyleSheet(m_normalStyle);
}

void ZEBManageUserWidget::setText(const QString& text)
{
    m_text = text;
    m_label->setText(text);
}

void ZEBManageUserWidget::enterEvent(QEvent* event)
{
    setStyleSheet(m_hoverStyle);
    QWidget::enterEvent(event);
}

void ZEBManageUserWidget::leaveEvent(QEvent* event)
{
    setStyleSheet(m_normalStyle);
    QWidget::leaveEvent(event);
}

void ZEBManageUserWidget::mousePressEvent(QMouseEvent* event)
{
    // Reported on press, without waiting for the release.
    if (event->button() == Qt::LeftButton)
        emit clickNotification(m_item);
    QWidget::mousePressEvent(event);
}
