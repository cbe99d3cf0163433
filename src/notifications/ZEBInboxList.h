#pragma once

#include "ZEBLatestRequest.h"
#include "ZEBResInbox.h"

#include <QList>
#include <QPointer>
#include <QWidget>

class QLabel;
class QListWidget;
class QListWidgetItem;
class ZEBLazyRows;
class ZEBRowPacer;

// The inbox's list of letters with the unread count in its title. A click opens the letter and
// reports it; the letter counts as read once the user moves on to another one. Further pages come
// in as the user scrolls down, strictly forward and never past the page total or the search cap.
class ZEBInboxList : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kWidth = 332;
    static constexpr int kRowHeight = 152;
    static constexpr int kPageSize = 15;

    // page: the first element of the last page reply; letters: the rows (letters of group 2).
    ZEBInboxList(const ZEBResInboxList& page, const QList<ZEBResInbox>& letters, int unread, int selected,
                 QWidget* parent = nullptr);

    QString licence() const { return m_licence; }
    QList<ZEBResInbox> letters() const { return m_letters; }
    int unreadCount() const { return m_unread; }
    int selectedIndex() const { return m_selected; }
    QString titleText() const;
    QListWidget* list() const { return m_list; }
    ZEBLazyRows* lazyRows() const { return m_rows; }
    bool isBuilding() const;
    // Scrolls the row into view and handles it as a click; an index outside the rows is ignored.
    void selectRow(int index);

signals:
    void clickedInbox(ZEBResInbox letter);

public slots:
    void valueScrollChange(int value);
    void clickInbox(QListWidgetItem* item);
    void onValueCreated(int index);
    void onValueCreatedLoadMore(int index);

private:
    void onBuilt();
    void onNextPage(const QJsonObject& obj, int status);
    void onNextPageBuilt();
    void addFiller();
    void showTitle();
    QWidget* makeRow(int index);
    QWidget* makePlaceholder() const;
    bool hasMorePages() const;

    ZEBResInboxList m_page;
    QList<ZEBResInbox> m_letters;
    QList<ZEBResInbox> m_nextLetters;
    int m_unread;
    int m_selected;
    int m_clicked = -1;
    QString m_licence;
    QLabel* m_title = nullptr;
    QListWidget* m_list = nullptr;
    ZEBLazyRows* m_rows = nullptr;
    QPointer<ZEBRowPacer> m_pacer;
    bool m_nextLoading = false;
    bool m_loadingRowShown = false;
    bool m_nextArrived = false;
    bool m_windowQueued = false;
    ZEBLatestRequest m_nextRequest;
};
