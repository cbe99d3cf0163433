/*
 * Tests the inbox, its letter list and the letter view against a local service with 40 letters,
 * then the functions that turn letter text into HTML and open web links. load() fills an inbox and
 * waits until the rows are drawn; openLetter() is tried both on a filled list and on an empty
 * inbox, where it pages until the letter turns up. Scripted replies take over where a failure, a
 * late answer or an odd page number is needed. Opened links go to one UrlCatcher in place of a
 * browser, and init() empties it and resets the service before each test.
 */
#include "EklvTest.h"

#include "NotificationService.h"
#include "ZEBInbox.h"
#include "ZEBInboxList.h"
#include "ZEBInboxNo.h"
#include "ZEBInboxWidget.h"
#include "ZEBLazyRows.h"
#include "ZEBLetterText.h"
#include "ZEBWebLink.h"

#include <QDesktopServices>
#include <QJsonDocument>
#include <QListWidget>
#include <QScrollBar>
#include <QLabel>
#include <QUrl>


// The inbox and the letter view end to end against the local service, and the letter's text.
class TestInbox : public QObject
{
    Q_OBJECT

    static inline const QString kList = QStringLiteral("/api/v2/inbox/letter/list/");
    // The number in the list's title comes from here and not from counting the letters shown.
    static inline const QString kUnread = QStringLiteral("/api/v2/inbox/letter/unread/number/");
    static inline const QString kStatus = QStringLiteral("/api/v2/des/inbox/status/update/");
    static inline const QString kDetails = QStringLiteral("/api/v2/inbox/letter/details/");

private slots:
    void initTestCase()
    {
        qRegisterMetaType<ZEBResInbox>();
        // 40 letters: 15 a page, every fourth of a type the inbox leaves out.
        m_service = NotiService::start(0, 40);
        QVERIFY(m_service);
        // The schemes that openWebLink() has to refuse are registered as well: if such a link were
        // opened after all, the catcher would record it and the test would fail.
        for (const char* scheme : {"http", "https", "file", "javascript", "ftp", "mailto"})
            QDesktopServices::setUrlHandler(QLatin1String(scheme), &m_catcher, "open");
    }

    void init()
    {
        // Scripted replies must go too: the one in unreadCountNeverBelowZero has no limit of times
        // and would give the tests after it a title of 0.
        QVERIFY(m_service->reset());
        // Qt Test runs init() before each data row as well, so linksOpen() can expect exactly one
        // URL per row.
        m_catcher.opened.clear();
    }

    // What a test left in flight reaches the service before the next one starts.
    void cleanup() { QTRY_COMPARE(ZEBApiSession::instance()->liveRequestCount(), 0); }

    void titleCountsUnreadLetters()
    {
        ZEBInbox inbox;
        ZEBInboxList* list = load(inbox);
        QVERIFY(list);
        // 40 covers all unread letters of the service, including the ten of the hidden type and
        // those on later pages, while the list holds only 12.
        QCOMPARE(list->titleText(), QStringLiteral("Hộp thư (40)"));
        // Page 1: letters 0 … 14 without 3, 7 and 11.
        QCOMPARE(list->letters().size(), 12);
        QCOMPARE(list->letters().at(3).id, QStringLiteral("let-4-x"));
        QCOMPARE(list->lazyRows()->realCount(), ZEBLazyRows::kInitialRows);
        QVERIFY(!list->lazyRows()->isBuilt(11));
        QCOMPARE(NotiService::requests(*m_service, kList).at(0).bodyJson(),
                 (QJsonObject{{"page_number", 1}, {"max_record", 15}, {"filter", "all"}}));
    }

    void selectingAThenBCountsAOnce()
    {
        ZEBInbox inbox;
        ZEBInboxList* list = load(inbox);
        QVERIFY(list);
        list->selectRow(0);
        QTRY_COMPARE(label(inbox.letterView()->titleLabel()), QStringLiteral("Thư 0"));
        // A is only opened: it counts once the user moves on.
        QCOMPARE(list->titleText(), QStringLiteral("Hộp thư (40)"));
        // Leaving row 0 is what counts it. The title and the status change at once, without
        // waiting for the service.
        list->selectRow(1);
        QCOMPARE(list->titleText(), QStringLiteral("Hộp thư (39)"));
        QCOMPARE(list->letters().at(0).status, 1);
        auto* a = qobject_cast<ZEBInboxWidget*>(list->lazyRows()->rowWidget(0));
        auto* b = qobject_cast<ZEBInboxWidget*>(list->lazyRows()->rowWidget(1));
        QVERIFY(a->isRead() && !a->isSelected());
        QVERIFY(b->isSelected());
        // Each letter is reported when it is opened: B has its request here although the title
        // counts it only once it is left.
        QTRY_COMPARE(NotiService::requests(*m_service, kStatus).size(), 2);
        QCOMPARE(NotiService::requests(*m_service, kStatus).at(0).bodyJson(),
                 (QJsonObject{{"letter_ids", QJsonArray{"let-0-x"}}}));
        QCOMPARE(NotiService::requests(*m_service, kStatus).at(1).bodyJson(),
                 (QJsonObject{{"letter_ids", QJsonArray{"let-1-x"}}}));
        QTRY_COMPARE(label(inbox.letterView()->titleLabel()), QStringLiteral("Thư 1"));

        // Back to A: B counts now, A never again.
        list->selectRow(0);
        QCOMPARE(list->titleText(), QStringLiteral("Hộp thư (38)"));
        list->selectRow(1);
        QCOMPARE(list->titleText(), QStringLiteral("Hộp thư (38)"));
    }

    void unreadCountNeverBelowZero()
    {
        // The service reports 0 unread while the letters themselves still have status 0. Without a
        // lower limit, leaving rows 0 and 1 would take the number to -2.
        m_service->addScript(NotiService::reply(kUnread, 200, R"({"result":true,"data":[{"unread_number":0}]})"));
        ZEBInbox inbox;
        ZEBInboxList* list = load(inbox);
        QVERIFY(list);
        QCOMPARE(list->titleText(), QStringLiteral("Hộp thư (0)"));
        list->selectRow(0);
        list->selectRow(1);
        list->selectRow(2);
        QCOMPARE(list->unreadCount(), 0);
        QCOMPARE(list->titleText(), QStringLiteral("Hộp thư (0)"));
    }

    void openByAcmIdPagesUntilFound()
    {
        ZEBInbox inbox;
        inbox.openLetter(ZEBResAttachPayload(), QStringLiteral("acm-25"));
        QTRY_VERIFY(inbox.list() && !inbox.list()->isBuilding());
        ZEBInboxList* list = inbox.list();
        // Page 1 gives 12 letters, letter 25 is the 8th shown of page 2.
        QCOMPARE(list->selectedIndex(), 19);
        // Page 2 shows 16, 17, 18, 20, 21, 22, 24 and 25, as 15, 19, 23 and 27 are of the hidden
        // type: 12 + 8 - 1 gives index 19.
        QCOMPARE(list->letters().at(19).id, QStringLiteral("let-25-x"));
        QTRY_COMPARE(label(inbox.letterView()->titleLabel()), QStringLiteral("Thư 25"));
        // The search asked for pages 1 and 2; the list, scrolled to the row, may go on with page 3.
        const QList<ZEBFakeLogEntry> pages = NotiService::requests(*m_service, kList);
        QVERIFY(pages.size() == 2 || pages.size() == 3);
        for (int i = 0; i < pages.size(); ++i)
            QCOMPARE(pages.at(i).bodyJson().value("page_number").toInt(), i + 1);
        QCOMPARE(list->titleText(), QStringLiteral("Hộp thư (40)"));
    }

    void openByIdSelectsAShownRow()
    {
        ZEBInbox inbox;
        ZEBInboxList* list = load(inbox);
        QVERIFY(list);
        // Dashes do not count.
        inbox.openLetter(ZEBResAttachPayload(), QStringLiteral("let5x"));
        QCOMPARE(inbox.list(), list);
        // Letter 3 is hidden, so let-5-x comes after 0, 1, 2 and 4, at index 4. It is found on the
        // page already loaded, so no further request is made.
        QCOMPARE(list->selectedIndex(), 4);
        QCOMPARE(NotiService::requests(*m_service, kList).size(), 1);
    }

    // Without current_page the search has no position to go on from, so it ends after one request
    // although page_total says 9. The letters received are still shown, with nothing selected
    // (-1).
    void searchStopsOnAReplyWithoutPageNumber()
    {
        m_service->addScript(NotiService::reply(
            kList, 200, R"({"result":true,"data":[{"page_total":9,"letters":[{"id":"x-1","letter_type":202001}]}]})"));
        ZEBInbox inbox;
        inbox.openLetter(ZEBResAttachPayload(), QStringLiteral("acm-39"));
        QTRY_VERIFY(!inbox.isLoading());
        QCOMPARE(NotiService::requests(*m_service, kList).size(), 1);
        QVERIFY(inbox.list());
        QCOMPARE(inbox.list()->selectedIndex(), -1);
    }

    // The first reply is page 1, as expected; the second, asked for as page 2, is page 1 again.
    // The search has to end there, or the unlimited reply with its page_total of 9 would keep it
    // asking.
    void searchStopsWhenPagesDoNotGoForward()
    {
        // A service that answers page 1 whatever is asked.
        m_service->addScript(NotiService::reply(
            kList, 200,
            R"({"result":true,"data":[{"current_page":1,"page_total":9,"letters":[{"id":"x-1","letter_type":202001}]}]})"));
        ZEBInbox inbox;
        inbox.openLetter(ZEBResAttachPayload(), QStringLiteral("acm-39"));
        QTRY_VERIFY(!inbox.isLoading());
        const QList<ZEBFakeLogEntry> pages = NotiService::requests(*m_service, kList);
        QCOMPARE(pages.size(), 2);
        QCOMPARE(pages.at(1).bodyJson().value("page_number").toInt(), 2);
    }

    // The search goes as far as the service has pages: a letter on page 55 of 60 is found there.
    void searchGoesPastPageFifty()
    {
        for (int page = 1; page <= 60; ++page) {
            const QString id = page == 55 ? QStringLiteral("far-letter") : QStringLiteral("p%1").arg(page);
            const QJsonObject letter{{"id", id}, {"acm_id", id}, {"letter_type", 202001}, {"title", id}};
            const QJsonObject body{{"result", true},
                                   {"data", QJsonArray{QJsonObject{{"current_page", page},
                                                                   {"page_total", 60},
                                                                   {"letters", QJsonArray{letter}}}}}};
            // Each reply serves one request, in the order added, so request n gets page n. With
            // one letter a page, the letter of page 55 ends up at index 54.
            m_service->addScript(NotiService::reply(kList, 200, QJsonDocument(body).toJson(QJsonDocument::Compact), 1));
        }
        ZEBInbox inbox;
        inbox.openLetter(ZEBResAttachPayload(), QStringLiteral("far-letter"));
        QTRY_VERIFY_WITH_TIMEOUT(inbox.list() && !inbox.list()->isBuilding(), EklvTest::kWaitMs);
        QCOMPARE(inbox.list()->selectedIndex(), 54);
        QCOMPARE(inbox.list()->letters().at(54).id, QStringLiteral("far-letter"));
        const QList<ZEBFakeLogEntry> pages = NotiService::requests(*m_service, kList);
        QVERIFY(pages.size() >= 55);
        QCOMPARE(pages.at(54).bodyJson().value("page_number").toInt(), 55);
    }

    // A list showing page 50 of 60 asks for page 51 when scrolled near its end.
    void listPagesPastPageFifty()
    {
        // The list is given its page directly, so it has no request of its own to send before the
        // scroll, and the first one logged must be for page 51.
        ZEBResInboxList page;
        page.currentPage = 50;
        page.pageTotal = 60;
        QList<ZEBResInbox> letters;
        for (int i = 0; i < ZEBInboxList::kPageSize; ++i)
            letters.append(ZEBResInbox(QJsonObject{{"id", QStringLiteral("l%1").arg(i)}, {"letter_type", 202001}}));
        page.letters = letters;
        ZEBInboxList list(page, letters, 0, -1);
        list.resize(ZEBInboxList::kWidth, 600);
        list.show();
        QTRY_VERIFY(!list.isBuilding());
        QScrollBar* bar = list.list()->verticalScrollBar();
        QTRY_VERIFY(bar->maximum() > 0);
        bar->setValue(bar->maximum());
        QTRY_COMPARE(NotiService::requests(*m_service, kList).size(), 1);
        QCOMPARE(NotiService::requests(*m_service, kList).at(0).bodyJson().value("page_number").toInt(), 51);
    }

    void lateDetailOfAnEarlierLetterIsDropped()
    {
        m_service->addScript(NotiService::held(kDetails));
        ZEBInboxNo view;
        // The list copies are titled A and B while the service calls the same letters Thư 0 and
        // Thư 1, so the label tells which source is shown.
        ZEBResInbox a(QJsonObject{{"id", "let-0-x"}, {"title", "A"}, {"letter_type", 202001}});
        ZEBResInbox b(QJsonObject{{"id", "let-1-x"}, {"title", "B"}, {"letter_type", 202001}});
        view.showLetter(a);
        // A is held at the service before B is asked for.
        QTRY_COMPARE(NotiService::requests(*m_service, kDetails).size(), 1);
        view.showLetter(b);
        QTRY_COMPARE(label(view.titleLabel()), QStringLiteral("Thư 1"));
        QVERIFY(QTest::qWaitFor([this]() { return m_service->releaseHeld(kDetails); }, EklvTest::kWaitMs));
        // The checks below prove something only once A's reply has been delivered; before that, B
        // would be shown in any case.
        QTRY_COMPARE(ZEBApiSession::instance()->liveRequestCount(), 0);
        QCOMPARE(label(view.titleLabel()), QStringLiteral("Thư 1"));
        QCOMPARE(view.letter().id, QStringLiteral("let-1-x"));
    }

    void failedDetailShowsTheListCopy()
    {
        m_service->addScript(NotiService::reply(kDetails, 500, "{}", 1));
        ZEBInboxNo view;
        ZEBResInbox a(QJsonObject{
            {"id", "let-0-x"}, {"title", "<b>Tiêu đề</b>"}, {"content", "Xem eklv.vn"}, {"create_at", 1765700000.0}});
        view.showLetter(a);
        QTRY_VERIFY(view.titleLabel());
        QVERIFY(!view.hasDetail());
        QCOMPARE(view.titleLabel()->text(), QStringLiteral("<b>Tiêu đề</b>"));
        QCOMPARE(view.titleLabel()->textFormat(), Qt::PlainText);
        QVERIFY(view.textLabel()->text().contains(QStringLiteral("href='eklv.vn'")));
        // The date is Vietnamese whatever the interface language.
        const QString date = view.dateLabel()->text();
        // The time is 14 December 2025, 08:13 UTC. In far western time zones the local day is
        // still the 13th, so only the month and year are fixed here.
        QVERIFY2(date.contains(QStringLiteral("/12/2025")), qPrintable(date));
        QCOMPARE(date, QLocale(QLocale::Vietnamese).toString(QDateTime::fromSecsSinceEpoch(1765700000),
                                                              QStringLiteral("dddd dd/MM/yyyy hh:mm")));
    }

    void letterText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("html");
        // arg() replaces both %1, so the address is the link's target and its text. The spaces
        // around the tag are part of the output, which gives two spaces after "Xem" below.
        const QString a = QStringLiteral(" <a style = \"color: #4099f9 !important;\" href='%1'>%1</a> ");
        QTest::newRow("plain") << "Xin chào" << "Xin chào";
        QTest::newRow("crlf is one break") << "a\r\nb\nc" << "a<br/>b<br/>c";
        QTest::newRow("trailing full stop") << "Xem eklv.vn." << "Xem " + a.arg("eklv.vn") + ".";
        QTest::newRow("repeated") << "eklv.vn và eklv.vn" << a.arg("eklv.vn") + " và " + a.arg("eklv.vn");
        // eklv.vn also occurs within the longer address and must not be linked again inside it.
        // The & is escaped both in the target and in the text.
        QTest::newRow("nested") << "eklv.vn rồi https://www.eklv.vn/a?x=1&y=2"
                                << a.arg("eklv.vn") + " rồi " + a.arg("https://www.eklv.vn/a?x=1&amp;y=2");
        QTest::newRow("markup escaped") << "<script>x</script> <a href='javascript:1'>b</a>"
                                        << "&lt;script&gt;x&lt;/script&gt; &lt;a href='javascript:1'&gt;b&lt;/a&gt;";
        QTest::newRow("quote in text") << "\"eklv.vn\"" << "&quot;" + a.arg("eklv.vn") + "&quot;";
    }

    void letterText()
    {
        QFETCH(QString, text);
        QFETCH(QString, html);
        QCOMPARE(letterRichText(text), html);
    }

    void linksOpen_data()
    {
        QTest::addColumn<QString>("link");
        QTest::addColumn<QString>("opened"); // empty: nothing opens
        QTest::newRow("https") << "https://eklv.vn/a" << "https://eklv.vn/a";
        QTest::newRow("http") << "http://eklv.vn" << "http://eklv.vn";
        QTest::newRow("no scheme") << "www.eklv.vn/x" << "http://www.eklv.vn/x";
        // Parsed as it stands, QUrl would take eklv.vn before the colon for the scheme; it has to
        // be read as a host with a port.
        QTest::newRow("host and port") << "eklv.vn:8080/x" << "http://eklv.vn:8080/x";
        QTest::newRow("file") << "file:///etc/passwd" << "";
        QTest::newRow("javascript") << "javascript:alert(1)" << "";
        QTest::newRow("ftp") << "ftp://eklv.vn" << "";
        QTest::newRow("mailto") << "mailto:a@eklv.vn" << "";
        QTest::newRow("no host") << "http:eklv" << "";
    }

    void linksOpen()
    {
        QFETCH(QString, link);
        QFETCH(QString, opened);
        QCOMPARE(openWebLink(link), !opened.isEmpty());
        QCOMPARE(m_catcher.opened.size(), opened.isEmpty() ? 0 : 1);
        if (!opened.isEmpty())
            QCOMPARE(m_catcher.opened.at(0), QUrl(opened));
    }

    void letterLinkClickOpensTheBrowser()
    {
        ZEBInboxNo view;
        ZEBResInbox a(QJsonObject{{"id", "let-2-x"}, {"title", "A"}});
        view.showLetter(a);
        QTRY_VERIFY(view.textLabel());
        // With this on, QLabel would open links itself and not emit linkActivated, so the view
        // could not refuse a scheme.
        QVERIFY(!view.textLabel()->openExternalLinks());
        emit view.textLabel()->linkActivated(QStringLiteral("www.eklv.vn"));
        emit view.textLabel()->linkActivated(QStringLiteral("javascript:www.eklv.vn"));
        QCOMPARE(m_catcher.opened, (QList<QUrl>{QUrl(QStringLiteral("http://www.eklv.vn"))}));
    }

private:
    static ZEBInboxList* load(ZEBInbox& inbox)
    {
        inbox.resize(1200, 900);
        inbox.reload();
        // list() is null until a page has arrived, hence the test before isBuilding(). On a
        // timeout the caller gets nullptr and has to check for it.
        if (!QTest::qWaitFor([&inbox]() { return inbox.list() && !inbox.list()->isBuilding(); }, EklvTest::kWaitMs))
            return nullptr;
        return inbox.list();
    }

    // The view may have no title label yet while its letter is being fetched; the empty string
    // lets QTRY_COMPARE go on waiting.
    static QString label(const QLabel* l) { return l ? l->text() : QString(); }

    std::unique_ptr<ZEBFakeService> m_service;
    UrlCatcher m_catcher;
};

EKLV_TEST_MAIN(TestInbox)
#include "tst_inbox.moc"
