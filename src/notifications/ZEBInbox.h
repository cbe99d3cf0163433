#pragma once

#include "ZEBInboxList.h"
#include "ZEBInboxNo.h"
#include "ZEBLatestRequest.h"
#include "ZEBResInbox.h"
#include "ZEBResNotification.h"
#include "ZEBSettingPage.h"

#include <QPointer>

class QHBoxLayout;

// The inbox page: the service's letters (group 2) with the unread count, and the letter view beside
// them. A notification that points to a letter opens the inbox at that letter: the rows shown are
// searched first, then the service's pages, strictly forward up to the page total and a fixed cap.
class ZEBInbox : public ZEBSettingPage
{
    Q_OBJECT
public:
    explicit ZEBInbox(QWidget* parent = nullptr);

    void resetScreen() override;
    void reload() override;
    void cancelRequests() override;
    // Leaving the inbox only clears what it shows: its pending requests still complete.
    void leave() override { clearContent(); }
    void showAccessState(QWidget* page) override;
    void clearContent();
    void openLetter(const ZEBResAttachPayload& attach, const QString& letterId);

    ZEBInboxList* list() const { return m_list; }
    ZEBInboxNo* letterView() const { return m_view; }
    bool isLoading() const { return m_loading; }

public slots:
    void responseLoadListInbox(QJsonObject obj, int statusCode);
    void responseLoadNumberInboxUnRead(QJsonObject obj, int statusCode);
    void clickedNotification(ZEBResInbox letter);

private:
    // Sends a request whose end (reply, failure, time-out or a reply diverted elsewhere) is counted
    // once for the load it belongs to.
    void send(ZEBLatestRequest& slot, const QString& url, const QJsonObject& body,
              void (ZEBInbox::*handler)(QJsonObject, int));
    void requestSearchPage();
    void onSearchPage(const QJsonObject& obj, int status);
    void onSearchUnread(QJsonObject obj, int status);
    void onLoadEnded();
    void showResult();
    void showOpened();
    void showList(const ZEBResInboxList& page, const QList<ZEBResInbox>& letters, int selected);
    void showLoading();
    static QString plainId(QString id);

    QWidget* m_content = nullptr;
    QHBoxLayout* m_layout = nullptr;
    QPointer<ZEBInboxList> m_list;
    QPointer<ZEBInboxNo> m_view;
    ZEBResInboxList m_page;
    int m_unread = 0;
    bool m_noLetters = true;
    bool m_loading = false;
    bool m_searching = false;
    bool m_searchDone = false;
    int m_pending = 0;
    int m_generation = 0;
    QString m_wanted;
    int m_found = -1;
    bool m_morePages = false;
    int m_nextPage = 1;
    int m_lastPage = 0;
    QList<ZEBResInbox> m_gathered;
    ZEBLatestRequest m_listRequest;
    ZEBLatestRequest m_unreadRequest;
};
