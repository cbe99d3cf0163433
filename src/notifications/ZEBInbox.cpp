/*
 * Loads the inbox and shows its letters beside a view of the chosen one. A plain load asks for the
 * first list page and the unread number together; a search for one letter asks for the unread
 * number and walks the list pages one after another. Either way m_pending starts at 2, and
 * onLoadEnded() builds the screen once both parts have ended, in whichever order. Each new load,
 * search or cancel raises m_generation, and a request's end counts only if the value it captured
 * is still current.
 */
#include "ZEBInbox.h"

#include "ZEBApiBodies.h"
#include "ZEBApiSession.h"
#include "ZEBApiUrls.h"
#include "ZEBInboxList.h"
#include "ZEBInboxNo.h"
#include "ZEBNotificationGroups.h"
#include "ZEBNotificationTimings.h"
#include "ZEBResponseData.h"
#include "ZEBSpinner.h"

#include <QHBoxLayout>
#include <QLabel>

ZEBInbox::ZEBInbox(QWidget* parent)
    : ZEBSettingPage(parent)
{
    setObjectName(QStringLiteral("ZEBInbox"));
    setAutoFillBackground(true);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    auto* page = new QHBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->setSpacing(0);
    m_content = new QWidget(this);
    m_content->setAttribute(Qt::WA_StyledBackground);
    m_content->setStyleSheet(QStringLiteral("background-color: #111113"));
    m_content->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    page->addWidget(m_content);
    m_layout = new QHBoxLayout(m_content);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
    m_layout->setAlignment(Qt::AlignCenter);
}

// Ids are compared without hyphens, so "ab-12" and "ab12" are the same letter.
QString ZEBInbox::plainId(QString id)
{
    return id.remove(QLatin1Char('-'));
}

// Resets the pointers along with the layout, because openLetter() and clickedNotification() test
// them before use.
void ZEBInbox::clearContent()
{
    m_accessPage = nullptr;
    clearLayout(m_layout);
    m_list = nullptr;
    m_view = nullptr;
}

void ZEBInbox::showLoading()
{
    clearContent();
    m_layout->addWidget(makeSpinner(kLargeSpinner, QLatin1String(kSpinnerMargins)), 0, Qt::AlignCenter);
}

void ZEBInbox::reload()
{
    showLoading();
    resetScreen();
}

void ZEBInbox::cancelRequests()
{
    // Raised before the requests are dropped, so that their ending can't reach onLoadEnded() and
    // build a screen over the cleared one.
    ++m_generation;
    m_listRequest.drop();
    m_unreadRequest.drop();
    m_loading = false;
    clearContent();
}

void ZEBInbox::showAccessState(QWidget* page)
{
    cancelRequests();
    m_accessPage = page;
    m_layout->addWidget(page);
    page->show();
}

void ZEBInbox::send(ZEBLatestRequest& slot, const QString& url, const QJsonObject& body,
                    void (ZEBInbox::*handler)(QJsonObject, int))
{
    ZEBRequest* request = slot.replace(ZEBApiSession::instance()->postJson(url, body));
    const int generation = m_generation;
    // Both connections below hold a copy of end, so the flag has to be shared: a reply followed by
    // the request's destruction must lower m_pending once, not twice.
    auto counted = std::make_shared<bool>(false);
    auto end = [this, generation, counted]() {
        if (*counted || generation != m_generation)
            return;
        *counted = true;
        onLoadEnded();
    };
    connect(request, &ZEBRequest::sendSignal, this, [this, handler, end](const QJsonObject& obj, int status) {
        (this->*handler)(obj, status);
        // Runs after the handler, since it may build the screen from what the handler has just
        // stored.
        end();
    });
    // A reply diverted as a lost-access code never comes: the request's end still counts.
    connect(request, &QObject::destroyed, this, end);
}

void ZEBInbox::resetScreen()
{
    // Raised before m_pending is set again, so a replaced request that ends late doesn't count
    // towards this load. The defaults below are what the screen shows if a request ends without a
    // reply.
    ++m_generation;
    m_searching = false;
    m_loading = true;
    m_noLetters = true;
    m_page = ZEBResInboxList();
    m_unread = 0;
    m_pending = 2;
    send(m_listRequest, urlInboxLetterList(), ZEBApiBodies::letterList(1), &ZEBInbox::responseLoadListInbox);
    send(m_unreadRequest, urlInboxLetterUnreadNumber(), ZEBApiBodies::letterUnreadNumber(),
         &ZEBInbox::responseLoadNumberInboxUnRead);
}

void ZEBInbox::responseLoadListInbox(QJsonObject obj, int statusCode)
{
    m_page = ZEBResInboxList();
    ZEBResponseData<ZEBResInboxList> envelope(obj);
    if (statusCode == 200 && envelope.first()) {
        const ZEBResInboxList& first = *envelope.first();
        for (const ZEBResInbox& letter : first.letters) {
            // One letter of this group is enough to keep the page whole, letters of other types
            // included; with none, m_noLetters stays true and the screen is the empty one.
            if (isNotificationTypeGroup2(letter.letterType)) {
                m_page = first;
                m_noLetters = false;
                break;
            }
        }
    }
    envelope.deleteRecords();
}

void ZEBInbox::responseLoadNumberInboxUnRead(QJsonObject obj, int statusCode)
{
    ZEBResponseData<ZEBResLetterUnread> envelope(obj);
    m_unread = statusCode == 200 && envelope.result && envelope.first() ? envelope.first()->unreadNumber : 0;
    envelope.deleteRecords();
}

void ZEBInbox::onLoadEnded()
{
    // The first of the two ends takes m_pending from 2 to 1 and returns; the second takes it to 0
    // and goes on.
    if (--m_pending > 0)
        return;
    m_loading = false;
    if (m_searching)
        showOpened();
    else
        showResult();
}

// selected is an index into letters, or -1 for no selection. Without letters m_list stays null and
// the view stands alone in the middle.
void ZEBInbox::showList(const ZEBResInboxList& page, const QList<ZEBResInbox>& letters, int selected)
{
    clearContent();
    if (letters.isEmpty()) {
        m_view = new ZEBInboxNo(false);
        m_layout->addStretch();
        m_layout->addWidget(m_view);
        m_layout->addStretch();
        return;
    }
    m_list = new ZEBInboxList(page, letters, m_unread, selected);
    m_layout->addWidget(m_list);
    m_list->raise();
    m_view = new ZEBInboxNo(false);
    m_layout->addWidget(m_view);
    connect(m_list, &ZEBInboxList::clickedInbox, m_view, &ZEBInboxNo::showLetter);
}

void ZEBInbox::showResult()
{
    showList(m_page, m_noLetters ? QList<ZEBResInbox>() : m_page.letters, -1);
}

void ZEBInbox::clickedNotification(ZEBResInbox letter)
{
    if (m_view)
        m_view->showLetter(letter);
}

void ZEBInbox::openLetter(const ZEBResAttachPayload&, const QString& letterId)
{
    m_wanted = letterId;
    m_found = -1;
    const QString wanted = plainId(letterId);
    // A list loaded under another licence is not searched. On a match the row is selected and no
    // request is sent.
    if (m_list && m_list->licence() == ZEBApiSession::instance()->license()) {
        const QList<ZEBResInbox> shown = m_list->letters();
        for (int i = 0; i < shown.size(); ++i) {
            if (plainId(shown.at(i).id) == wanted) {
                m_list->selectRow(i);
                return;
            }
        }
    }
    // Search mode: the service's pages, from the first, until the letter turns up.
    ++m_generation;
    showLoading();
    m_searching = true;
    m_loading = true;
    m_searchDone = false;
    m_gathered.clear();
    m_page = ZEBResInboxList();
    m_nextPage = 1;
    m_lastPage = 0;
    m_morePages = true;
    m_unread = 0;
    // One for the unread number and one for the whole walk through the pages, however many it
    // takes.
    m_pending = 2;
    send(m_unreadRequest, urlInboxLetterUnreadNumber(), ZEBApiBodies::letterUnreadNumber(),
         &ZEBInbox::onSearchUnread);
    requestSearchPage();
}

void ZEBInbox::requestSearchPage()
{
    m_lastPage = m_nextPage;
    ZEBRequest* request = m_listRequest.replace(
        ZEBApiSession::instance()->postJson(urlInboxLetterList(), ZEBApiBodies::letterList(m_nextPage)));
    const int generation = m_generation;
    // Set before onSearchPage() runs, because that may replace this request with the next page's
    // under the same generation; the destruction of the answered request must not end the search.
    auto counted = std::make_shared<bool>(false);
    connect(request, &ZEBRequest::sendSignal, this, [this, generation, counted](const QJsonObject& obj, int status) {
        if (generation != m_generation)
            return;
        *counted = true;
        onSearchPage(obj, status);
    });
    connect(request, &QObject::destroyed, this, [this, generation, counted]() {
        // Ended without a reply (diverted elsewhere): the search ends with what it has.
        if (*counted || generation != m_generation)
            return;
        *counted = true;
        m_morePages = false;
        m_searchDone = true;
        onLoadEnded();
    });
}

void ZEBInbox::onSearchPage(const QJsonObject& obj, int status)
{
    ZEBResponseData<ZEBResInboxList> envelope(obj);
    const ZEBResInboxList* page = envelope.first();
    // Nothing below turns the flag on again, so letters that come with such a reply are still
    // gathered but no further page is asked for.
    if (status != 200 || !envelope.result)
        m_morePages = false;
    if (status == 200 && page) {
        m_page = *page;
        const QString wanted = plainId(m_wanted);
        QList<ZEBResInbox> letters;
        for (const ZEBResInbox& letter : page->letters) {
            if (isNotificationTypeGroup2(letter.letterType))
                letters.append(letter);
        }
        // The index is that of the letter in m_gathered once this page is appended, so it is
        // worked out first: with 12 gathered and a match at 3, m_found is 15. Counting over the
        // filtered letters keeps it in step with the rows.
        for (int i = 0; i < letters.size() && m_found < 0; ++i) {
            if (plainId(letters.at(i).id) == wanted || plainId(letters.at(i).acmId) == wanted)
                m_found = m_gathered.size() + i;
        }
        m_gathered += letters;
        // Strictly forward, never past the total; a reply without its page number ends it.
        if (page->currentPage <= 0 || page->currentPage < m_lastPage || page->currentPage >= page->pageTotal)
            m_morePages = false;
        else
            m_nextPage = page->currentPage + 1;
    } else {
        m_morePages = false;
    }
    envelope.deleteRecords();
    // While the walk goes on, onLoadEnded() is not called, so the spinner stays even if the unread
    // number is already in.
    if (m_found < 0 && m_morePages) {
        requestSearchPage();
        return;
    }
    m_searchDone = true;
    onLoadEnded();
}

void ZEBInbox::onSearchUnread(QJsonObject obj, int status)
{
    responseLoadNumberInboxUnRead(obj, status);
}

// When the letter never turned up, m_found is still -1 and the gathered letters are listed with
// none selected.
void ZEBInbox::showOpened()
{
    showList(m_page, m_gathered, m_found);
}
