/*
 * Clicks through the settings menu, fills in and sends the support form, and loads the about page,
 * with one fake service behind them for the whole run. init() resets that service and the list of
 * caught links before each case, so a case can count requests and links from its own start.
 * Replies arrive asynchronously, so the cases wait with the QTRY macros before they look at a form
 * or page. The support cases mostly reach a filled form through chooseProblem(), which picks a
 * topic and then a problem.
 */
#include "EklvTest.h"

#include "NotificationService.h"
#include "ZEBAboutUs.h"
#include "ZEBInbox.h"
#include "ZEBNotificationSystem.h"
#include "ZEBSetting.h"
#include "ZEBSettingWidget.h"

#include <QLabel>
#include "ZEBSupport.h"

#include <QDesktopServices>
#include <QUrl>


// The settings menu, the support form and the about page against the local service.
class TestSettingPages : public QObject
{
    Q_OBJECT

    static inline const QString kTopics = QStringLiteral("/api/v2/des/support/topic/list/");
    static inline const QString kCreate = QStringLiteral("/api/v2/des/support/create/");
    static inline const QString kAbout = QStringLiteral("/api/v2/des/introduction/page/");

private slots:
    void initTestCase()
    {
        m_service = NotiService::start(0, 3);
        QVERIFY(m_service);
        // Handlers are set for file and javascript too, so a link of that kind handed to the
        // desktop would show up in the catcher. The slot is found by its name, "open".
        for (const char* scheme : {"http", "https", "file", "javascript"})
            QDesktopServices::setUrlHandler(QLatin1String(scheme), &m_catcher, "open");
    }

    // Qt Test calls this before each test function and again for each data row.
    void init()
    {
        QVERIFY(m_service->reset());
        m_catcher.opened.clear();
    }

    void menuSwitchesPages()
    {
        ZEBSetting setting;
        QSignalSpy changed(&setting, &ZEBSetting::sn_ChangeTab);
        QVERIFY(setting.entry(0)->isSelected());
        QCOMPARE(setting.entry(0)->currentStyle(), ZEBSettingWidget::kSelectedStyle);

        // The selected entry does nothing.
        QTest::mouseClick(setting.entry(0), Qt::LeftButton);
        QCOMPARE(changed.count(), 0);

        QTest::mouseClick(setting.entry(1), Qt::LeftButton);
        QCOMPARE(changed.count(), 1);
        QCOMPARE(setting.currentTab(), int(ZEBSetting::TabSupport));
        QVERIFY(setting.entry(1)->isSelected());
        QVERIFY(!setting.entry(0)->isSelected());
        QCOMPARE(setting.entry(0)->currentStyle(), ZEBSettingWidget::kNormalStyle);
        // The topic box does not exist until the form is built, so the case waits for it.
        QTRY_VERIFY(setting.support()->topicBox());

        QTest::mouseClick(setting.entry(2), Qt::LeftButton);
        QCOMPARE(setting.currentTab(), int(ZEBSetting::TabAbout));
        // Leaving support dropped its form.
        QTRY_VERIFY(!setting.support()->topicBox());
        QTRY_VERIFY(setting.about()->browser());

        // A letter to open takes the screen back to the inbox without a tab change.
        setting.openInboxLetter(ZEBResNotification(), QStringLiteral("acm-1"));
        // The tab moves back to the inbox, yet the count below stays at 2, from the clicks on
        // entries 1 and 2.
        QCOMPARE(setting.currentTab(), int(ZEBSetting::TabInbox));
        QVERIFY(setting.entry(0)->isSelected());
        QCOMPARE(changed.count(), 2);
        QTRY_VERIFY(setting.inbox()->list());
    }

    void longEntryTextIsElided()
    {
        // Eighty wide letters cannot fit the entry. U+2026 is the single ellipsis character, and
        // text() still returns the full string.
        ZEBSettingWidget entry(QString(80, QLatin1Char('W')), false);
        QVERIFY(entry.shownText() != entry.text());
        QVERIFY(entry.shownText().endsWith(QChar(0x2026)));
    }

    // The arrow keeps its 24 px: the picture is drawn at three times that for sharp screens.
    void entryArrowKeepsItsSize()
    {
        ZEBSettingWidget entry(QStringLiteral("Hộp thư"), false);
        QLabel* arrow = nullptr;
        for (QLabel* label : entry.findChildren<QLabel*>()) {
            // A label that shows text has no pixmap, so both the pointer and the picture are
            // checked before the label is taken.
            if (label->pixmap() && !label->pixmap()->isNull())
                arrow = label;
        }
        QVERIFY(arrow);
        const QPixmap* picture = arrow->pixmap();
        // A pixmap's size is in device pixels; dividing by its ratio gives the size on screen, so
        // 72 x 72 at ratio 3 comes out as 24 x 24.
        QCOMPARE(picture->size() / picture->devicePixelRatio(), QSize(24, 24));
    }

    void sendNeedsThirtyTwoCharacters_data()
    {
        QTest::addColumn<int>("length");
        QTest::addColumn<bool>("enabled");
        // 31 and 32 sit on both sides of the lower limit, and 512 is the figure the counter shows
        // as its maximum.
        QTest::newRow("empty") << 0 << false;
        QTest::newRow("31") << 31 << false;
        QTest::newRow("32") << 32 << true;
        QTest::newRow("512") << 512 << true;
    }

    void sendNeedsThirtyTwoCharacters()
    {
        QFETCH(int, length);
        QFETCH(bool, enabled);
        ZEBSupport support;
        QVERIFY(chooseProblem(support, 0, 0));
        // Replaces the text that choosing the problem filled in, so the length under test is
        // exact. For length 0 the button must stay off although a problem is chosen.
        support.description()->setPlainText(QString(length, QLatin1Char('x')));
        QCOMPARE(support.sendButton()->isEnabled(), enabled);
        QCOMPARE(support.counter()->text(), QStringLiteral("%1/512").arg(length));
    }

    void problemFillsAndTopicClears()
    {
        ZEBSupport support;
        QVERIFY(chooseProblem(support, 0, 1));
        // Choosing a problem copies its text into the description and unlocks the field.
        QCOMPARE(support.description()->toPlainText(), QStringLiteral("Hình ảnh giật."));
        QVERIFY(support.description()->isEnabled());
        // Forty characters are enough to enable sending, so the disabled button after the topic
        // change is a real change of state.
        support.description()->setPlainText(QString(40, QLatin1Char('y')));
        QVERIFY(support.sendButton()->isEnabled());

        support.topicBox()->setCurrentIndex(1);
        QVERIFY(support.description()->toPlainText().isEmpty());
        QVERIFY(!support.description()->isEnabled());
        // The new topic brings its own list, here with one problem, but none is chosen yet. That
        // is why the description is empty and locked.
        QCOMPARE(support.problemBox()->currentIndex(), -1);
        QCOMPARE(support.problemBox()->count(), 1);
        QVERIFY(!support.sendButton()->isEnabled());
        QCOMPARE(support.counter()->text(), QStringLiteral("0/512"));
    }

    void successSendsAndResets()
    {
        ZEBSupport support;
        QVERIFY(chooseProblem(support, 1, 0));
        const QString text = QStringLiteral("Không thấy bản ghi của ngày hôm qua trên lịch.");
        support.description()->setPlainText(text);
        QTest::mouseClick(support.sendButton(), Qt::LeftButton);
        // Checked before the event loop can handle the reply: button and topic box are locked
        // while the request is under way, so a second click cannot send it twice.
        QVERIFY(!support.sendButton()->isEnabled());
        QVERIFY(!support.topicBox()->isEnabled());
        QTRY_COMPARE(ZEBNotificationSystem::instance()->title(), QStringLiteral("Đã gửi yêu cầu hỗ trợ"));
        QCOMPARE(ZEBNotificationSystem::instance()->body(), QStringLiteral("Yêu cầu hỗ trợ của bạn đã được gửi tới chúng tôi."));
        QCOMPARE(m_service->supportRequests().size(), 1);
        // Problem 0 of topic 1 has the id p3; the request carries that id and not the position in
        // the box.
        QCOMPARE(m_service->supportRequests().at(0).toObject().value("problem_id").toString(), QStringLiteral("p3"));
        QCOMPARE(m_service->supportRequests().at(0).toObject().value("message").toString(), text);
        QVERIFY(support.description()->toPlainText().isEmpty());
        // A successful send returns the form to its starting state, with no topic chosen and the
        // button off until a new problem and text are entered.
        QCOMPARE(support.topicBox()->currentIndex(), -1);
        QVERIFY(support.topicBox()->isEnabled());
        QVERIFY(!support.sendButton()->isEnabled());
    }

    void failureKeepsTheForm()
    {
        // The status is 200 and only the body says the request failed, so the form has to read
        // "result" and not rely on the status.
        m_service->addScript(NotiService::reply(kCreate, 200, R"({"result":false})", 1));
        ZEBSupport support;
        QVERIFY(chooseProblem(support, 0, 0));
        // 33 characters are just above the limit, so the button can come back on after the failure
        // without any edit.
        const QString text(33, QLatin1Char('z'));
        support.description()->setPlainText(text);
        support.sendSupport();
        // The notification is a shared singleton that may still show an earlier title, so the case
        // waits for the failure title before it checks the form.
        QTRY_COMPARE(ZEBNotificationSystem::instance()->title(), QStringLiteral("Gửi yêu cầu thất bại"));
        QCOMPARE(ZEBNotificationSystem::instance()->body(), QStringLiteral("Không thể gửi yêu cầu hỗ trợ. Vui lòng thử lại."));
        QVERIFY(support.sendButton()->isEnabled());
        QVERIFY(support.topicBox()->isEnabled());
        QCOMPARE(support.topicBox()->currentIndex(), 0);
        QCOMPARE(support.problemBox()->currentIndex(), 0);
        QCOMPARE(support.description()->toPlainText(), text);
    }

    void failedTopicsStillBuildTheForm()
    {
        m_service->addScript(NotiService::reply(kTopics, 500, "{}", 1));
        ZEBSupport support;
        support.reload();
        // chooseProblem() would not work here, as there is no topic to pick. The form must still
        // appear, with an empty box.
        QTRY_VERIFY(support.topicBox());
        QCOMPARE(support.topicBox()->count(), 0);
    }

    void aboutShowsTheServicePage()
    {
        ZEBAboutUs about;
        about.resize(1200, 800);
        about.reload();
        // The title stays hidden until the page has arrived, and then appears together with the
        // browser.
        QVERIFY(!about.isTitleShown());
        QTRY_VERIFY(about.browser());
        QVERIFY(about.isTitleShown());
        QVERIFY(about.browser()->toPlainText().contains(QStringLiteral("Dịch vụ camera.")));
        QCOMPARE(NotiService::requests(*m_service, kAbout).at(0).query, QStringLiteral("la=vi"));

        // Links go to the desktop's browser, http and https only; the page itself stays put.
        emit about.browser()->anchorClicked(QUrl(QStringLiteral("https://example.com/eklv")));
        emit about.browser()->anchorClicked(QUrl(QStringLiteral("file:///etc/passwd")));
        emit about.browser()->anchorClicked(QUrl(QStringLiteral("javascript:alert(1)")));
        // One entry proves that the other two links were dropped, since their schemes lead to the
        // same catcher.
        QCOMPARE(m_catcher.opened, (QList<QUrl>{QUrl(QStringLiteral("https://example.com/eklv"))}));
        // A QTextBrowser that followed the link itself would have a source set.
        QVERIFY(about.browser()->source().isEmpty());
        QVERIFY(about.browser()->toPlainText().contains(QStringLiteral("Dịch vụ camera.")));
    }

    void aboutStaysBlankOnFailure_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        // One row fails by status although it has a body, the other by an empty body although the
        // status is 200; neither check alone would catch both.
        QTest::newRow("server error") << 500 << QByteArray("oops");
        QTest::newRow("empty page") << 200 << QByteArray();
    }

    void aboutStaysBlankOnFailure()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        ZEBFakeScript script = NotiService::reply(kAbout, status, body, 1);
        script.contentType = "text/html";
        m_service->addScript(script);
        ZEBAboutUs about;
        about.reload();
        // No browser will appear to wait for, so the end of loading is the signal that the reply
        // was handled.
        QTRY_VERIFY(!about.isLoading());
        QVERIFY(!about.browser());
        QVERIFY(!about.isTitleShown());
        QVERIFY(!about.findChild<QLabel*>(QStringLiteral("loadingSpinner")));
    }

private:
    // Returns a bool instead of using QVERIFY, because a failed QVERIFY in a helper leaves just
    // the helper and the case would go on.
    static bool chooseProblem(ZEBSupport& support, int topic, int problem)
    {
        support.reload();
        if (!QTest::qWaitFor([&support]() { return support.topicBox() != nullptr; }, EklvTest::kWaitMs))
            return false;
        // A form that was just built must have sending and the problem box locked until a topic is
        // chosen.
        if (support.sendButton()->isEnabled() || support.problemBox()->isEnabled())
            return false;
        // The topic goes first because it fills the problem box; with that box empty, the problem
        // index would not take. The last line reports an index the box did not accept.
        support.topicBox()->setCurrentIndex(topic);
        support.problemBox()->setCurrentIndex(problem);
        return support.problemBox()->currentIndex() == problem;
    }

    std::unique_ptr<ZEBFakeService> m_service;
    UrlCatcher m_catcher;
};

EKLV_TEST_MAIN(TestSettingPages)
#include "tst_settingpages.moc"
