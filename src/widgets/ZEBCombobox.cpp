/*
 * Draws a combo box whose look depends on its enabled state, on whether its list is open and on
 * whether an entry is chosen. Opening and closing the list rewrite the box style sheet to swap the
 * arrow image and update the open flag. Painting then takes its text from labelText(), which reads
 * that flag, instead of from the current entry directly.
 */
#include "ZEBCombobox.h"

#include "ZEBResourcePaths.h"
#include "ZEBWidgetHooks.h"

#include <QListView>
#include <QStylePainter>

namespace {
// The hover rule stands after the selected rule, so a selected row under the mouse takes the hover
// colours; otherwise it looks like any other row.
const char kListStyle[] =
    "QListView::item {height:40px;outline: 0;padding-left: 14px;background-color: #25272c;color: #80ffffff;}"
    "QListView::item:selected {outline: 0;background-color: #25272c;color: #80ffffff;}"
    "QListView::item:hover {outline: 0;background-color: #3b3d41;color: #CCffffff;}"
    "QListView {font-size: 14px;border: none;outline: 0;}";

const char kPopupStyle[] = "QFrame {background-color: #25272c;border: none;}";

// %1 is the text colour, %2 the background and %3 the arrow image; boxStyle() fills them in.
const char kBoxStyle[] =
    "QComboBox {font-size: 14px;border: none;border-radius: 3px;padding: 14px 16px 14px 16px;min-width: 6em;"
    "color: %1;background-color: %2;}"
    "QComboBox::drop-down {padding-top: 2px;subcontrol-origin: padding;subcontrol-position: top right;"
    "width: 40px;height: 40px;border-top-right-radius: 3px;border-bottom-right-radius: 3px;}"
    "QComboBox::down-arrow {padding-top: 2px;width: 24px;height: 24px;image: url('%3');}";
}

ZEBCombobox::ZEBCombobox(QWidget* parent)
    : QComboBox(parent)
{
    setFixedSize(456, 48);
    setAttribute(Qt::WA_StyledBackground);
    setAutoFillBackground(true);
    auto* list = new QListView(this);
    list->setStyleSheet(QString::fromLatin1(kListStyle));
    // setView() moves the list into the popup's container, so its parent is that frame only from
    // here on.
    setView(list);
    // The frame around the list (its top and bottom margins) would show the light default palette.
    if (QWidget* popup = list->parentWidget())
        popup->setStyleSheet(QString::fromLatin1(kPopupStyle));
}

QString ZEBCombobox::boxStyle(bool enabled, const QString& arrowImage)
{
    // One arg() call fills all three places at once, so a percent sign in the image path is not
    // taken for a placeholder.
    return QString::fromLatin1(kBoxStyle)
        .arg(enabled ? QStringLiteral("#CCffffff") : QStringLiteral("#464649"),
             enabled ? QStringLiteral("#25272c") : QStringLiteral("#191a1d"), imageCombobox(arrowImage));
}

void ZEBCombobox::setEnabledStyle(bool enabled)
{
    setEnabled(enabled);
    setStyleSheet(enabled ? boxStyle(true, QStringLiteral("IMG_Show"))
                          : boxStyle(false, QStringLiteral("IMG_Show_Disable")));
}

void ZEBCombobox::setPlaceholder(const QString& placeholder)
{
    m_placeholder = placeholder;
}

void ZEBCombobox::showPopup()
{
    // An empty box opens its empty list but keeps the down arrow.
    if (model()->rowCount(rootModelIndex()) > 0)
        setStyleSheet(boxStyle(true, QStringLiteral("IMG_Hide")));
    QComboBox::showPopup();
    // From now on the label shows the placeholder, even when an entry is chosen.
    m_popupOpen = true;
}

void ZEBCombobox::hidePopup()
{
    setStyleSheet(boxStyle(true, QStringLiteral("IMG_Show")));
    QComboBox::hidePopup();
    m_popupOpen = false;
}

void ZEBCombobox::mousePressEvent(QMouseEvent* event)
{
    // Closes the title popups before the base handler gets the press and can open the list.
    ZEBWidgetHooks::closeTitlePopups();
    QComboBox::mousePressEvent(event);
}

QString ZEBCombobox::labelText() const
{
    // With entry 2 chosen, the box shows the placeholder while the list is open and the entry's
    // text once it closes. An editable box without a current entry keeps its typed text.
    if (m_popupOpen || (!isEditable() && currentIndex() < 0))
        return m_placeholder;
    return currentText();
}

void ZEBCombobox::paintEvent(QPaintEvent* event)
{
    QStylePainter painter(this);
    painter.setPen(palette().color(QPalette::Text));
    QStyleOptionComboBox option;
    initStyleOption(&option);
    painter.drawComplexControl(QStyle::CC_ComboBox, option);
    // initStyleOption() has filled in the current entry's text; it is replaced here, before the
    // label is drawn.
    option.currentText = labelText();
    painter.drawControl(QStyle::CE_ComboBoxLabel, option);
}
