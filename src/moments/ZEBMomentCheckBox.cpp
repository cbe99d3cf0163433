/*
 * Draws the filter panel's rows and turns mouse events into their state. The look object builds
 * the labels once and then restyles them from two flags, ticked and hovered, which the row keeps.
 * A press flips the tick, tells the subclass through toggled() and redraws; enter and leave change
 * only the hovered flag.
 */
#include "ZEBMomentCheckBox.h"

#include "ZEBResourcePaths.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>

void ZEBFilterRowLook::build(QWidget* row)
{
    row->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    row->setAutoFillBackground(true);
    row->setFixedHeight(48);
    row->setAttribute(Qt::WA_StyledBackground, true);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(24, 12, 16, 12);
    layout->setSpacing(0);
    m_icon = new QLabel(row);
    m_icon->setFixedSize(24, 24);
    m_icon->setScaledContents(true);
    m_icon->setAutoFillBackground(true);
    m_icon->setAttribute(Qt::WA_StyledBackground, true);
    m_text = new QLabel(row);
    // Camera names from the service among them: shown as written, never as markup.
    m_text->setTextFormat(Qt::PlainText);
    layout->addWidget(m_icon);
    layout->addSpacing(8);
    layout->addWidget(m_text);
    layout->addStretch();
}

// build() must have run first: both labels are null until then.
void ZEBFilterRowLook::apply(QWidget* row, bool checked, bool hovered)
{
    row->setStyleSheet(QStringLiteral("background-color: %1;").arg(hovered ? "#1f2022" : "#1a1b1d"));
    m_text->setStyleSheet(QStringLiteral("font-size: 16px;font-weight: normal;font-style: normal;color: %1")
                              .arg(hovered ? "#CCffffff" : "#80ffffff"));
    if (hovered)
        m_iconName = checked ? QStringLiteral("IMG_FCheck") : QStringLiteral("IMG_UFCheck");
    else
        m_iconName = checked ? QStringLiteral("IMG_Check") : QStringLiteral("IMG_UCheck");
    m_icon->setPixmap(QPixmap(resourceImagePath(QStringLiteral("Moments"), m_iconName, 3)));
}

void ZEBFilterRowLook::setElidedText(const QString& text, int width)
{
    m_text->setText(QFontMetrics(m_text->font()).elidedText(text, Qt::ElideRight, width));
}

ZEBFilterRow::ZEBFilterRow(const QString& text, int width, QWidget* parent)
    : QWidget(parent)
{
    m_look.build(this);
    m_look.setElidedText(text, width);
    updateLook(false);
}

void ZEBFilterRow::updateLook(bool hovered)
{
    m_hovered = hovered;
    m_look.apply(this, m_checked, hovered);
}

void ZEBFilterRow::uncheck()
{
    m_checked = false;
    updateLook(false);
}

void ZEBFilterRow::mousePressEvent(QMouseEvent* event)
{
    m_checked = !m_checked;
    // m_checked already holds the new value, so a handler asking isChecked() gets the state after
    // the press. The redraw reads both flags only once toggled() has returned, so an uncheck()
    // made by a handler is kept.
    toggled();
    updateLook(m_hovered);
    // The base handler is not called and the press is accepted, so it does not travel on to the
    // parent widget.
    event->accept();
}

void ZEBFilterRow::enterEvent(QEvent*)
{
    updateLook(true);
}

void ZEBFilterRow::leaveEvent(QEvent*)
{
    updateLook(false);
}

ZEBMomentCheckBox::ZEBMomentCheckBox(const QString& text, QWidget* parent)
    : ZEBFilterRow(text, 175, parent)
{
}
