// The download bar across sessions, end to end: the real main window and page container with the bar
// the home page gets, a cloud download from the local service (127.0.0.1), sign-out through the
// window, and a new sign-in without a restart. Nothing of the first session shows or acts in the next.
#include "EklvTest.h"
#include "DbManager.h"
#include "FullRecordScenario.h"
#include "MediaFixtures.h"
#include "SignedInWindow.h"
#include "SocketServiceFixture.h"
#include "ZEBApiHooks.h"
#include "ZEBApiTimings.h"
#include "ZEBComFullRecordDownloadBar.h"
#include "ZEBComFullRecordDownloadTask.h"
#include "ZEBNotificationSystem.h"
#include "ZEBSocketV2.h"

#include <QToolButton>

namespace {
const QString kMedia = QStringLiteral("/media/rec.mp4");
const QString kStoredToken = QStringLiteral("stored");

QList<ZEBComFullRecordDownloadBar*> shownBars(QWidget* window)
{
    QList<ZEBComFullRecordDownloadBar*> out;
    for (ZEBComFullRecordDownloadBar* bar : window->findChildren<ZEBComFullRecordDownloadBar*>()) {
        if (bar->isVisible())
            out << bar;
    }
    return out;
}
} // namespace

class TestDownloadBarSession : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void signedOutBarIsGoneInTheNextSession();

private:
    bool openHome();
    void holdMedia();
    void startDownload();

    QTemporaryDir m_dir;
    SocketService::Fixture m_fixture;
    FramelessWindow* m_window = nullptr;
    int m_logins = 0;
};

void TestDownloadBarSession::initTestCase()
{
    QVERIFY(m_dir.isValid());
    DbManager::setPreferredFolderForTests(QDir::currentPath());
    qApp->setQuitOnLastWindowClosed(false);
    QVERIFY(!MediaFixtures::makeClip(m_dir.filePath("media/rec.mp4"), 1.0, QStringLiteral("320x180")).isEmpty());
    QVERIFY(m_fixture.start(true, SocketService::scenario(), m_dir.filePath("media")));
    ZEBApiTimings::setSessionResetDelayMs(0);
    ZEBNotificationSystem::setTimings(1, 1, 1);
    // As the application wires them: the home page takes the bar, sign-out resets it.
    ZEBShellHooks::instance().downloadBar = []() -> QWidget* { return ZEBComFullRecordDownloadBar::instance(); };
    ZEBApiHooks::instance().hideDownloadBar = []() { ZEBComFullRecordDownloadBar::closeAndReset(); };
    m_window = SignedInWindow::create(&m_logins);
}

void TestDownloadBarSession::cleanupTestCase()
{
    ZEBComFullRecordDownloadBar::closeAndReset();
    ZEBSocketV2::instance()->slDisconnect();
}

bool TestDownloadBarSession::openHome()
{
    if (!SignedInWindow::signIn(m_window, kStoredToken, SocketService::kPhone, SocketService::kToken))
        return false;
    auto* home = new QWidget;
    home->setObjectName(QStringLiteral("homeStandIn"));
    ZEBPageView::instance()->setNextPage(home, ZEBPageView::PageHome);
    ZEBPageView::instance()->changePage(false);
    return QTest::qWaitFor([home] { return ZEBPageView::instance()->currentPage() == home; }, EklvTest::kWaitMs);
}

void TestDownloadBarSession::holdMedia()
{
    m_fixture.scriptOnce(kMedia, 0, QByteArray(), true);
}

void TestDownloadBarSession::startDownload()
{
    ZEBComFullRecordDownloadTask::instance()->startCloudDownload(
        {m_fixture.service->httpsUrl() + QStringLiteral("media/rec.mp4")}, QStringLiteral("clip"));
}

void TestDownloadBarSession::signedOutBarIsGoneInTheNextSession()
{
    QVERIFY(openHome());
    QPointer<ZEBComFullRecordDownloadBar> first = ZEBComFullRecordDownloadBar::instance();
    QVERIFY(m_window->isAncestorOf(first));
    holdMedia();
    startDownload();
    QTRY_COMPARE(m_fixture.calls(kMedia), 1);
    QCOMPARE(shownBars(m_window), QList<ZEBComFullRecordDownloadBar*>{first.data()});

    // Sign-out while the download runs: the bar goes with the session, the download with it.
    m_window->backToLogin();
    QTRY_COMPARE(m_logins, 1);
    QTRY_VERIFY(first.isNull());
    QVERIFY(!ZEBComFullRecordDownloadTask::instance()->isDownloading());
    QVERIFY(shownBars(m_window).isEmpty());
    FullRecordScenario::HeldReply firstHeld{m_fixture, kMedia};
    QTRY_VERIFY(firstHeld.release());

    // Signed in again, no restart: a new bar, the only one, follows the new download.
    QVERIFY(openHome());
    ZEBComFullRecordDownloadBar* second = ZEBComFullRecordDownloadBar::instance();
    QVERIFY(m_window->isAncestorOf(second));
    QCOMPARE(m_window->findChildren<ZEBComFullRecordDownloadBar*>().size(), 1);
    holdMedia();
    startDownload();
    QTRY_COMPARE(m_fixture.calls(kMedia), 2);
    QCOMPARE(shownBars(m_window), QList<ZEBComFullRecordDownloadBar*>{second});
    QVERIFY(second->isInProgressShown());

    // Closing it leaves no bar on screen, in particular none telling of a failure.
    QTest::mouseClick(second->closeButton(), Qt::LeftButton);
    QVERIFY(shownBars(m_window).isEmpty());
    QVERIFY(!ZEBComFullRecordDownloadTask::instance()->isDownloading());
    for (ZEBComFullRecordDownloadBar* bar : m_window->findChildren<ZEBComFullRecordDownloadBar*>())
        QVERIFY(!bar->isVisible());
    FullRecordScenario::HeldReply secondHeld{m_fixture, kMedia};
    QTRY_VERIFY(secondHeld.release());
}

EKLV_TEST_MAIN(TestDownloadBarSession)
#include "tst_downloadbarsession.moc"
