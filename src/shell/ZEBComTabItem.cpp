/*
 * Drives a tab's look and its clicks from one stored state. The constructor builds the icon, text
 * and side bar, then calls setState() and initConnections(). Pointer signals of the base class
 * lead to setState(), which picks the icon, shows or hides the bar and flips the style sheet
 * properties. An accepted click ends in clicked(true), activate() in clicked(false), and both
 * select the tab before the signal goes out. Unselecting it again is left to the owner.
 */
#include "ZEBComTabItem.h"

#include "ZEBConfig.h"
#include "ZEBInputText.h"
#include "ZEBResourcePaths.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QStyle>
#include <QVBoxLayout>

// Both icon paths are fixed here and setState() only chooses between them: "IMG_Home" gives the
// names IMG_HomeOn and IMG_HomeOff.
ZEBComTabItem::ZEBComTabItem(const QString& iconName, const QString& text, int initialState, QWidget* parent)
    : ZEBComponentBase(parent)
    , m_iconOn(resourceImagePath(QStringLiteral("Home"), iconName + QStringLiteral("On"), 3))
    , m_iconOff(resourceImagePath(QStringLiteral("Home"), iconName + QStringLiteral("Off"), 3))
{
    setObjectName(QStringLiteral("root"));
    m_layout = new QHBoxLayout(this);
    m_layout->setSpacing(0);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_indicator = new QWidget(this);
    m_indicator->setObjectName(QStringLiteral("hr"));
    m_indicator->setFixedWidth(2);
    m_indicator->hide();
    m_content = new QWidget(this);
    m_contentLayout = new QVBoxLayout(m_content);
    m_contentLayout->setSpacing(0);
    m_contentLayout->setContentsMargins(0, 0, 0, 0);
    m_iconLabel = new QLabel(m_content);
    m_iconLabel->setAlignment(Qt::AlignCenter);
    m_textLabel = new QLabel(text, m_content);
    m_textLabel->setObjectName(QStringLiteral("text"));
    m_textLabel->setAlignment(Qt::AlignCenter);
    m_contentLayout->addStretch();
    m_contentLayout->addWidget(m_iconLabel);
    m_contentLayout->addSpacing(10);
    m_contentLayout->addWidget(m_textLabel);
    m_contentLayout->addStretch();
    m_layout->addWidget(m_indicator);
    m_layout->addWidget(m_content);
    setStyleSheet(qssHome(QStringLiteral("ZEBComTabItem")));
    setState(initialState);
    initConnections();
}

QSize ZEBComTabItem::sizeHint() const
{
    return QSize(160, 160);
}

// Qt does not re-evaluate a style sheet's property selectors when a dynamic property changes;
// unpolishing and polishing again makes the new value visible.
void ZEBComTabItem::repolish(QWidget* widget, const char* property, bool value)
{
    widget->setProperty(property, value);
    widget->style()->unpolish(widget);
    widget->style()->polish(widget);
}

void ZEBComTabItem::setState(int state)
{
    // Both flags are cleared first, so hover and selected are not left set together: going from
    // Hover to Selected drops hover before selected is set.
    for (QWidget* w : {static_cast<QWidget*>(this), static_cast<QWidget*>(m_textLabel)}) {
        repolish(w, "hover", false);
        repolish(w, "selected", false);
    }
    m_state = state;
    m_iconLabel->setAlignment(Qt::AlignCenter);
    m_textLabel->setAlignment(Qt::AlignCenter);
    switch (state) {
    case Normal:
        m_pixmap = QPixmap(m_iconOff);
        m_indicator->hide();
        break;
    case Hover:
        m_pixmap = QPixmap(m_iconOn);
        m_indicator->hide();
        repolish(this, "hover", true);
        repolish(m_textLabel, "hover", true);
        break;
    case Selected:
        m_pixmap = QPixmap(m_iconOn);
        m_indicator->show();
        repolish(this, "selected", true);
        repolish(m_textLabel, "selected", true);
        break;
    default:
        return;
    }
    m_iconLabel->setPixmap(m_pixmap);
}

void ZEBComTabItem::initConnections()
{
    // Hover and leave skip a selected tab, or moving the pointer away would set it back to Normal
    // while its screen is still shown.
    connect(this, &ZEBComponentBase::hovered, this, [this]() {
        if (m_state != Selected)
            setState(Hover);
    });
    connect(this, &ZEBComponentBase::leave, this, [this]() {
        if (m_state != Selected)
            setState(Normal);
    });
    connect(this, qOverload<>(&ZEBComponentBase::clicked), this, [this]() {
        // A tab click during an inline name edit is ignored: the edit goes on.
        if (ZEBConfig::instance()->activeInput()) {
            if (m_state != Selected)
                setState(Normal);
            return;
        }
        // Selected before the signal, so a receiver that refuses the change can set Normal and
        // have the last word.
        setState(Selected);
        emit clicked(true);
    });
}

void ZEBComTabItem::activate()
{
    if (ZEBInputText* input = ZEBConfig::instance()->activeInput()) {
        if (m_state != Selected)
            setState(Normal);
        emit input->finish();
    }
    setState(Selected);
    emit clicked(false);
}
