// The intro's update panel, its waits and its link against the local service. Each case builds its own
// intro on the page container; the switch it asks for is watched, not carried out.
#include "EklvTest.h"
#include "SignInHarness.h"
#include "ZEBApiHooks.h"
#include "ZEBButton.h"
#include "ZEBIntro.h"
#include "ZEBLastView.h"
#include "ZEBPageView.h"
#include "ZEBPlainTextEdit.h"
#include "ZEBProgressbar.h"
#include "ZEBSessionReset.h"

#include <QDesktopServices>
#include <QLabel>
#include <QSignalSpy>

using namespace SignIn;

// Stands in for the system browser.
class UrlCatcher : public QObject
{
    Q_OBJECT
public:
    // Kept in order of arrival, so cases can check both how often a link was opened and which one.
    QList<QUrl> opened;
public slots:
    void open(const QUrl& url) { opened << url; }
};

// One harness and one link catcher serve all cases; init clears scripts, caught links and the
// stored login between them. The intro leaves for the next page when the next page, the login
// check and the version answer are all settled, and the cases hold back one of these at a time.
class TestIntroUpdate : public QObject
{
    Q_OBJECT
private:
    Harness h;
    UrlCatcher browser;
    const QString link = QStringLiteral("https://example.com/eklv/download");

    // The release title and body carry markup on purpose, so that a label which interprets it
    // instead of showing it is noticed. The version reply is an array with a single record.
    QByteArray offer(bool required, const QString& appLink, const QString& license = QString())
    {
        const QJsonObject record{{"new_version", true},
                                 {"app_link", appLink},
                                 {"update_required", required},
                                 {"new_license", license},
                                 {"last_version", "1.5.0"},
                                 {"release_title", "<b>Bản 1.5</b>"},
                                 {"release_body", QString::fromUtf8("Sửa lỗi\n<script>alert(1)</script>")}};
        return envelope(true, QJsonArray{record});
    }

    // The page container is the parent, but the caller owns the result through a scoped pointer.
    // Deleting it there also detaches it from the container, so no intro outlives its case.
    ZEBIntro* makeIntro()
    {
        auto* intro = new ZEBIntro(ZEBPageView::instance());
        intro->resize(924, 488);
        intro->show();
        return intro;
    }

    // The intro counts its own ticks, so this follows the shortened timers of the harness instead
    // of a fixed time.
    void waitForTheEndOfTheWait(ZEBIntro* intro)
    {
        QTRY_VERIFY(intro->tickCount() >= ZEBAccountTimings::kProgressTicks);
    }

private slots:
    void initTestCase()
    {
        // A full bar (the 30-s wait) takes about a second here.
        QVERIFY(h.start(3));
        // The handlers last for the whole program and call the slot by its name, so open must
        // remain a slot.
        QDesktopServices::setUrlHandler(QStringLiteral("https"), &browser, "open");
        QDesktopServices::setUrlHandler(QStringLiteral("http"), &browser, "open");
    }

    void init()
    {
        // Drops the scripted replies of the case before, which would otherwise answer this one's
        // version check.
        QVERIFY(h.service->reset());
        browser.opened.clear();
        clearSavedLogin();
    }

    void requiredUpdateOffersOnlyTheDownload()
    {
        h.script(kVersionPath, offer(true, link));
        QScopedPointer<ZEBIntro> intro(makeIntro());
        QSignalSpy switched(intro.data(), &ZEBIntro::snchangePage);
        QTRY_VERIFY(intro->isUpdatePanelShown());

        auto* skip = child<ZEBButton>(intro.data(), "skipButton");
        auto* download = child<ZEBButton>(intro.data(), "downloadButton");
        QVERIFY(skip->isVisible());
        // The button stays visible but disabled, so the click on it further down must have no
        // effect.
        QVERIFY(!skip->isEnabled());
        QVERIFY(download->isVisible());
        QVERIFY(!child<ZEBProgressbar>(intro.data(), "introProgress")->isVisible());
        QVERIFY(child<QWidget>(intro.data(), "introRightPanel")->isVisible());
        QCOMPARE(child<QLabel>(intro.data(), "updateTitle")->text(), QString::fromUtf8("Đã có bản cập nhật"));
        QCOMPARE(child<QLabel>(intro.data(), "updateVersionText")->text(),
                 QString::fromUtf8("Phiên bản 1.5.0 đã sẵn sàng để tải\nxuống."));
        // Texts of the service are shown as written.
        auto* title = child<QLabel>(intro.data(), "releaseTitle");
        QCOMPARE(title->text(), QStringLiteral("<b>Bản 1.5</b>"));
        QCOMPARE(title->textFormat(), Qt::PlainText);
        QCOMPARE(child<ZEBPlainTextEdit>(intro.data(), "releaseNotes")->toPlainText(),
                 QString::fromUtf8("Sửa lỗi\n<script>alert(1)</script>"));

        QTest::mouseClick(download, Qt::LeftButton);
        QCOMPARE(browser.opened, QList<QUrl>{QUrl(link)});
        // The download still works once the wait for replies is over.
        waitForTheEndOfTheWait(intro.data());
        QTest::mouseClick(download, Qt::LeftButton);
        QCOMPARE(browser.opened.size(), 2);
        QTest::mouseClick(skip, Qt::LeftButton);
        QCOMPARE(switched.count(), 0);
        // A required update does not count as an answered version check, and that is what keeps
        // the intro from moving on.
        QVERIFY(!intro->isVersionAnswered());
    }

    void optionalUpdateSkipSwitchesOnce_data()
    {
        QTest::addColumn<bool>("afterTheWait");
        QTest::newRow("during the wait") << false;
        QTest::newRow("after the wait") << true;
    }

    void optionalUpdateSkipSwitchesOnce()
    {
        QFETCH(bool, afterTheWait);
        h.script(kVersionPath, offer(false, link));
        QScopedPointer<ZEBIntro> intro(makeIntro());
        QSignalSpy switched(intro.data(), &ZEBIntro::snchangePage);
        QTRY_VERIFY(intro->isUpdatePanelShown());
        // With the next page and the login settled, the skip is the one thing still missing, so a
        // switch can be put down to the click.
        QTRY_VERIFY(intro->isNextPageReady());
        QVERIFY(intro->isLoginSettled());
        auto* skip = child<ZEBButton>(intro.data(), "skipButton");
        QVERIFY(skip->isEnabled());
        // During the wait the intro must not have moved on by itself, although all but the skip is
        // ready.
        if (afterTheWait)
            waitForTheEndOfTheWait(intro.data());
        else
            QCOMPARE(switched.count(), 0);
        QTest::mouseClick(skip, Qt::LeftButton);
        // The second click stands for a hasty double click and must not ask for another switch.
        QTest::mouseClick(skip, Qt::LeftButton);
        QCOMPARE(switched.count(), 1);
        // Without a remembered login the next page is the login screen.
        QCOMPARE(ZEBPageView::instance()->nextType(), int(ZEBPageView::PageLogin));
    }

    // A skip alone is not enough: while the login check is unsettled the intro has to stay.
    void skipWaitsForTheSessionCheck()
    {
        storeLogin(protect(kKeptToken), false, kKeptPhone);
        // The stored login makes the intro send a sign-out, and the refusal of it leaves the login
        // check unsettled.
        h.script(kSignOutPath, QByteArray("{}"), 0, 0, 500);
        h.script(kVersionPath, offer(false, link));
        QScopedPointer<ZEBIntro> intro(makeIntro());
        QSignalSpy switched(intro.data(), &ZEBIntro::snchangePage);
        QTRY_VERIFY(intro->isUpdatePanelShown());
        QTRY_COMPARE(h.answered(kSignOutPath), 1);
        // Leaves time for the refusal to be handled, since the service counts its answer before
        // the intro has to have seen it.
        QTest::qWait(50);
        QVERIFY(!intro->isLoginSettled());
        QTest::mouseClick(child<ZEBButton>(intro.data(), "skipButton"), Qt::LeftButton);
        QCOMPARE(switched.count(), 0);
        // The refused sign-out leaves the stored login as it was.
        QCOMPARE(open(ZEBSettingsStore::instance()->stringValue("TOKEN", QString())), kKeptToken);
    }

    void onlyWebLinksOpen_data()
    {
        QTest::addColumn<QString>("appLink");
        QTest::addColumn<bool>("opens");
        QTest::newRow("https") << "https://example.com/eklv/download" << true;
        QTest::newRow("http") << "http://example.com/eklv.deb" << true;
        QTest::newRow("file") << "file:///etc/passwd" << false;
        QTest::newRow("script") << "javascript:alert(1)" << false;
        QTest::newRow("ftp") << "ftp://example.com/eklv.deb" << false;
        QTest::newRow("no scheme") << "example.com/eklv.deb" << false;
        QTest::newRow("empty") << "" << false;
    }

    void onlyWebLinksOpen()
    {
        QFETCH(QString, appLink);
        QFETCH(bool, opens);
        // Catching these schemes too means that a link let through by mistake is counted here and
        // not handed to the system.
        QDesktopServices::setUrlHandler(QStringLiteral("file"), &browser, "open");
        QDesktopServices::setUrlHandler(QStringLiteral("ftp"), &browser, "open");
        QDesktopServices::setUrlHandler(QStringLiteral("javascript"), &browser, "open");
        h.script(kVersionPath, offer(true, appLink));
        QScopedPointer<ZEBIntro> intro(makeIntro());
        QTRY_VERIFY(intro->isUpdatePanelShown());
        QTest::mouseClick(child<ZEBButton>(intro.data(), "downloadButton"), Qt::LeftButton);
        // The panel and its button appear for a refused link as well; just the click opens
        // nothing.
        QCOMPARE(browser.opened.size(), opens ? 1 : 0);
        if (opens)
            QCOMPARE(browser.opened.first(), QUrl(appLink));
        // Handlers are global, so these are removed again, leaving http and https as initTestCase
        // set them.
        QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
        QDesktopServices::unsetUrlHandler(QStringLiteral("ftp"));
        QDesktopServices::unsetUrlHandler(QStringLiteral("javascript"));
    }

    // Everything but the version is settled when the wait ends. Without that answer the intro
    // hides its progress bar and stays, with neither a switch nor an update panel.
    void failedVersionCheckKeepsTheIntro()
    {
        h.script(kVersionPath, QByteArray("{}"), 0, 0, 500);
        QScopedPointer<ZEBIntro> intro(makeIntro());
        QSignalSpy switched(intro.data(), &ZEBIntro::snchangePage);
        waitForTheEndOfTheWait(intro.data());
        QCOMPARE(h.answered(kVersionPath), 1);
        QVERIFY(intro->isNextPageReady());
        QVERIFY(intro->isLoginSettled());
        QVERIFY(!intro->isVersionAnswered());
        QVERIFY(!child<ZEBProgressbar>(intro.data(), "introProgress")->isVisible());
        // A switch that came slightly late would be missed without this pause.
        QTest::qWait(50);
        QCOMPARE(switched.count(), 0);
        QVERIFY(!intro->isUpdatePanelShown());
    }

    void replyAfterTheWaitIsDropped()
    {
        // An answer without an update that comes after the wait is over.
        h.hold(kVersionPath, envelope(true, QJsonArray{QJsonObject{{"new_version", false}}}));
        // The reply is held until the intro's wait has ended and is released only then. The same
        // answer in good time would lead to a switch, as the next case shows.
        QScopedPointer<ZEBIntro> intro(makeIntro());
        QSignalSpy switched(intro.data(), &ZEBIntro::snchangePage);
        waitForTheEndOfTheWait(intro.data());
        QVERIFY(!intro->isVersionAnswered());
        QVERIFY(h.release(kVersionPath));
        QTRY_COMPARE(h.answered(kVersionPath), 1);
        // The service has answered by now, and the pause gives the intro time to react to it if it
        // were still listening.
        QTest::qWait(100);
        QVERIFY(!intro->isVersionAnswered());
        QCOMPARE(switched.count(), 0);
    }

    void newLicenceIsKeptAsTheLastView()
    {
        // Set before the intro is built, because the licence is stored as a last view while the
        // reply is handled. The hook is global and is cleared at the end of the case.
        ZEBApiHooks::instance().userPhone = []() { return kPhone; };
        const QJsonObject record{{"new_version", false}, {"new_license", "LIC-9"}};
        h.script(kVersionPath, envelope(true, QJsonArray{record}));
        QScopedPointer<ZEBIntro> intro(makeIntro());
        QSignalSpy switched(intro.data(), &ZEBIntro::snchangePage);
        QTRY_VERIFY(switched.count() == 1);
        // The quick reply does not cut the intro short: the switch waits until the minimum number
        // of ticks has passed.
        QVERIFY(intro->tickCount() > ZEBAccountTimings::kIntroMinimumTicks);
        const QJsonObject view = lastViewGet();
        QCOMPARE(view.value("status").toBool(), true);
        QCOMPARE(view.value("license").toString(), QStringLiteral("LIC-9"));
        // The reply names no place or view mode, so both are stored as "1" beside the new licence.
        QCOMPARE(view.value("place_id").toString(), QStringLiteral("1"));
        QCOMPARE(view.value("viewMode").toString(), QStringLiteral("1"));
        ZEBApiHooks::instance().userPhone = nullptr;
    }
};

EKLV_TEST_MAIN(TestIntroUpdate)
#include "tst_introupdate.moc"
