/*
 * Paints one camera row and turns mouse input on it into looks, drags and a double-click signal.
 * The looks come from applyState, which the row's own event filter, the item manager's signals and
 * the end of a drag call. Only normal and disabled are stored in m_state; a disabled row ignores
 * hover, press, double click and drag until it is set back to normal. The press position kept by
 * the filter is what mouseMoveEvent measures a drag from.
 */
#include "ZEBComCamItem.h"

#include "IZEBCamGrid.h"
#include "ZEBCamItemManager.h"
#include "ZEBCamToolTip.h"
#include "ZEBCameraDrag.h"
#include "ZEBComImage.h"
#include "ZEBConfig.h"
#include "ZEBResourcePaths.h"

#include <QApplication>
#include <QDrag>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>

ZEBComCamItem::ZEBComCamItem(const ZEBResCamera& camera, QWidget* parent)
    : QWidget(parent)
    , m_camera(camera)
    , m_dragPixmap(imageHome(QStringLiteral("IMG_Drag")))
    , m_toolTip(new ZEBCamToolTip)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    setMinimumHeight(48);
    setAttribute(Qt::WA_StyledBackground);
    setAutoFillBackground(true);
    setAttribute(Qt::WA_Hover);
    installEventFilter(this);

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addSpacing(50);
    m_icon = new ZEBComImage(imageHome(QStringLiteral("IMG_CameraSmall")), this);
    layout->addWidget(m_icon);
    layout->addSpacing(8);
    // Camera names come from the service: never read as rich text.
    m_nameLabel = new QLabel(QStringLiteral("#%1").arg(camera.name), this);
    m_nameLabel->setTextFormat(Qt::PlainText);
    layout->addWidget(m_nameLabel);
    layout->addStretch();

    ZEBCamItemManager* manager = ZEBCamItemManager::instance();
    connect(manager, &ZEBCamItemManager::snNormal, this, &ZEBComCamItem::slNormal);
    connect(manager, &ZEBCamItemManager::snDisable, this, &ZEBComCamItem::slDisable);
    // Has to come after the icon and the label exist, since applyState uses both without a check.
    applyState(Normal);
}

// Defined here, where ZEBCamToolTip is a complete type: the header only declares that class, and
// the unique_ptr needs the full type to delete it.
ZEBComCamItem::~ZEBComCamItem() = default;

void ZEBComCamItem::applyState(int state)
{
    m_toolTip->hide();
    QString background;
    QString colour;
    QString icon = QStringLiteral("IMG_CameraSmall");
    switch (state) {
    case Normal: background = QStringLiteral("#1a1b1d"); colour = QStringLiteral("#80ffffff"); break;
    case Hovered: background = QStringLiteral("#1f2022"); colour = QStringLiteral("#CCffffff"); break;
    case Pressed: background = QStringLiteral("#282a2f"); colour = QStringLiteral("#CCffffff"); break;
    case Disabled:
        background = QStringLiteral("#1a1b1d");
        colour = QStringLiteral("#323234");
        icon = QStringLiteral("IMG_CameraSmallOff");
        break;
    default: return;
    }
    // Hover and press leave m_state alone, so isDisabledRow keeps its answer while the look
    // changes. A state without a case above, such as Dragging, has already returned with just the
    // tip hidden.
    if (state == Normal || state == Disabled)
        m_state = state;
    setStyleSheet(QStringLiteral("background-color: %1;").arg(background));
    m_nameLabel->setStyleSheet(
        QStringLiteral("font-size: 16px;font-weight: normal;font-style: normal;color: %1").arg(colour));
    m_icon->setImage(imageHome(icon));
    if (state == Hovered) {
        const QPoint topLeft = mapToGlobal(QPoint(0, 0));
        const int tipHeight = m_toolTip->sizeHint().height();
        // Ten pixels right of the row and centred on its height: a row at (0, 200) sized 240 by 48
        // with a tip 30 high puts the tip at (250, 209).
        m_toolTip->move(topLeft.x() + width() + 10, topLeft.y() + (height() - tipHeight) / 2);
        m_toolTip->show();
    }
}

void ZEBComCamItem::slNormal(QString serial)
{
    // The manager's signal reaches the rows of all cameras, so each one picks out its own serial.
    if (serial == m_camera.serial)
        applyState(Normal);
}

void ZEBComCamItem::slDisable(QString serial)
{
    if (serial == m_camera.serial)
        applyState(Disabled);
}

bool ZEBComCamItem::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == this && !isDisabledRow()) {
        switch (event->type()) {
        case QEvent::HoverEnter: applyState(Hovered); break;
        case QEvent::HoverLeave: applyState(Normal); break;
        case QEvent::MouseButtonPress:
            applyState(Pressed);
            m_pressPos = static_cast<QMouseEvent*>(event)->pos();
            break;
        default: break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void ZEBComCamItem::mouseDoubleClickEvent(QMouseEvent* event)
{
    QWidget::mouseDoubleClickEvent(event);
    if (isDisabledRow())
        return;
    // Only a grid on screen takes the camera; the empty mode has none.
    QWidget* view = ZEBConfig::instance()->currentView();
    if (view && dynamic_cast<IZEBCamGrid*>(view) && view->isVisible())
        emit snDoubleClicked(m_camera.serial);
}

void ZEBComCamItem::mouseMoveEvent(QMouseEvent* event)
{
    QWidget::mouseMoveEvent(event);
    if (isDisabledRow() || !(event->buttons() & Qt::LeftButton) || m_drag)
        return;
    // The distance is the sum of both axes: from (10, 10) to (14, 17) it is 11, enough for a start
    // distance of 10 although neither axis alone is.
    if ((event->pos() - m_pressPos).manhattanLength() < QApplication::startDragDistance())
        return;
    startDrag();
}

void ZEBComCamItem::startDrag()
{
    QPointer<ZEBComCamItem> self(this);
    // Without hover events the filter cannot restyle the row or bring up the tip while the drag is
    // under way.
    setAttribute(Qt::WA_Hover, false);
    // m_drag goes in by address so that, before this call returns, mouseMoveEvent can refuse a
    // second drag and cancelDrag can find the running one.
    const Qt::DropAction action = ZEBCameraDrag::run(this, QString::fromLatin1(ZEBCameraDrag::kItemFormat),
                                                     ZEBCameraDrag::encodeItem(m_camera.serial), &m_drag);
    // The row may have been removed while the drag ran.
    if (!self)
        return;
    if (action != Qt::MoveAction && action != Qt::IgnoreAction && !isDisabledRow())
        applyState(Normal);
    m_drag = nullptr;
    setAttribute(Qt::WA_Hover, true);
}

void ZEBComCamItem::cancelDrag()
{
    if (m_drag)
        QDrag::cancel();
}
