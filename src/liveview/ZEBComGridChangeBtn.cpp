/*
 * Builds a fixed 32 by 32 icon button whose press opens a menu of grid sizes. A chosen row closes
 * the menu and is reported through snSelectedGrid; the stored size stays as it was until the owner
 * calls setGrid(). Row marks are worked out from that stored size at each opening.
 */
#include "ZEBComGridChangeBtn.h"

#include "CustomAction.h"
#include "ZEBComMenu.h"
#include "ZEBConfig.h"
#include "ZEBResourcePaths.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QWidgetAction>

ZEBComGridChangeBtn::ZEBComGridChangeBtn(const int& grid, QWidget* parent)
    : QWidget(parent)
    , m_grid(grid)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_icon = new QLabel(this);
    m_icon->setScaledContents(true);
    m_icon->setAlignment(Qt::AlignCenter);
    m_icon->setFixedSize(32, 32);
    m_iconPath = imageHome(QStringLiteral("IMG_GridBtn"));
    m_icon->setPixmap(QPixmap(m_iconPath));
    layout->addWidget(m_icon);

    m_menu = new ZEBComMenu(this);
    m_menu->setLayoutDirection(Qt::LeftToRight);
    for (int size : {1, 4, 16}) {
        auto* row = new CustomAction(size, m_menu);
        auto* action = new QWidgetAction(m_menu);
        action->setDefaultWidget(row);
        m_menu->addAction(action);
        m_rows << row;
        connect(row, &CustomAction::snSelect, this, [this, size]() {
            m_menu->hide();
            emit snSelectedGrid(size);
        });
    }
}

void ZEBComGridChangeBtn::setGridDisabled()
{
    // A disabled widget gets no mouse presses from Qt, so this alone keeps the menu from opening.
    setEnabled(false);
    m_iconPath = imageHome(QStringLiteral("IMG_GridBtn_Dis"));
    m_icon->setPixmap(QPixmap(m_iconPath));
}

void ZEBComGridChangeBtn::mousePressEvent(QMouseEvent* event)
{
    // A name being edited keeps the focus: the menu would steal it.
    if (!ZEBConfig::instance()->activeInput()) {
        for (CustomAction* row : m_rows)
            row->setState(row->grid() == m_grid ? CustomAction::Current : CustomAction::Normal);
        // Opens just below the icon: with its width of 32, the menu's left edge lands at 16 - 125
        // = -109, left of the icon.
        m_menu->popup(m_icon->mapToGlobal(QPoint(m_icon->width() / 2 - 125, m_icon->height())));
    }
    QWidget::mousePressEvent(event);
}
