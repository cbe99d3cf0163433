#pragma once

#include "ZEBDBMUserMoment.h"
#include "ZEBMomentEntry.h"
#include "ZEBResMomentList.h"

#include <QDateTime>
#include <QList>
#include <QMetaObject>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <memory>
#include <vector>

class MomentsThread;
class QLabel;
class QListWidget;
class QListWidgetItem;
class QVBoxLayout;
class ZEBMoments;
class ZEBMomentsViewItem;
class ZEBViewEmptyWidget;

// The moments of one day, newest first: the service's events page by page with the user's own
// captures and recordings of the day placed among them. Rows start as grey placeholders made a few at
// a time; a row gets its real card when the view reaches it, and thumbnails are held only near the
// view. Everything runs on the GUI thread.
class ZEBViewWidget : public QWidget
{
    Q_OBJECT
public:
    // items: the day's first page (copied); fromNotification: open at the notification's event.
    ZEBViewWidget(const QList<ZEBResMomentDataV2*>& items, bool fromNotification, ZEBMoments* owner);
    ~ZEBViewWidget() override;

    // The day's entries in display order, including those whose rows are not made yet.
    QList<ZEBMomentEntry> entries() const;

    // The height of a card's player with its control bar: autoplay needs that much of a row in view.
    static constexpr int kPlayerHeight = 582;
    // Thumbnails kept at most, and how far from the view a kept one may be once that is passed.
    static constexpr int kMaxThumbnails = 20;
    static constexpr int kThumbnailReach = 10;
    // Autoplay waits this many ticks on a resting candidate.
    static constexpr int kAutoplayTicks = 3;
    // Tests shorten the settle and autoplay intervals (1000 ms each).
    static void setIntervalsForTests(int settleMs, int autoplayMs);

    // What the list shows and holds (read by the screen's tests and the list's own).
    QListWidget* listWidget() const { return m_list; }
    // The card of a row, or null while the row is a placeholder.
    ZEBMomentsViewItem* cardAt(int row) const;
    int rowCount() const { return m_rows.size(); }
    // Rows whose thumbnails are loaded, in loading order.
    QList<int> loadedRows() const { return m_loadedRows; }
    bool isFirstBatchDone() const { return m_firstBatchDone; }
    bool isShowingEmpty() const { return m_empty != nullptr; }
    bool isLoadingOlder() const { return m_loadingOlder; }
    bool isLoadingNewer() const { return m_loadingNewer; }
    bool hasLoadingRow() const { return m_loadingItem != nullptr; }
    int targetRow() const { return m_targetRow; }
    int candidateRow() const { return m_candidateRow; }
    int playingRow() const { return m_playingRow; }

signals:
    void loadMore();
    void loadNoti();

public slots:
    void s_addMoreMotionV2(QList<ZEBResMomentDataV2*> items, bool isFullData);
    void s_addMoreNotiV2(QList<ZEBResMomentDataV2*> items, bool isFullData);
    void s_morePageFailed(bool newer);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private slots:
    void onValueCreated(int index);
    void s_addMore(int index);
    void s_addMoreNoti(int index);
    void scrollHandle(int value);
    void checkValue();
    void updateProgressbar();

private:
    enum class Direction { Older, Newer };

    ZEBMomentEntry* keep(const ZEBMomentEntry& entry);
    QList<ZEBMomentEntry*> serviceEntries(const QList<ZEBResMomentDataV2*>& items);
    void loadLocalRows();
    void placeLocalRows(QList<ZEBMomentEntry*>& target, Direction direction);
    MomentsThread* startTicker(int count, void (ZEBViewWidget::*tick)(int), void (ZEBViewWidget::*end)());
    void endTicker(MomentsThread* ticker);

    QWidget* makePlaceholder() const;
    void insertRow(int row, ZEBMomentEntry* entry);
    void firstBatchDone();
    void olderRowsDone();
    void newerRowsDone();
    void showListInLayout(QWidget* widget);
    void ensureCard(int row);
    // Puts a made card on its row and lays it out now, not at the next turn of the event loop.
    void fitCard(int row);
    static void activateLayouts(QWidget* widget);
    void loadThumbnail(int row);
    void trimThumbnails(int top);
    void appendLoadingRow();
    void removeLoadingRow();
    void removeSpacer();
    void updateCandidate(int top);
    void clearCandidate();
    int rowAtTop() const;
    int rowTop(int row) const;
    bool isRow(int row) const { return row >= 0 && row < m_rows.size(); }
    QWidget* makeSpinner(int size, QWidget* parent) const;

    ZEBMoments* m_owner = nullptr;
    QVBoxLayout* m_layout = nullptr;
    QListWidget* m_list = nullptr;
    QWidget* m_indicator = nullptr;
    ZEBViewEmptyWidget* m_empty = nullptr;

    // Owns every entry of the list; the rows, the pages and the cards point into it.
    std::vector<std::unique_ptr<ZEBMomentEntry>> m_store;
    // One entry per made row, in row order.
    QList<ZEBMomentEntry*> m_rows;
    // Older entries whose rows are still to be made, in display order.
    QList<ZEBMomentEntry*> m_queuedOlder;
    // Every entry of the newer pages, in arrival order, and those whose rows are still to be made.
    QList<ZEBMomentEntry*> m_newerEntries;
    QList<ZEBMomentEntry*> m_queuedNewer;

    QList<ZEBMomentsViewItem*> m_cards;
    QList<bool> m_thumbLoaded;
    QList<int> m_loadedRows;
    QList<ZEBDBMUserMoment> m_pendingRows;

    // Milliseconds since local midnight: the part of the day the placed service entries cover.
    qint64 m_upperBound = kEndOfDayMs;
    qint64 m_lowerBound = kEndOfDayMs;
    static constexpr qint64 kEndOfDayMs = 86399999;

    bool m_olderDone = false;
    bool m_newerDone = false;
    bool m_loadingOlder = false;
    bool m_loadingNewer = false;
    bool m_notificationMode = false;
    bool m_singleItem = false;
    bool m_firstBatchDone = false;
    int m_targetRow = -1;
    QDateTime m_notificationTime;
    QString m_notificationSerial;

    QListWidgetItem* m_loadingItem = nullptr;
    QListWidgetItem* m_spacerItem = nullptr;

    int m_playingRow = -1;
    int m_candidateRow = -1;
    qint64 m_candidateTick = -1;
    qint64 m_tickCounter = 0;
    int m_lastScrollValue = 0;
    int m_settleValue = 0;
    QTimer m_settleTimer;
    QTimer m_autoplayTimer;

    QList<QPointer<MomentsThread>> m_tickers;
    QList<QMetaObject::Connection> m_connections;
};
