/*
 * Draws one row of the grid size menu and turns mouse events into its look and into a choice. The
 * constructor picks the icon pair and the text from the grid number, and setState restyles the row
 * whenever its state changes. Hovering moves a row between Normal and Hovered; a press makes it
 * Current and emits snSelect. The mouse handlers never take a row out of Current, so whoever
 * handles the choice has to call setState(Normal) on the row chosen before.
 */
#include "CustomAction.h"

#include "ZEBResourcePaths.h"

#include <QHBoxLayout>
#include <QLabel>

CustomAction::CustomAction(const int& grid, QWidget* parent)
    : QWidget(parent)
    , m_grid(grid)
{
    const QString count = QString::number(grid);
    m_iconOff = imageHome(QStringLiteral("IMG_Grid%1Off").arg(count));
    m_iconOn = imageHome(QStringLiteral("IMG_Grid%1On").arg(count));
    m_text = QStringLiteral("%1 camera").arg(count);

    // A QWidget subclass draws its style sheet background only with this attribute.
    setAttribute(Qt::WA_StyledBackground);
    setFixedWidth(143);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_icon = new QLabel(this);
    m_icon->setScaledContents(true);
    m_icon->setFixedSize(35, 35);
    m_textLabel = new QLabel(m_text, this);
    m_textLabel->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    layout->addWidget(m_icon);
    layout->addWidget(m_textLabel);
    setState(Normal);
}

void CustomAction::setState(int state)
{
    m_state = state;
    QString background;
    QString colour;
    QString icon;
    // Colours are #AARRGGBB: the white behind the row goes from alpha 00 over 05 to 1a, which is
    // 26/255 or about 10%.
    switch (state) {
    case Normal: background = QStringLiteral("#00ffffff"); colour = QStringLiteral("#7d7d7d"); icon = m_iconOff; break;
    case Hovered: background = QStringLiteral("#05ffffff"); colour = QStringLiteral("#ccffffff"); icon = m_iconOn; break;
    case Current: background = QStringLiteral("#1affffff"); colour = QStringLiteral("#ccffffff"); icon = m_iconOn; break;
    default: return;
    }
    setStyleSheet(QStringLiteral("padding: 8px;background-color: %1;").arg(background));
    m_textLabel->setStyleSheet(
        QStringLiteral("font-size: 14px;font-weight: normal;font-style: normal;color: %1;padding: 0px 8px 0px 0px")
            .arg(colour));
    m_iconPath = icon;
    m_icon->setPixmap(QPixmap(icon));
}

void CustomAction::enterEvent(QEvent* event)
{
    QWidget::enterEvent(event);
    if (m_state != Current)
        setState(Hovered);
}

void CustomAction::leaveEvent(QEvent* event)
{
    QWidget::leaveEvent(event);
    if (m_state != Current)
        setState(Normal);
}

void CustomAction::mousePressEvent(QMouseEvent* event)
{
    Q_UNUSED(event);
    // The current size is not chosen again.
    if (m_state == Current)
        return;
    setState(Current);
    emit snSelect();
}
