#pragma once

#include "ZEBBellPopup.h"
#include "ZEBLatestRequest.h"
#include "ZEBResNotification.h"

#include <QList>
#include <QPoint>
#include <QPointer>
#include <QWidget>

class QLabel;
class QMovie;

// The bell pop-up: the list of the user's notifications under the title bar's bell. One per session:
// sign-out forgets it (resetInstance) and the next session builds a new one.
//
// This is the part the shell drives (attach, place, load the first page, close, access error); the
// rows and their paging are built with the notification list screen.
class ZEBNotificationDialog : public ZEBBellPopup
{
    Q_OBJECT
public:
    static constexpr int kWidth = 342;
    static constexpr int kEmptyHeight = 63;
    static constexpr int kLoadingSize = 28;
    static constexpr int kPageSize = 20;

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

    bool isLoading() const { return m_loadingPage; }
    const QList<ZEBResNotification>& rows() const { return m_rows; }
    int currentPage() const { return m_currentPage; }
    int pageTotal() const { return m_pageTotal; }
    // The code of the access error shown, 0 when none.
    int accessError() const { return m_accessError; }
    QPoint position() const { return m_position; }

private:
    ZEBNotificationDialog();
    void onFirstPage(const QJsonObject& obj, int status);
    void applySize();

    QPointer<QWidget> m_owner;
    QPoint m_position;
    QLabel* m_loading = nullptr;
    QMovie* m_spinner = nullptr;
    QLabel* m_error = nullptr;
    QList<ZEBResNotification> m_rows;
    bool m_loadingPage = false;
    int m_currentPage = 0;
    int m_pageTotal = 0;
    int m_accessError = 0;
    ZEBLatestRequest m_request;
};
