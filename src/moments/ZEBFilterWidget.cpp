/*
 * Builds one list of rows for cameras, types and modes, and replaces the camera rows whenever
 * ZEBConfig signals a new camera list. Those rows sit between the camera title, which stays at row
 * 0, and the first separator, so their positions are counted from the title. Ticks are passed on
 * as signals for others to act on. Past ten cameras the further rows start hidden, and an extra
 * button row shows or hides them.
 */
#include "ZEBFilterWidget.h"

#include "ZEBCheckBoxCustom.h"
#include "ZEBConfig.h"
#include "ZEBMomentCheckBox.h"
#include "ZEBMomentsUi.h"
#include "ZEBResourcePaths.h"
#include "ZEBTranslator.h"
#include "ZEBWidgetHooks.h"

#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>

namespace {
constexpr int kWidth = 332;
constexpr int kRowHeight = 48;
constexpr int kShownCameras = 10;

QString momentsText(const char* key)
{
    return ZEBTranslator::instance()->translate(ZEBTranslator::Moments, QLatin1String(key));
}

// The row is made without a parent; addRow gives it to the list through setItemWidget.
QWidget* titleRow(const char* key)
{
    auto* row = new QWidget;
    row->setAttribute(Qt::WA_StyledBackground, true);
    row->setStyleSheet(QStringLiteral("background-color: #1a1b1d;"));
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(24, 0, 24, 0);
    auto* label = new QLabel(momentsText(key), row);
    label->setProperty("class", QStringLiteral("titleLbl"));
    label->setAutoFillBackground(true);
    label->setAttribute(Qt::WA_StyledBackground, true);
    layout->addWidget(label);
    return row;
}

QWidget* separator()
{
    auto* line = new QFrame;
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Plain);
    line->setStyleSheet(QStringLiteral("background-color: #1a1b1d;color: #0Dffffff;"));
    return line;
}
} // namespace

ZEBFilterWidget::ZEBFilterWidget(QWidget* parent)
    : ZEBScreenBase(parent)
{
    setFixedWidth(kWidth);
    setAutoFillBackground(true);
    setAttribute(Qt::WA_StyledBackground, true);
    // The sheet's rules, then the panel's own background (a bare declaration after rules would not parse).
    setStyleSheet(loadQss(QStringLiteral("Moments"), QStringLiteral("moments"))
                  + QStringLiteral("\nZEBFilterWidget, QListWidget { background-color: #1a1b1d; }"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 8, 0, 10);
    layout->setSpacing(0);

    m_list = new QListWidget(this);
    ZEBMomentsUi::setUpColumnList(m_list, false);
    m_list->viewport()->installEventFilter(this);
    layout->addWidget(m_list);

    m_imageBox = new ZEBMomentCheckBox(momentsText("lbl_image"));
    m_videoBox = new ZEBMomentCheckBox(momentsText("lbl_video"));
    m_autoBox = new ZEBMomentCheckBox(momentsText("lbl_auto"));
    m_manualBox = new ZEBMomentCheckBox(momentsText("lbl_manual"));

    addRow(titleRow("ttl_camera-list"), kRowHeight);
    addRow(separator(), 17);
    addRow(titleRow("ttl_type"), kRowHeight);
    addRow(m_imageBox, kRowHeight);
    addRow(m_videoBox, kRowHeight);
    addRow(separator(), 17);
    addRow(titleRow("ttl_mode"), kRowHeight);
    addRow(m_autoBox, kRowHeight);
    addRow(m_manualBox, kRowHeight);

    // The four boxes share one signal that does not say which was clicked, so a receiver has to
    // read the boxes themselves.
    for (ZEBMomentCheckBox* box : {m_imageBox, m_videoBox, m_autoBox, m_manualBox})
        connect(box, &ZEBMomentCheckBox::clicked, this, &ZEBFilterWidget::clicked_type);
    // No camera rows are built here; they first appear when this signal arrives or
    // cameraListChange is called directly.
    connect(ZEBConfig::instance(), &ZEBConfig::sn_cameraListChange, this, &ZEBFilterWidget::cameraListChange);
}

// A negative row appends. The item carries its own size hint because the list does not size a row
// from the widget set on it.
QListWidgetItem* ZEBFilterWidget::addRow(QWidget* widget, int height, int row)
{
    auto* item = new QListWidgetItem;
    item->setSizeHint(QSize(kWidth, height));
    if (row < 0)
        m_list->addItem(item);
    else
        m_list->insertItem(row, item);
    // The item must already be in the list, since the widget is attached to its index there.
    m_list->setItemWidget(item, widget);
    return item;
}

void ZEBFilterWidget::resetTypeAndMode()
{
    for (ZEBMomentCheckBox* box : {m_imageBox, m_videoBox, m_autoBox, m_manualBox})
        box->uncheck();
}

void ZEBFilterWidget::removeCameraRows()
{
    // Rows of an earlier list go with their items; a ticked one is the screen's to forget.
    QList<QListWidgetItem*> items = m_cameraItems;
    if (m_viewAllItem)
        items << m_viewAllItem;
    for (QListWidgetItem* item : items) {
        // The widget is fetched first because it can no longer be looked up once its item is taken
        // out.
        QWidget* widget = m_list->itemWidget(item);
        // takeItem gives up the list's ownership, so the item has to be deleted here.
        delete m_list->takeItem(m_list->row(item));
        // Deferred deletion keeps the row alive until control returns to the event loop, in case
        // one of its own signals led here.
        if (widget)
            widget->deleteLater();
    }
    m_cameraItems.clear();
    m_cameraRows.clear();
    m_viewAllItem = nullptr;
    m_viewAll = nullptr;
    // A new list starts collapsed, matching the hidden state cameraListChange gives its rows.
    m_expanded = false;
}

void ZEBFilterWidget::cameraListChange(QList<ZEBResCamera> cameras)
{
    // The old rows must go first: the insert positions below assume that nothing stands between
    // the title and the separator.
    removeCameraRows();
    m_cameras = cameras;
    for (int i = 0; i < cameras.size(); ++i) {
        auto* row = new ZEBCheckBoxCustom(cameras.at(i), QString());
        // Camera 0 goes to row 1, just under the title, and each later one pushes the separator
        // down.
        QListWidgetItem* item = addRow(row, kRowHeight, i + 1);
        // camClicked has no argument, so the lambda adds the row that sent it.
        connect(row, &ZEBCheckBoxCustom::camClicked, this, [this, row] { emit clicked(row); });
        m_cameraRows.append(row);
        m_cameraItems.append(item);
        // With 12 cameras, items 10 and 11 start hidden. An item can be hidden only once it
        // belongs to a list, so this follows addRow.
        item->setHidden(i >= kShownCameras);
    }
    if (cameras.size() > kShownCameras) {
        auto* row = new QWidget;
        auto* layout = new QHBoxLayout(row);
        layout->setContentsMargins(24, 0, 0, 0);
        m_viewAll = new QPushButton(momentsText("btn_view-all"), row);
        m_viewAll->setFlat(true);
        m_viewAll->setProperty("class", QStringLiteral("cameraCollapse"));
        m_viewAll->setAttribute(Qt::WA_StyledBackground, true);
        m_viewAll->setFocusPolicy(Qt::NoFocus);
        layout->addWidget(m_viewAll);
        layout->addStretch();
        // With 12 cameras in rows 1 to 12, the button lands in row 13, right above the separator.
        m_viewAllItem = addRow(row, kRowHeight, cameras.size() + 1);
        connect(m_viewAll, &QPushButton::clicked, this, &ZEBFilterWidget::colapseCameraList);
    }
}

void ZEBFilterWidget::colapseCameraList()
{
    m_expanded = !m_expanded;
    if (m_cameraItems.size() <= kShownCameras || !m_viewAll)
        return;
    // The first ten rows stay visible in both states, so the loop begins after them.
    for (int i = kShownCameras; i < m_cameraItems.size(); ++i)
        m_cameraItems.at(i)->setHidden(!m_expanded);
    // The label names what the next click will do, not the present state.
    m_viewAll->setText(momentsText(m_expanded ? "btn_collapse" : "btn_view-all"));
}

bool ZEBFilterWidget::eventFilter(QObject* watched, QEvent* event)
{
    // Only presses on the viewport close the popups; the event itself goes on to the list.
    if (watched == m_list->viewport() && event->type() == QEvent::MouseButtonPress)
        ZEBWidgetHooks::closeTitlePopups();
    return ZEBScreenBase::eventFilter(watched, event);
}
