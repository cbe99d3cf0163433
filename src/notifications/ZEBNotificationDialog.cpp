/*
 * Loads notifications page by page and shows them in a frameless window shaped as a panel with an
 * arrow. A reply goes through readPage, which keeps the paging data and the wanted notifications;
 * a ZEBRowPacer then hands over one index at a time and ZEBLazyRows appends the row. The first
 * page is built in a hidden list behind a spinner, while later pages grow the visible list.
 * Scrolling drives both the choice of rows with real widgets and the request for the next page.
 * Row index i in m_rows is entry i of m_notifications, and the code relies on the two growing
 * together.
 */
#include "ZEBNotificationDialog.h"

#include "ZEBApiBodies.h"
#include "ZEBApiSession.h"
#include "ZEBApiUrls.h"
#include "ZEBLazyRows.h"
#include "ZEBNotificationGroups.h"
#include "ZEBNotificationWidget.h"
#include "ZEBResourcePaths.h"
#include "ZEBResponseData.h"
#include "ZEBRowPacer.h"
#include "ZEBSpinner.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

namespace {
ZEBNotificationDialog* s_instance = nullptr;
const QString kBoxStyle = QStringLiteral("background-color: #25272c;");
const QColor kPanel(0x25, 0x27, 0x2c);

// The panel under the arrow that points at the bell.
QPainterPath panelShape(const QRect& r, int arrowHeight)
{
    // The arrow is 14 pixels wide, from x 116 to 130, with its tip at 123 on the top edge.
    // Painting and mask both use this path, so they agree.
    QPainterPath path;
    path.addRoundedRect(QRectF(r.x(), r.y() + arrowHeight, r.width(), r.height() - arrowHeight), 3, 3);
    QPainterPath arrow;
    arrow.moveTo(r.x() + 116, r.y() + arrowHeight);
    arrow.lineTo(r.x() + 123, r.y());
    arrow.lineTo(r.x() + 130, r.y() + arrowHeight);
    arrow.closeSubpath();
    return path.united(arrow);
}
} // namespace

ZEBNotificationDialog* ZEBNotificationDialog::getInstance()
{
    if (!s_instance)
        s_instance = new ZEBNotificationDialog;
    return s_instance;
}

void ZEBNotificationDialog::resetInstance()
{
    s_instance = nullptr;
}

ZEBNotificationDialog* ZEBNotificationDialog::existing()
{
    return s_instance;
}

ZEBNotificationDialog::ZEBNotificationDialog()
    : ZEBBellPopup(nullptr)
{
    setObjectName(QStringLiteral("ZEBNotificationDialog"));
    const QString qss = loadQss(QStringLiteral("Notification"), QStringLiteral("Notification"));
    if (!qss.isEmpty())
        setStyleSheet(qss);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* strip = new QWidget(this);
    strip->setFixedSize(kWidth, kArrowHeight);
    strip->setStyleSheet(QStringLiteral("background-color: transparent"));
    layout->addWidget(strip);
    layout->addSpacing(3);
    m_content = new QWidget(this);
    m_content->setObjectName(QStringLiteral("notificationContent"));
    m_contentLayout = new QHBoxLayout(m_content);
    m_contentLayout->setContentsMargins(0, 0, 0, 0);
    m_contentLayout->setSpacing(0);
    m_contentLayout->setAlignment(Qt::AlignCenter);
    layout->addWidget(m_content);
    layout->addSpacing(3);
    setPanelHeight(kEmptyHeight);
}

void ZEBNotificationDialog::attachToWindow(QWidget* owner)
{
    m_owner = owner;
    // Qt::Window keeps this a top-level window although it has a parent; as a child it is deleted
    // together with the owner.
    setParent(owner, Qt::Window | Qt::FramelessWindowHint);
    setAttribute(Qt::WA_TranslucentBackground);
    applySize();
}

void ZEBNotificationDialog::moveTo(int x, int y)
{
    // Remembered as well as applied, because setPanelHeight compares the real position with it.
    m_position = QPoint(x, y);
    move(m_position);
}

// The tall size needs a finished first page: an owner 800 high gives 800 − 63 = 737. While
// loading, with no rows or without an owner, the panel stays at 63, which is also the lower bound.
void ZEBNotificationDialog::applySize()
{
    if (!m_firstLoading && !m_notifications.isEmpty() && m_owner)
        setPanelHeight(qMax(kEmptyHeight, m_owner->height() - kEmptyHeight));
    else
        setPanelHeight(kEmptyHeight);
}

void ZEBNotificationDialog::setPanelHeight(int height)
{
    const QSize size(kWidth, height);
    // A resize tells the window manager where the window is as Qt believes it. Qt can take the
    // place of an opening window while the window manager is still framing it (a frame starts at the
    // screen's corner), so a quick reopening could believe 0,0 and send the pop-up there with the
    // next resize: the place the bell gave goes with the size. In one request: the window manager's
    // answer to a move alone carries the old size, and Qt would lay the rows out and shape the
    // window at that size until the answer to the resize came.
    if (isVisible() && pos() != m_position) {
        // The last setFixedSize left minimum and maximum equal, and setGeometry would be held to
        // that old size, so the limits are lifted first. The setFixedSize below sets them again.
        setMinimumSize(0, 0);
        setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        setGeometry(QRect(m_position, size));
    }
    setFixedSize(size);
}

bool ZEBNotificationDialog::isBuilding() const
{
    return m_pacer && m_pacer->isActive();
}

// A call during a running first load is ignored. The flag set here is cleared by onFirstPageBuilt,
// setupEmptyNoti or showAccessError, so each way a load can end has to pass through one of them.
void ZEBNotificationDialog::loadFirstPage()
{
    if (m_firstLoading)
        return;
    clearRows();
    m_accessError = 0;
    m_contentLayout->addWidget(makeSpinner(kLoadingSize, QStringLiteral("background-color:#25272c")), 0,
                               Qt::AlignCenter);
    setPanelHeight(kEmptyHeight);
    m_firstLoading = true;
    requestPage(1, m_firstRequest, &ZEBNotificationDialog::onFirstPage);
}

// Shared by first and further pages: the slot keeps the request so that it can be dropped later,
// and the handler decides what the reply does.
void ZEBNotificationDialog::requestPage(int page, ZEBLatestRequest& slot,
                                        void (ZEBNotificationDialog::*handler)(const QJsonObject&, int))
{
    ZEBRequest* request =
        slot.replace(ZEBApiSession::instance()->postJson(urlInboxNotificationList(), ZEBApiBodies::notificationList(page)));
    connect(request, &ZEBRequest::sendSignal, this, handler);
}

// Replaces m_page even when no notification passes the type filter, so the result can be empty
// while the page numbers still say that more pages follow. A reply without a record clears
// m_hasPages, which stops paging.
QList<ZEBResNotification> ZEBNotificationDialog::readPage(const QJsonObject& obj)
{
    QList<ZEBResNotification> out;
    ZEBResponseData<ZEBResNotificationList> envelope(obj);
    m_hasPages = envelope.first() != nullptr;
    // The record is copied before deleteRecords, since first() points into the envelope.
    m_page = m_hasPages ? *envelope.first() : ZEBResNotificationList();
    envelope.deleteRecords();
    for (const ZEBResNotification& n : m_page.notifications) {
        if (isNotificationTypeGroup1(n.notificationType))
            out.append(n);
    }
    return out;
}

// A status other than 200 ends in the same box as a page with nothing to show.
void ZEBNotificationDialog::onFirstPage(const QJsonObject& obj, int status)
{
    m_notifications.clear();
    if (status == 200)
        m_notifications = readPage(obj);
    if (m_notifications.isEmpty()) {
        setupEmptyNoti();
        return;
    }
    m_list = new QListWidget(m_content);
    m_list->setObjectName(QStringLiteral("notificationList"));
    // The list stays hidden and outside the layout while its rows are built, so the spinner
    // remains in view until onFirstPageBuilt.
    m_list->hide();
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_list->setFocusPolicy(Qt::NoFocus);
    m_list->setMouseTracking(true);
    m_list->verticalScrollBar()->setSingleStep(20);
    connect(m_list->verticalScrollBar(), &QScrollBar::valueChanged, this, &ZEBNotificationDialog::valueScrollChange);
    connect(m_list, &QListWidget::itemClicked, this, &ZEBNotificationDialog::clickNotification);
    // The rows object is a child of the list and is deleted with it; the QPointer m_rows then
    // turns null, which the handlers check.
    m_rows = new ZEBLazyRows(
        m_list, kWidth, [this](int i) { return makeRow(i); }, [this](int i) { return makePlaceholder(i); }, m_list);
    m_pacer = new ZEBRowPacer(this);
    connect(m_pacer, &ZEBRowPacer::tick, this, &ZEBNotificationDialog::onValueCreated);
    connect(m_pacer, &ZEBRowPacer::finished, this, &ZEBNotificationDialog::onFirstPageBuilt);
    m_pacer->start(m_notifications.size());
}

QWidget* ZEBNotificationDialog::makeRow(int index)
{
    return new ZEBNotificationWidget(m_notifications.at(index), index);
}

// The inner widget takes its height from heightFor, as the list item does in onValueCreated. The
// two must agree, or rows would not fill their items exactly.
QWidget* ZEBNotificationDialog::makePlaceholder(int index) const
{
    auto* holder = new QWidget;
    holder->setObjectName(QStringLiteral("rowPlaceholder"));
    auto* layout = new QVBoxLayout(holder);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->setAlignment(Qt::AlignTop);
    auto* inner = new QWidget(holder);
    inner->setAttribute(Qt::WA_StyledBackground);
    inner->setAutoFillBackground(true);
    inner->setStyleSheet(QStringLiteral("background-color: #25272c;border-radius: 3px;"));
    inner->setMaximumWidth(kWidth);
    inner->setFixedHeight(ZEBNotificationWidget::heightFor(m_notifications.at(index)));
    inner->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    layout->addWidget(inner);
    return holder;
}

// The index is a position in m_notifications and must be the next row to append, because
// ZEBLazyRows numbers rows by arrival and calls the factories with that number.
void ZEBNotificationDialog::onValueCreated(int index)
{
    if (index >= m_notifications.size() || !m_rows)
        return;
    m_rows->append(ZEBNotificationWidget::heightFor(m_notifications.at(index)));
}

void ZEBNotificationDialog::onFirstPageBuilt()
{
    // Removes the spinner; the list is not in the layout yet and so survives.
    clearContent();
    m_contentLayout->addWidget(m_list);
    m_list->show();
    m_list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    auto* header = new QLabel(QStringLiteral("Thông báo"));
    header->setObjectName(QStringLiteral("notificationHeader"));
    addWidgetClass(header, QStringLiteral("Thng-bo"));
    header->setMargin(0);
    header->setFixedHeight(kHeaderHeight);
    m_header = new QListWidgetItem;
    m_header->setSizeHint(QSize(kWidth, kHeaderHeight));
    // The header goes in after the rows and is unknown to m_rows, so row i of m_rows sits at list
    // position i + 1.
    m_list->insertItem(0, m_header);
    m_list->setItemWidget(m_header, header);
    // Must be cleared before applySize, which keeps the small height while a first load is
    // running.
    m_firstLoading = false;
    applySize();
    addFiller();
    // Deleted later rather than at once, since this slot runs from the pacer's own signal.
    if (m_pacer)
        m_pacer->deleteLater();
}

// Fills up a short list while further pages exist, so that it can still be scrolled to ask for
// them. With an owner 800 high and rows of 500 in total, the filler is 800 − (500 + 126) = 174.
// Tall rows give zero or less and no filler.
void ZEBNotificationDialog::addFiller()
{
    if (!m_owner || !m_rows)
        return;
    const int h = m_owner->height() - (m_rows->rowsHeight() + 126);
    if (h > 0 && m_hasPages && m_page.currentPage < m_page.pageTotal)
        m_rows->addFiller(kWidth, h, true);
}

void ZEBNotificationDialog::valueScrollChange(int value)
{
    // Several scroll changes in one pass of the event loop lead to a single showRowWindow, which
    // reads the position reached by then.
    if (!m_windowQueued) {
        m_windowQueued = true;
        QTimer::singleShot(0, this, [this]() {
            m_windowQueued = false;
            showRowWindow();
        });
    }
    if (!m_list || !m_rows)
        return;
    const int maximum = m_list->verticalScrollBar()->maximum();
    const bool more = m_hasPages && m_page.currentPage < m_page.pageTotal;
    // The loading row appears only at the very bottom and while the reply is still awaited.
    // m_nextArrived keeps it from coming back while the arrived page is being built, when
    // m_nextLoading is still set.
    if (value == maximum && m_nextLoading && !m_loadingRowShown && !m_nextArrived && more) {
        m_rows->addLoadingRow(kWidth, QLatin1String(kSpinnerMargins));
        m_loadingRowShown = true;
    }
    // With a maximum of 1000 the next page is requested from 700 on. m_nextLoading allows one
    // request at a time.
    if (value >= 0.7 * maximum && !m_nextLoading && more) {
        m_nextLoading = true;
        requestPage(m_page.currentPage + 1, m_nextRequest, &ZEBNotificationDialog::onNextPage);
    }
}

void ZEBNotificationDialog::showRowWindow()
{
    if (!m_list || !m_rows)
        return;
    // The row at the top of the viewport: the rows from there down fill the screen.
    const QListWidgetItem* item = m_list->itemAt(QPoint(100, 1));
    // Below the rows, on the filler or loading row, the last row counts as the one in view. The
    // header gives −1 and no item gives −2; showAround accepts both and builds the first rows.
    int c = -2;
    if (item == m_header)
        c = -1;
    else if (item)
        c = m_rows->indexOf(item) >= 0 ? m_rows->indexOf(item) : m_rows->count() - 1;
    m_rows->showAround(c);
}

// A reply that comes after closing is ignored, since its rows have nowhere to go.
void ZEBNotificationDialog::onNextPage(const QJsonObject& obj, int status)
{
    if (!m_shown || !m_rows)
        return;
    if (status != 200) {
        // Paging stops until the next opening: next page loading stays set.
        m_rows->removeLoadingRow();
        m_loadingRowShown = false;
        return;
    }
    m_nextArrived = true;
    // Both extra rows have to go before the pacer starts, because append adds at the end of the
    // list and new rows would land below them.
    m_rows->removeFiller();
    m_rows->removeLoadingRow();
    m_nextNotifications = readPage(obj);
    if (m_nextNotifications.isEmpty()) {
        m_nextLoading = false;
        m_loadingRowShown = false;
        return;
    }
    m_pacer = new ZEBRowPacer(this);
    connect(m_pacer, &ZEBRowPacer::tick, this, &ZEBNotificationDialog::onValueCreatedLoadMore);
    connect(m_pacer, &ZEBRowPacer::finished, this, &ZEBNotificationDialog::onNextPageBuilt);
    m_pacer->start(m_nextNotifications.size());
}

// Moves one entry per tick into m_notifications and then appends its row. With 18 rows listed, the
// first entry of the new page gets index 18.
void ZEBNotificationDialog::onValueCreatedLoadMore(int index)
{
    if (index >= m_nextNotifications.size() || !m_list || !m_shown)
        return;
    m_notifications.append(m_nextNotifications.at(index));
    onValueCreated(m_notifications.size() - 1);
}

void ZEBNotificationDialog::onNextPageBuilt()
{
    m_nextLoading = false;
    m_loadingRowShown = false;
    m_nextArrived = false;
    // The filler is worked out again from the larger row height, and is left out once the last
    // page is in.
    addFiller();
    m_nextNotifications.clear();
    if (m_pacer)
        m_pacer->deleteLater();
}

// The header, the filler and the loading row have no index in m_rows, so a click on them does
// nothing.
void ZEBNotificationDialog::clickNotification(QListWidgetItem* item)
{
    const int i = m_rows ? m_rows->indexOf(item) : -1;
    if (i < 0 || i >= m_notifications.size())
        return;
    ZEBResNotification copy = m_notifications.at(i);
    // An entry whose status is already 1 is passed on without an update request. In either case
    // the receiver gets a copy with status 1.
    if (copy.status != 1) {
        copy.status = 1;
        // The reply tells nothing the list needs.
        ZEBApiSession::instance()->postJson(urlInboxNotificationUpdate(), ZEBApiBodies::notificationUpdate({copy.id}));
    }
    emit clickNotificationToWidget(copy);
}

void ZEBNotificationDialog::clearContent()
{
    // The list widget outlives this clear when it is about to go in.
    if (m_list && m_contentLayout->indexOf(m_list) < 0)
        m_list->setParent(nullptr);
    // A list still outside the layout has no parent at this point; it is given back to m_content
    // afterwards so that it keeps an owner.
    clearLayout(m_contentLayout);
    if (m_list && !m_list->parent())
        m_list->setParent(m_content);
}

// Returns to the state before any load, but leaves the loading flags to the callers. Requests and
// pacer go first, because their handlers would add rows to a list that is being taken down.
void ZEBNotificationDialog::clearRows()
{
    m_firstRequest.drop();
    m_nextRequest.drop();
    if (m_pacer) {
        // deleteLater acts only when control is back in the event loop, so the pacer is stopped at
        // once to prevent a further tick.
        m_pacer->stop();
        m_pacer->deleteLater();
    }
    m_pacer = nullptr;
    if (m_list)
        m_list->hide();
    clearContent();
    // A list that was still being built was not in the layout, so clearContent spared it and it is
    // released here.
    if (m_list) {
        m_list->deleteLater();
        m_list = nullptr;
    }
    m_rows = nullptr;
    // The item belonged to the list, so only the pointer is reset.
    m_header = nullptr;
    m_notifications.clear();
    m_nextNotifications.clear();
    m_hasPages = false;
    m_page = ZEBResNotificationList();
}

void ZEBNotificationDialog::setupEmptyNoti()
{
    clearContent();
    showBox(QStringLiteral("Chưa có thông báo"), false);
    m_firstLoading = false;
    setPanelHeight(kEmptyHeight);
}

// An empty text gives a bare box without icon or label.
void ZEBNotificationDialog::showBox(const QString& text, bool withSpacing)
{
    auto* box = new QWidget;
    box->setObjectName(QStringLiteral("notificationBox"));
    box->setFixedSize(kWidth, 50);
    box->setAttribute(Qt::WA_StyledBackground);
    box->setStyleSheet(kBoxStyle);
    auto* layout = new QHBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    if (!text.isEmpty()) {
        layout->addStretch();
        auto* icon = new QLabel(box);
        icon->setFixedSize(20, 20);
        icon->setScaledContents(true);
        icon->setPixmap(QPixmap(imageNotification(QStringLiteral("IMG_Error"))));
        layout->addWidget(icon);
        if (withSpacing)
            layout->addSpacing(10);
        auto* label = new QLabel(text, box);
        label->setObjectName(QStringLiteral("notificationBoxText"));
        label->setAlignment(Qt::AlignCenter);
        addWidgetClass(label, QStringLiteral("NotNotification"));
        layout->addWidget(label);
        layout->addStretch();
    }
    m_contentLayout->addWidget(box);
}

// clearRows also takes away the spinner of a running load and drops its request. Clearing
// m_firstLoading then lets the next loadFirstPage start, and that call resets the code. Only 1445
// comes with a message.
void ZEBNotificationDialog::showAccessError(int code)
{
    clearRows();
    m_accessError = code;
    m_firstLoading = false;
    if (code == 1445) {
        showBox(QStringLiteral("Mất quyền truy cập"), true);
        setPanelHeight(kEmptyHeight);
    } else {
        showBox(QString(), false);
    }
}

// A first load still running is left to finish while hidden, so the next opening finds it under
// way or done. Finished rows are dropped at once.
void ZEBNotificationDialog::closeDialog()
{
    m_shown = false;
    if (!m_firstLoading)
        clearRows();
    // A further page asked for by this opening is of no use to the next one.
    m_nextRequest.drop();
    // Resetting this also ends the stop that a failed page had put on paging.
    m_nextLoading = false;
    m_loadingRowShown = false;
    m_nextArrived = false;
    hide();
}

void ZEBNotificationDialog::showEvent(QShowEvent* event)
{
    // From here on onNextPage accepts replies; closeDialog turns this off again.
    m_shown = true;
    applyMask();
    ZEBBellPopup::showEvent(event);
}

void ZEBNotificationDialog::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(kPanel);
    painter.drawPath(panelShape(rect(), kArrowHeight));
}

// The shape follows the window's size, so each resize needs a new mask.
void ZEBNotificationDialog::resizeEvent(QResizeEvent* event)
{
    applyMask();
    ZEBBellPopup::resizeEvent(event);
}

void ZEBNotificationDialog::applyMask()
{
    // Without a compositor a translucent window shows black where nothing is painted: the mask keeps
    // the window to the panel and its arrow. Set afresh, since a native window made on reparenting or
    // on first show does not take over a mask set before it.
    clearMask();
    // QRegion takes polygons with whole-number points, so the rounded path is flattened and its
    // points rounded.
    setMask(QRegion(panelShape(rect(), kArrowHeight).toFillPolygon().toPolygon()));
}
