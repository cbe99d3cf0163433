/*
 * Lays out a name and a check mark in a row of fixed size and reports a left click by the row's
 * index. The row does not mark itself: the dialog answers the click and calls setChecked() on its
 * rows. The labels and both looks come from static helpers of ZEBCompanyWidget, so a change there
 * also alters these rows.
 */
#include "ZEBPlaceWidget.h"

#include "ZEBCompanyWidget.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>

ZEBPlaceWidget::ZEBPlaceWidget(const QString& name, int index, bool checked, QWidget* parent)
    : QWidget(parent)
    , m_name(name)
    , m_indexPlaceInList(index)
    , m_checked(checked)
{
    m_nameLabel = ZEBCompanyWidget::makeNameLabel(name, kNameWidth, this);
    m_checkLabel = ZEBCompanyWidget::makeCheckLabel(checked, this);
    // Checked or not, a new row starts in the normal look.
    setStyleSheet(ZEBCompanyWidget::normalStyle());
    // The name takes 222 of the 268 pixels, which leaves 46 for the check mark.
    setFixedSize(268, 40);
    m_layout = new QHBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
    m_layout->addWidget(m_nameLabel);
    m_layout->addWidget(m_checkLabel);
}

void ZEBPlaceWidget::setChecked(bool checked)
{
    m_checked = checked;
    ZEBCompanyWidget::showCheckMark(m_checkLabel, checked);
    setStyleSheet(checked ? ZEBCompanyWidget::highlightedStyle() : ZEBCompanyWidget::normalStyle());
}

void ZEBPlaceWidget::enterEvent(QEvent* event)
{
    QWidget::enterEvent(event);
    // Hovering changes only the style sheet; m_checked and the check mark stay as they are.
    setStyleSheet(ZEBCompanyWidget::highlightedStyle());
}

void ZEBPlaceWidget::leaveEvent(QEvent* event)
{
    QWidget::leaveEvent(event);
    setStyleSheet(ZEBCompanyWidget::normalStyle());
}

void ZEBPlaceWidget::mousePressEvent(QMouseEvent* event)
{
    // Reacts to the press, not the release, and ignores the other buttons.
    if (event->button() == Qt::LeftButton)
        emit clickZEBPlaceWidget(m_indexPlaceInList);
}
