#pragma once

#include "ZEBBellPopup.h"
#include "ZEBLazyRows.h"
#include "ZEBLatestRequest.h"
#include "ZEBResNotification.h"

#include <QJsonArray>
#include <QList>
#include <QListWidget>
#include <QPoint>
#include <QPointer>
#include <QWidget>

class QHBoxLayout;
class QListWidgetItem;
class ZEBRowPacer;

// The bell pop-up: the user's notifications of the camera-event group under the title bar's bell,
// 20 per page, a further page asked for when the user scrolls down. Rows are built one per pace tick
// and only those around the row in view hold real widgets. One per session: sign-out forgets it
// (resetInstance) and the next session builds a new one.
class ZEBNotificationDialog : public ZEBBellPopup
{
    Q_OBJECT
public:
    static constexpr int kWidth = 342;
    static constexpr int kEmptyHeight = 63;
    static constexpr int kLoadingSize = 28;
    static constexpr int kPageSize = 20;
    static constexpr int kHeaderHeight = 56;
    static constexpr int kArrowHeight = 7;

    static ZEBNotificationDialog* getInstance();
    // Forgets the pop-up without deleting it (it stays with its owner until that goes).
    static void resetInstance();
    // The session's pop-up; null when none was built yet.
    static ZEBNotificationDialog* existing();

    void attachToWindow(QWidget* owner) override;
    void moveTo(int x, int y) override;
    void loadFirstPage() override;
    void closeDialog() override;
    void showAccessError(int code) override;

    bool isLoading() const { return m_firstLoading; }
    bool isLoadingNextPage() const { return m_nextLoading; }
    // The notifications listed, in row order.
    const QList<ZEBResNotification>& rows() const { return m_notifications; }
    int currentPage() const { return m_hasPages ? m_page.currentPage : 0; }
    int pageTotal() const { return m_hasPages ? m_page.pageTotal : 0; }
    // The code of the access error shown, 0 when none.
    int accessError() const { return m_accessError; }
    QPoint position() const { return m_position; }
    QListWidget* list() const { return m_list; }
    ZEBLazyRows* lazyRows() const { return m_rows; }
    // True while a page's rows are still being built.
    bool isBuilding() const;

public slots:
    void valueScrollChange(int value);
    void clickNotification(QListWidgetItem* item);
    void onValueCreated(int index);
    void onValueCreatedLoadMore(int index);
    void setupEmptyNoti();

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    ZEBNotificationDialog();
    void onFirstPage(const QJsonObject& obj, int status);
    void onFirstPageBuilt();
    void onNextPage(const QJsonObject& obj, int status);
    void onNextPageBuilt();
    void showRowWindow();
    void requestPage(int page, ZEBLatestRequest& slot, void (ZEBNotificationDialog::*handler)(const QJsonObject&, int));
    // Takes the reply's first page; returns its camera-event notifications.
    QList<ZEBResNotification> readPage(const QJsonObject& obj);
    void addFiller();
    void clearRows();
    void clearContent();
    void showBox(const QString& text, bool withSpacing);
    void applySize();
    void setPanelHeight(int height);
    void applyMask();
    QWidget* makeRow(int index);
    QWidget* makePlaceholder(int index) const;

    QPointer<QWidget> m_owner;
    QPoint m_position;
    QWidget* m_content = nullptr;
    QHBoxLayout* m_contentLayout = nullptr;
    QPointer<QListWidget> m_list;
    QPointer<ZEBLazyRows> m_rows;
    QPointer<ZEBRowPacer> m_pacer;
    QListWidgetItem* m_header = nullptr;
    ZEBResNotificationList m_page;
    bool m_hasPages = false;
    QList<ZEBResNotification> m_notifications;
    QList<ZEBResNotification> m_nextNotifications;
    bool m_firstLoading = false;
    bool m_nextLoading = false;
    bool m_loadingRowShown = false;
    bool m_nextArrived = false;
    bool m_shown = false;
    bool m_windowQueued = false;
    int m_accessError = 0;
    ZEBLatestRequest m_firstRequest;
    ZEBLatestRequest m_nextRequest;
};
