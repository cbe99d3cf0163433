#include "ZEBViewWidget.h"

#include "MomentsThread.h"
#include "ZEBCheckBoxCustom.h"
#include "ZEBConfigV2.h"
#include "ZEBFilterWidget.h"
#include "ZEBMomentCheckBox.h"
#include "ZEBMomentDayRows.h"
#include "ZEBMoments.h"
#include "ZEBMomentsViewItem.h"
#include "ZEBMotionList.h"
#include "ZEBPlayerBar.h"
#include "ZEBPlayerView.h"
#include "ZEBResourcePaths.h"
#include "ZEBSettingsStore.h"
#include "ZEBViewEmptyWidget.h"
#include "ZEBWidgetHooks.h"

#include <QDateTime>
#include <QLabel>
#include <QListWidget>
#include <QMovie>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <algorithm>
#include <atomic>

namespace {
// The scroll must rest this long before thumbnails load; autoplay counts ticks of this length.
constexpr int kSettleMs = 1000;
constexpr int kAutoplayMs = 1000;
std::atomic_int g_settleMs{kSettleMs};
std::atomic_int g_autoplayMs{kAutoplayMs};

// Placeholder and card rows: a 765-px panel and 16 px below it.
constexpr int kRowHeight = 781;
constexpr int kPanelHeight = 765;
constexpr int kPanelMaxWidth = 1034;
constexpr int kRowGap = 16;
constexpr int kLoadingRowHeight = 30;
const QSize kSpacerSize(342, 700);
// A notification's moment is looked for up to this long after its motion time.
constexpr qint64 kNotificationReachMs = 300000;

qint64 msOfDay(qint64 secsSinceEpoch)
{
    return QDateTime::fromSecsSinceEpoch(secsSinceEpoch).time().msecsSinceStartOfDay();
}

void sortNewestFirst(QList<ZEBMomentEntry*>& entries)
{
    std::stable_sort(entries.begin(), entries.end(), &ZEBMomentEntry::newerFirstPtr);
}
}

void ZEBViewWidget::setIntervalsForTests(int settleMs, int autoplayMs)
{
    g_settleMs = settleMs;
    g_autoplayMs = autoplayMs;
}

ZEBViewWidget::ZEBViewWidget(const QList<ZEBResMomentDataV2*>& items, bool fromNotification, ZEBMoments* owner)
    : QWidget(owner)
    , m_owner(owner)
    , m_notificationMode(fromNotification)
{
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
    m_layout->setAlignment(Qt::AlignHCenter);

    m_list = new QListWidget(this);
    addWidgetClass(m_list, QStringLiteral("viewMomentsList"));
    m_list->setContentsMargins(0, 0, 0, 0);
    m_list->setSpacing(0);
    m_list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_list->setResizeMode(QListView::Adjust);
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_list->setMouseTracking(true);
    m_list->verticalScrollBar()->setSingleStep(20);
    m_list->verticalScrollBar()->installEventFilter(this);
    m_list->hide();
    setStyleSheet(loadQss(QStringLiteral("Moments"), QStringLiteral("moments")));
    setAutoFillBackground(true);
    setAttribute(Qt::WA_StyledBackground, true);

    if (m_owner)
        m_owner->setHasMomentView(true);
    m_olderDone = m_newerDone = items.isEmpty();

    const ZEBResAttachPayload notification = ZEBMotionList::getInstance()->notification();
    m_notificationSerial = notification.cameraSerial;
    m_notificationTime = QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(notification.motionTime * 1000.0));

    m_queuedOlder = serviceEntries(items);
    bool autoOnly = false;
    if (m_owner && m_owner->filterWidget()) {
        const ZEBFilterWidget* filter = m_owner->filterWidget();
        autoOnly = filter->autoBox()->isChecked() && !filter->manualBox()->isChecked();
    }
    if (!autoOnly)
        loadLocalRows();
    m_singleItem = m_queuedOlder.size() == 1 && items.size() == 1;

    m_indicator = makeSpinner(48, this);
    m_layout->addWidget(m_indicator, 0, Qt::AlignCenter);

    m_settleTimer.setInterval(g_settleMs);
    m_autoplayTimer.setInterval(g_autoplayMs);
    connect(&m_autoplayTimer, &QTimer::timeout, this, &ZEBViewWidget::updateProgressbar);
    connect(&m_settleTimer, &QTimer::timeout, this, &ZEBViewWidget::checkValue);
    connect(m_list->verticalScrollBar(), &QScrollBar::valueChanged, this, &ZEBViewWidget::scrollHandle);
    if (m_owner) {
        m_connections << connect(m_owner, &ZEBMoments::sn_addMoreMotionsV2, this, &ZEBViewWidget::s_addMoreMotionV2);
        m_connections << connect(m_owner, &ZEBMoments::sn_addMoreNotiV2, this, &ZEBViewWidget::s_addMoreNotiV2);
        m_connections << connect(m_owner, &ZEBMoments::sn_morePageFailed, this, &ZEBViewWidget::s_morePageFailed);
    }
    connect(m_list, &QListWidget::itemClicked, this, [] { ZEBWidgetHooks::closeTitlePopups(); });

    startTicker(m_queuedOlder.size(), &ZEBViewWidget::onValueCreated, &ZEBViewWidget::firstBatchDone);
}

ZEBViewWidget::~ZEBViewWidget()
{
    for (const QMetaObject::Connection& connection : qAsConst(m_connections))
        disconnect(connection);
    // Tickers still running are stopped and waited for before the rows they feed go.
    for (const QPointer<MomentsThread>& ticker : qAsConst(m_tickers)) {
        if (!ticker)
            continue;
        ticker->requestStop();
        delete ticker.data();
    }
}

QList<ZEBMomentEntry> ZEBViewWidget::entries() const
{
    QList<ZEBMomentEntry> result;
    for (const ZEBMomentEntry* entry : m_queuedNewer)
        result << *entry;
    for (const ZEBMomentEntry* entry : m_rows)
        result << *entry;
    for (const ZEBMomentEntry* entry : m_queuedOlder)
        result << *entry;
    return result;
}

ZEBMomentsViewItem* ZEBViewWidget::cardAt(int row) const
{
    return isRow(row) ? m_cards.at(row) : nullptr;
}

ZEBMomentEntry* ZEBViewWidget::keep(const ZEBMomentEntry& entry)
{
    m_store.push_back(std::make_unique<ZEBMomentEntry>(entry));
    return m_store.back().get();
}

QList<ZEBMomentEntry*> ZEBViewWidget::serviceEntries(const QList<ZEBResMomentDataV2*>& items)
{
    QList<ZEBMomentEntry*> result;
    for (const ZEBResMomentDataV2* item : items) {
        if (item)
            result << keep(ZEBMomentEntry(*item));
    }
    sortNewestFirst(result);
    return result;
}

void ZEBViewWidget::loadLocalRows()
{
    sortNewestFirst(m_queuedOlder);
    const QDate day = m_owner ? m_owner->selectedDay() : QDate::currentDate();
    if (m_notificationMode) {
        const QDateTime reach = m_notificationTime.addMSecs(kNotificationReachMs);
        // An event just before midnight reaches into the next day: the whole selected day stays in.
        m_upperBound = reach.date() > day ? kEndOfDayMs : reach.time().msecsSinceStartOfDay();
        m_lowerBound = m_upperBound;
    } else {
        m_upperBound = m_lowerBound = kEndOfDayMs;
    }

    QStringList serials;
    int type = 0;
    if (m_owner) {
        for (const ZEBCheckBoxCustom* box : m_owner->checkedCameraBoxes())
            serials << box->camera().serial;
        if (serials.isEmpty()) {
            for (const ZEBResCamera& camera : m_owner->cameras())
                serials << camera.serial;
        }
        if (const ZEBFilterWidget* filter = m_owner->filterWidget())
            type = ZEBMomentDayRows::typeFilter(filter->imageBox()->isChecked(), filter->videoBox()->isChecked());
    }
    const QString user = ZEBSettingsStore::instance()->stringValue(QStringLiteral("PHONE"), QString());
    m_pendingRows = ZEBMomentDayRows::read(day, serials, user, type);
    placeLocalRows(m_queuedOlder, Direction::Older);
}

void ZEBViewWidget::placeLocalRows(QList<ZEBMomentEntry*>& target, Direction direction)
{
    const bool listEmpty = m_rows.isEmpty() && m_queuedNewer.isEmpty() && m_queuedOlder.isEmpty() && target.isEmpty();
    if (m_olderDone && listEmpty) {
        for (const ZEBDBMUserMoment& row : qAsConst(m_pendingRows)) {
            const ZEBMomentEntry entry(row);
            if (momentFileExists(entry))
                target << keep(entry);
        }
        m_pendingRows.clear();
        sortNewestFirst(target);
        return;
    }

    const bool older = direction == Direction::Older;
    const bool done = older ? m_olderDone : m_newerDone;
    if (!done && target.isEmpty())
        return; // no edge to place against yet
    const qint64 edge = done ? (older ? 0 : kEndOfDayMs) : msOfDay(older ? target.last()->time : target.first()->time);

    QList<ZEBDBMUserMoment> stillPending;
    for (const ZEBDBMUserMoment& row : qAsConst(m_pendingRows)) {
        const qint64 g = msOfDay(row.create_time() / 1000);
        const bool placed = older ? (edge <= g && g <= m_upperBound) : (m_lowerBound < g && g <= edge);
        if (!placed) {
            stillPending << row;
            continue;
        }
        const ZEBMomentEntry entry(row);
        // A row whose file is gone is left out without a word.
        if (momentFileExists(entry))
            target << keep(entry);
    }
    if (older)
        m_upperBound = edge;
    else
        m_lowerBound = edge;
    m_pendingRows = stillPending;
    sortNewestFirst(target);
}

MomentsThread* ZEBViewWidget::startTicker(int count, void (ZEBViewWidget::*tick)(int), void (ZEBViewWidget::*end)())
{
    auto* ticker = new MomentsThread(count, this);
    m_tickers << ticker;
    connect(ticker, &MomentsThread::valueCreated, this, tick, Qt::QueuedConnection);
    // Queued behind the ticks it follows.
    connect(ticker, &QThread::finished, this, [this, ticker, end] {
        (this->*end)();
        endTicker(ticker);
    }, Qt::QueuedConnection);
    ticker->start();
    return ticker;
}

void ZEBViewWidget::endTicker(MomentsThread* ticker)
{
    m_tickers.removeAll(ticker);
    ticker->deleteLater();
}

QWidget* ZEBViewWidget::makeSpinner(int size, QWidget* parent) const
{
    auto* label = new QLabel(parent);
    label->setObjectName(QStringLiteral("momentsLoading"));
    auto* movie = new QMovie(QStringLiteral(":/Resources/Gif/GIF_Refesh.gif"), QByteArray(), label);
    movie->setScaledSize(QSize(size, size));
    label->setMovie(movie);
    label->setAlignment(Qt::AlignCenter);
    movie->start();
    return label;
}

QWidget* ZEBViewWidget::makePlaceholder() const
{
    auto* holder = new QWidget;
    holder->setObjectName(QStringLiteral("momentPlaceholder"));
    auto* layout = new QVBoxLayout(holder);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->setAlignment(Qt::AlignHCenter);
    auto* panel = new QWidget(holder);
    panel->setStyleSheet(QStringLiteral("background-color: #202124;border-radius: 3px;"));
    panel->setAttribute(Qt::WA_StyledBackground, true);
    panel->setMaximumWidth(kPanelMaxWidth);
    panel->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    panel->setFixedHeight(kPanelHeight);
    layout->addWidget(panel);
    layout->addSpacing(kRowGap);
    return holder;
}

void ZEBViewWidget::insertRow(int row, ZEBMomentEntry* entry)
{
    auto* item = new QListWidgetItem;
    item->setSizeHint(QSize(m_list->sizeHint().width(), kRowHeight));
    // Rows go before the loading or spacer row at the end.
    m_list->insertItem(row, item);
    m_list->setItemWidget(item, makePlaceholder());
    m_rows.insert(row, entry);
    m_cards.insert(row, nullptr);
    m_thumbLoaded.insert(row, false);
}

void ZEBViewWidget::onValueCreated(int)
{
    if (m_queuedOlder.isEmpty())
        return;
    ZEBMomentEntry* entry = m_queuedOlder.takeFirst();
    const int row = m_rows.size();
    if (m_notificationMode && m_targetRow < 0 && !m_notificationSerial.isEmpty()
        && (entry->service.serial == m_notificationSerial || entry->local.serial() == m_notificationSerial)) {
        const qint64 eventMs = m_notificationTime.time().msecsSinceStartOfDay();
        const qint64 entryMs = msOfDay(entry->time);
        if (qAbs(eventMs - entryMs) <= ZEBConfigV2::instance()->motionDelay())
            m_targetRow = row;
    }
    insertRow(row, entry);
}

void ZEBViewWidget::s_addMore(int)
{
    if (m_queuedOlder.isEmpty())
        return;
    insertRow(m_rows.size(), m_queuedOlder.takeFirst());
}

void ZEBViewWidget::s_addMoreNoti(int)
{
    if (m_queuedNewer.isEmpty())
        return;
    // Oldest of the newer entries first, each at the top, so the list stays newest first.
    insertRow(0, m_queuedNewer.takeLast());
    // Everything that names a row moves down by the one inserted above it.
    for (int& row : m_loadedRows)
        ++row;
    if (m_playingRow >= 0)
        ++m_playingRow;
    if (m_candidateRow >= 0)
        ++m_candidateRow;
    for (ZEBMomentsViewItem* card : qAsConst(m_cards)) {
        if (card)
            card->setIndex(card->index() + 1);
    }
}

void ZEBViewWidget::showListInLayout(QWidget* widget)
{
    while (QLayoutItem* item = m_layout->takeAt(0)) {
        if (QWidget* old = item->widget()) {
            if (old != m_list)
                old->deleteLater();
        }
        delete item;
    }
    m_indicator = nullptr;
    m_layout->addWidget(widget);
    widget->show();
}

void ZEBViewWidget::firstBatchDone()
{
    m_firstBatchDone = true;
    ZEBMotionList::getInstance()->setViewportHeight(m_list->viewport()->contentsRect().height());
    if (m_rows.isEmpty()) {
        // Nothing to show and nothing more will come (no first page means no further pages): the
        // day's empty page, not an endless spinner.
        m_empty = new ZEBViewEmptyWidget(this);
        // The empty page fills the day panel like the screen's own.
        m_layout->setAlignment(Qt::Alignment());
        showListInLayout(m_empty);
        return;
    }
    if (m_singleItem) {
        m_spacerItem = new QListWidgetItem;
        m_spacerItem->setSizeHint(kSpacerSize);
        m_spacerItem->setFlags(Qt::NoItemFlags);
        m_list->addItem(m_spacerItem);
    }
    showListInLayout(m_list);
    m_layout->activate();
    // The first cards were made while the list was hidden, at the width it had then. Their rows are
    // laid out and the cards fitted now, before the first paint: a card drawn at its old place (its
    // player a native window once a recording plays in it) would stay over the next row until a
    // later layout or a scroll.
    m_list->doItemsLayout();
    for (int row = 0; row < m_rows.size(); ++row)
        fitCard(row);
    ZEBMotionList::getInstance()->setViewportHeight(m_list->viewport()->contentsRect().height());
    if (m_notificationMode && isRow(m_targetRow))
        m_list->scrollToItem(m_list->item(m_targetRow), QAbstractItemView::PositionAtTop);

    const int start = m_targetRow >= 0 ? m_targetRow : 0;
    for (int row = start; row < start + 3 && isRow(row); ++row)
        loadThumbnail(row);
    updateCandidate(start);
    m_autoplayTimer.start(g_autoplayMs);
}

void ZEBViewWidget::ensureCard(int row)
{
    if (!isRow(row) || m_cards.at(row))
        return;
    auto* card = new ZEBMomentsViewItem(m_rows.at(row), row);
    m_list->setItemWidget(m_list->item(row), card);
    m_cards[row] = card;
    connect(card, &ZEBMomentsViewItem::sn_index_play, this, [this](int index) { m_playingRow = index; });
    if (m_owner)
        connect(m_owner, &ZEBMoments::sn_filter, card, &ZEBMomentsViewItem::s_filter);
    // Cards made before the list is shown are fitted when it is (firstBatchDone).
    if (m_firstBatchDone)
        fitCard(row);
}

void ZEBViewWidget::fitCard(int row)
{
    ZEBMomentsViewItem* card = cardAt(row);
    if (!card)
        return;
    card->setGeometry(m_list->visualItemRect(m_list->item(row)));
    activateLayouts(card);
}

void ZEBViewWidget::activateLayouts(QWidget* widget)
{
    // Outer first: each layout places the widgets whose own layouts come next.
    if (QLayout* layout = widget->layout())
        layout->activate();
    for (QWidget* child : widget->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
        if (!child->isWindow())
            activateLayouts(child);
    }
}

void ZEBViewWidget::loadThumbnail(int row)
{
    if (!isRow(row) || m_thumbLoaded.at(row))
        return;
    // A thumbnail needs the card's player: the card is made first.
    ensureCard(row);
    m_cards.at(row)->playerView()->loadThumbnail();
    m_thumbLoaded[row] = true;
    m_loadedRows << row;
}

void ZEBViewWidget::trimThumbnails(int top)
{
    if (m_loadedRows.size() <= kMaxThumbnails)
        return;
    // One pass: drop every loaded row far from the view. Rows near it stay even when more than the
    // bound remain, so the pass always ends.
    QList<int> kept;
    for (int row : qAsConst(m_loadedRows)) {
        if (qAbs(row - top) <= kThumbnailReach || !isRow(row) || !m_cards.at(row)) {
            kept << row;
            continue;
        }
        m_cards.at(row)->playerView()->clearThumbnail();
        m_thumbLoaded[row] = false;
    }
    m_loadedRows = kept;
}

void ZEBViewWidget::appendLoadingRow()
{
    auto* holder = new QWidget;
    auto* layout = new QVBoxLayout(holder);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setAlignment(Qt::AlignCenter);
    QWidget* spinner = makeSpinner(28, holder);
    spinner->setStyleSheet(QStringLiteral("margin-top: 26px; margin-bottom: 26px"));
    layout->addWidget(spinner, 0, Qt::AlignCenter);
    m_loadingItem = new QListWidgetItem;
    m_loadingItem->setSizeHint(QSize(m_list->sizeHint().width(), kLoadingRowHeight));
    m_loadingItem->setFlags(Qt::NoItemFlags);
    m_list->addItem(m_loadingItem);
    m_list->setItemWidget(m_loadingItem, holder);
}

void ZEBViewWidget::removeLoadingRow()
{
    // Only the row the list added for loading goes; a card row is never taken for it.
    if (!m_loadingItem)
        return;
    m_list->removeItemWidget(m_loadingItem);
    delete m_list->takeItem(m_list->row(m_loadingItem));
    m_loadingItem = nullptr;
}

void ZEBViewWidget::removeSpacer()
{
    if (!m_spacerItem)
        return;
    delete m_list->takeItem(m_list->row(m_spacerItem));
    m_spacerItem = nullptr;
    m_singleItem = false;
}

int ZEBViewWidget::rowAtTop() const
{
    QListWidgetItem* item = m_list->itemAt(m_list->viewport()->rect().topLeft());
    const int row = item ? m_list->row(item) : -1;
    return isRow(row) ? row : -1;
}

int ZEBViewWidget::rowTop(int row) const
{
    return m_list->visualItemRect(m_list->item(row)).top();
}

void ZEBViewWidget::scrollHandle(int value)
{
    if (!m_settleTimer.isActive()) {
        m_settleValue = value;
        m_settleTimer.start(g_settleMs);
    }
    const int top = rowAtTop();
    if (!m_autoplayTimer.isActive())
        m_autoplayTimer.start(g_autoplayMs);
    updateCandidate(top);

    const int neighbour = value > m_lastScrollValue ? top + 1 : top - 1;
    // Cards are made on the next turn of the event loop, after the scroll has been painted.
    QTimer::singleShot(0, this, [this, top, neighbour] {
        if (top >= 0)
            ensureCard(top);
        if (top >= 0 && isRow(neighbour))
            ensureCard(neighbour);
        trimThumbnails(top);
    });

    const QScrollBar* bar = m_list->verticalScrollBar();
    if (value >= 0.9 * bar->maximum() && !m_olderDone && !m_loadingOlder) {
        removeSpacer();
        m_loadingOlder = true;
        appendLoadingRow();
        emit loadMore();
    }
    m_lastScrollValue = value;
}

void ZEBViewWidget::checkValue()
{
    const int value = m_list->verticalScrollBar()->value();
    if (value != m_settleValue) {
        m_settleValue = value;
        return;
    }
    const int top = rowAtTop();
    if (top >= 0) {
        loadThumbnail(top);
        loadThumbnail(top + 1);
    }
    m_settleTimer.stop();
}

void ZEBViewWidget::clearCandidate()
{
    m_autoplayTimer.stop();
    m_candidateRow = -1;
    m_candidateTick = -1;
}

void ZEBViewWidget::updateCandidate(int top)
{
    const int viewHeight = m_list->viewport()->height();
    if (isRow(m_playingRow) && m_playingRow != m_candidateRow) {
        const int playingTop = rowTop(m_playingRow);
        ZEBMomentsViewItem* playing = m_cards.at(m_playingRow);
        if ((playingTop < 0 || playingTop > viewHeight - kPlayerHeight) && playing && playing->isPlaying())
            playing->togglePlay();
    }

    // A row reached in one jump has no card yet: it is made now, so the row is judged by its kind.
    if (isRow(top) && rowTop(top) == 0) {
        ensureCard(top);
        ZEBMomentsViewItem* card = m_cards.at(top);
        if (card->kind() != ZEBMomentEntry::Capture && m_candidateRow != top) {
            m_candidateRow = top;
            m_candidateTick = m_tickCounter;
        }
        return;
    }
    if (isRow(top) && isRow(top + 1) && rowTop(top + 1) <= viewHeight - kPlayerHeight) {
        ensureCard(top + 1);
        ZEBMomentsViewItem* card = m_cards.at(top + 1);
        if (card->kind() == ZEBMomentEntry::Capture) {
            clearCandidate();
        } else if (m_candidateRow != top + 1) {
            m_candidateRow = top + 1;
            m_candidateTick = m_tickCounter;
        }
        return;
    }
    clearCandidate();
}

void ZEBViewWidget::updateProgressbar()
{
    // Only a list on screen plays by itself. One whose page was left (hidden, cleared and waiting
    // for its deletion) would start a moment there, and a moment that starts ends the live
    // recording of the Home page. The ticks count again once the list is shown.
    if (!isVisible())
        return;
    ++m_tickCounter;
    if (m_candidateTick < 0 || m_tickCounter - m_candidateTick != kAutoplayTicks || !isRow(m_candidateRow))
        return;
    ZEBMomentsViewItem* card = m_cards.at(m_candidateRow);
    if (card && !card->isPlaying())
        card->togglePlay();
    m_playingRow = m_candidateRow;
    clearCandidate();
}

bool ZEBViewWidget::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_list->verticalScrollBar() && event->type() == QEvent::Wheel && m_notificationMode) {
        const auto* wheel = static_cast<QWheelEvent*>(event);
        if (m_list->verticalScrollBar()->value() == 0 && wheel->angleDelta().y() > 0 && !m_loadingNewer
            && !m_newerDone) {
            m_loadingNewer = true;
            emit loadNoti();
        }
    }
    return QWidget::eventFilter(watched, event);
}

void ZEBViewWidget::s_addMoreMotionV2(QList<ZEBResMomentDataV2*> items, bool isFullData)
{
    removeLoadingRow();
    if (isFullData)
        m_olderDone = true;
    QList<ZEBMomentEntry*> page = serviceEntries(items);
    if (!m_pendingRows.isEmpty())
        placeLocalRows(page, Direction::Older);
    if (page.isEmpty())
        return; // still loading: the screen asks again or says the direction is done
    m_queuedOlder << page;
    startTicker(page.size(), &ZEBViewWidget::s_addMore, &ZEBViewWidget::olderRowsDone);
}

void ZEBViewWidget::s_morePageFailed(bool newer)
{
    // Not a last page: the next scroll there asks again.
    if (newer) {
        m_loadingNewer = false;
    } else {
        removeLoadingRow();
        m_loadingOlder = false;
    }
}

void ZEBViewWidget::olderRowsDone()
{
    m_loadingOlder = false;
}

void ZEBViewWidget::s_addMoreNotiV2(QList<ZEBResMomentDataV2*> items, bool isFullData)
{
    if (isFullData)
        m_newerDone = true;
    QList<ZEBMomentEntry*> page = serviceEntries(items);
    if (!m_pendingRows.isEmpty())
        placeLocalRows(page, Direction::Newer);
    if (page.isEmpty())
        return;
    m_newerEntries << page;
    m_queuedNewer = page + m_queuedNewer;
    startTicker(page.size(), &ZEBViewWidget::s_addMoreNoti, &ZEBViewWidget::newerRowsDone);
}

void ZEBViewWidget::newerRowsDone()
{
    m_loadingNewer = false;
    m_targetRow = m_newerEntries.size();
    if (isRow(m_targetRow))
        m_list->scrollToItem(m_list->item(m_targetRow), QAbstractItemView::PositionAtTop);
}
