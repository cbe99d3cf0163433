// Exit and sign-out as a table: remember-me × signed in or not × the sign-out answer × a local
// recording running or not (a stand-in countdown); and the restart after the service refused the
// stored session, which waits for that recording too.
#include "EklvTest.h"
#include "FramelessWindow.h"
#include "IZEBCamGrid.h"
#include "SocketServiceFixture.h"
#include "ZEBApiHooks.h"
#include "ZEBApiUrls.h"
#include "ZEBConfig.h"
#include "ZEBDialog.h"
#include "ZEBPageView.h"
#include "ZEBSessionEnd.h"
#include "ZEBSettingsStore.h"
#include "ZEBShellHooks.h"
#include "ZEBSocketV2.h"

#include <QApplication>

using namespace SocketService;

namespace {
const QString kSignOutPath = QStringLiteral("/api/v2/auth/sign-out/");
const QString kCompaniesPath = QStringLiteral("/api/v2/des/company-place/list/");
// A bound for a loaded machine (and the sanitizer build), not a budget.
constexpr int kWait = EklvTest::kWaitMs;

enum Reply { OkTrue, OkFalse, ServerError, NoAnswer };

// The home grid's recording countdown, as the camera process sees it.
class StandInRecording : public QWidget, public IZEBRecordCountdown
{
public:
    bool isRunning() const override { return running; }
    void slStop(bool timeOff) override
    {
        Q_UNUSED(timeOff)
        running = false;
        ++stops;
    }
    bool running = false;
    int stops = 0;
};
} // namespace

Q_DECLARE_METATYPE(Reply)

class TestSessionEnd : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();
    void exitTable_data();
    void exitTable();
    void logoutTable_data();
    void logoutTable();
    void restartTable_data();
    void restartTable();

private:
    void prepare(bool rememberMe, bool loggedIn, Reply reply, bool recording);
    int signOutCalls() const;
    void letSignOutArrive();
    static QString token() { return ZEBSettingsStore::instance()->stringValue(QStringLiteral("TOKEN"), QString()); }

    Fixture m_fixture;
    FramelessWindow* m_window = nullptr;
    StandInRecording* m_recording = nullptr;
    QList<int> m_answers; // dialog answers, in order; then reject
    int m_dialogs = 0;
    int m_logins = 0;
    int m_relaunches = 0;
    bool m_timeOutAfterArrival = false; // the next sign-out's time-out waits until the call reached the service
};

void TestSessionEnd::initTestCase()
{
    qApp->setQuitOnLastWindowClosed(false);
    QVERIFY(m_fixture.start(false));
    ZEBApiTimings::setSessionResetDelayMs(0);
    ZEBShellHooks::instance().createLoginPage = [this]() {
        ++m_logins;
        auto* page = new QWidget;
        page->setObjectName(QStringLiteral("loginStandIn"));
        return page;
    };
    // The program's road after a refused session; only the relaunch itself is counted instead of made.
    ZEBApiHooks::instance().restartProgram = &FramelessWindow::restartProgram;
    ZEBShellHooks::instance().relaunchProgram = [this]() { ++m_relaunches; };
    m_window = FramelessWindow::instance();
    m_window->setPageView(ZEBPageView::instance());
    connect(m_window->sessionEnd(), &ZEBSessionEnd::dialogShown, this, [this](ZEBDialog* dialog) {
        ++m_dialogs;
        const int answer = m_answers.isEmpty() ? ZEBDialog::Rejected : m_answers.takeFirst();
        if (answer == ZEBDialog::Accepted && m_timeOutAfterArrival) {
            // Queued before the sign-out that the answer sends starts its time-out, so runs first.
            m_timeOutAfterArrival = false;
            QTimer::singleShot(0, this, &TestSessionEnd::letSignOutArrive);
        }
        dialog->done(answer);
    });
}

void TestSessionEnd::cleanupTestCase()
{
    ZEBSocketV2::instance()->slDisconnect();
}

void TestSessionEnd::init()
{
    // A call held by the previous row ends first, so that it cannot land in this row's log.
    auto settled = [this]() {
        const QList<ZEBFakeLogEntry> log = m_fixture.service->requestLog();
        return std::all_of(log.cbegin(), log.cend(), [](const ZEBFakeLogEntry& e) { return e.status != 0; });
    };
    QTRY_VERIFY_WITH_TIMEOUT(settled(), kWait);
    QVERIFY(m_fixture.service->reset());
    m_dialogs = 0;
    m_logins = 0;
    m_relaunches = 0;
    m_answers.clear();
    m_timeOutAfterArrival = false;
}

void TestSessionEnd::prepare(bool rememberMe, bool loggedIn, Reply reply, bool recording)
{
    ZEBSettingsStore* settings = ZEBSettingsStore::instance();
    settings->setBool(QStringLiteral("REMEMBER_ME"), rememberMe);
    settings->setString(QStringLiteral("TOKEN"), QStringLiteral("stored-token"));
    settings->setString(QStringLiteral("PHONE"), kPhone);
    ZEBApiSession::instance()->setToken(kToken);
    m_window->slHideBlockMask();
    m_window->show();
    if (m_window->isLoggedInLayout() != loggedIn)
        m_window->setConfigFrameless(loggedIn);
    QVERIFY(QTest::qWaitForWindowExposed(m_window));
    delete m_recording;
    m_recording = new StandInRecording;
    m_recording->running = recording;
    ZEBConfig::instance()->setRecordButton(m_recording);

    ZEBFakeScript script;
    script.path = kSignOutPath;
    script.status = reply == ServerError ? 500 : 200;
    script.body = reply == OkFalse ? R"({"code_status":1400,"data":[],"errors":[],"message":"","title":"","result":false})"
                                   : R"({"code_status":1200,"data":[],"errors":[],"message":"","title":"","result":true})";
    // An answered call must never end by the REST time-out, however slow the machine: the time-out is
    // short only where no answer comes at all, and that call is held until the row is over. Its
    // time-out runs only once the call reached the service: given up before, it might reach it
    // later, in no row's time.
    ZEBApiTimings::setRequestTimeoutMs(reply == NoAnswer ? 300 : kWait);
    script.held = reply == NoAnswer;
    m_timeOutAfterArrival = reply == NoAnswer;
    m_fixture.service->addScript(script);
}

void TestSessionEnd::cleanup()
{
    // The held call goes on now, so that it settles before the next row.
    while (m_fixture.service->releaseHeld(kSignOutPath)) {
    }
}

// Every event but the timers' goes on until the sign-out reached the service, so its time-out, due
// meanwhile on a busy machine, ends it only after.
void TestSessionEnd::letSignOutArrive()
{
    QDeadlineTimer bound(kWait);
    while (signOutCalls() == 0 && !bound.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::X11ExcludeTimers);
        QThread::msleep(1);
    }
}

int TestSessionEnd::signOutCalls() const
{
    int n = 0;
    for (const ZEBFakeLogEntry& e : m_fixture.service->requestLog())
        n += e.path == kSignOutPath ? 1 : 0;
    return n;
}

void TestSessionEnd::exitTable_data()
{
    QTest::addColumn<bool>("rememberMe");
    QTest::addColumn<bool>("loggedIn");
    QTest::addColumn<Reply>("reply");
    QTest::addColumn<bool>("recording");
    const QList<QPair<Reply, const char*>> replies{
        {OkTrue, "200 true"}, {OkFalse, "200 false"}, {ServerError, "500"}, {NoAnswer, "none"}};
    for (bool remember : {false, true})
        for (bool loggedIn : {true, false})
            for (const auto& r : replies)
                for (bool recording : {false, true})
                    QTest::addRow("remember %d, %s, %s, recording %d", remember, loggedIn ? "signed in" : "login page",
                                  r.second, recording)
                        << remember << loggedIn << r.first << recording;
}

void TestSessionEnd::exitTable()
{
    QFETCH(bool, rememberMe);
    QFETCH(bool, loggedIn);
    QFETCH(Reply, reply);
    QFETCH(bool, recording);
    prepare(rememberMe, loggedIn, reply, recording);
    m_answers = {ZEBDialog::Accepted}; // exit once; a question that comes back is cancelled

    m_window->close();
    const bool asks = !rememberMe && loggedIn;
    if (!asks) {
        // Closes at once, or waits for the recording under the mask; the stored login stays.
        QCOMPARE(m_dialogs, 0);
        QCOMPARE(m_window->isVisible(), recording);
        QCOMPARE(m_window->blockMask()->isVisible(), recording);
        QCOMPARE(m_recording->stops, recording ? 1 : 0);
        QCOMPARE(token(), QString("stored-token"));
        QCOMPARE(signOutCalls(), 0);
        return;
    }
    QVERIFY(m_window->isVisible()); // the close waits for the question
    QTRY_COMPARE_WITH_TIMEOUT(m_dialogs, 1, kWait);
    QTRY_COMPARE_WITH_TIMEOUT(signOutCalls(), 1, kWait);
    switch (reply) {
    case OkTrue:
        QTRY_VERIFY_WITH_TIMEOUT(token().isEmpty(), kWait);
        QVERIFY(!ZEBSettingsStore::instance()->boolValue(QStringLiteral("REMEMBER_ME"), true));
        QTRY_COMPARE_WITH_TIMEOUT(m_window->isVisible(), recording, kWait);
        QCOMPARE(m_window->blockMask()->isVisible(), recording);
        QCOMPARE(m_recording->stops, recording ? 1 : 0);
        QCOMPARE(m_dialogs, 1);
        break;
    case OkFalse:
        QTRY_VERIFY_WITH_TIMEOUT(!m_window->sessionEnd()->isSigningOut(), kWait);
        QCOMPARE(m_dialogs, 1);
        QVERIFY(m_window->isVisible());
        QCOMPARE(token(), QString("stored-token"));
        QCOMPARE(m_recording->stops, 0);
        break;
    case ServerError:
    case NoAnswer:
        // The question comes back (and is cancelled): the user is never stuck behind the mask.
        QTRY_COMPARE_WITH_TIMEOUT(m_dialogs, 2, kWait);
        QVERIFY(m_window->isVisible());
        QVERIFY(!m_window->blockMask()->isVisible());
        QCOMPARE(token(), QString("stored-token"));
        QCOMPARE(signOutCalls(), 1);
        QCOMPARE(m_recording->stops, 0);
        break;
    }
}

void TestSessionEnd::logoutTable_data()
{
    QTest::addColumn<bool>("rememberMe");
    QTest::addColumn<Reply>("reply");
    QTest::addColumn<bool>("recording");
    const QList<QPair<Reply, const char*>> replies{
        {OkTrue, "200 true"}, {OkFalse, "200 false"}, {ServerError, "500"}, {NoAnswer, "none"}};
    for (bool remember : {false, true})
        for (const auto& r : replies)
            for (bool recording : {false, true})
                QTest::addRow("remember %d, %s, recording %d", remember, r.second, recording)
                    << remember << r.first << recording;
}

void TestSessionEnd::logoutTable()
{
    QFETCH(bool, rememberMe);
    QFETCH(Reply, reply);
    QFETCH(bool, recording);
    prepare(rememberMe, true, reply, recording);
    m_answers = {ZEBDialog::Accepted};
    m_window->logout();
    QCOMPARE(m_dialogs, 1);
    QTRY_COMPARE_WITH_TIMEOUT(signOutCalls(), 1, kWait);
    switch (reply) {
    case OkTrue:
        if (recording) {
            // The camera process returns to the login page once the recording is saved.
            QTRY_COMPARE_WITH_TIMEOUT(m_recording->stops, 1, kWait);
            QVERIFY(m_window->blockMask()->isVisible());
            QCOMPARE(m_logins, 0);
            // The login is cleared before the wait: a refused reply meanwhile must not restart the
            // program under the recording.
            QVERIFY(token().isEmpty());
            m_window->backToLogin();
        }
        QTRY_COMPARE_WITH_TIMEOUT(m_logins, 1, kWait);
        QVERIFY(token().isEmpty());
        QVERIFY(!m_window->blockMask()->isVisible());
        QVERIFY(ZEBSocketV2::instance()->socketUrl().isEmpty());
        break;
    case OkFalse:
        QTRY_VERIFY_WITH_TIMEOUT(!m_window->blockMask()->isVisible(), kWait);
        QCOMPARE(m_dialogs, 1);
        QCOMPARE(m_logins, 0);
        QCOMPARE(token(), QString("stored-token"));
        break;
    case ServerError:
    case NoAnswer:
        QTRY_COMPARE_WITH_TIMEOUT(m_dialogs, 2, kWait);
        QVERIFY(!m_window->blockMask()->isVisible());
        QCOMPARE(m_logins, 0);
        QCOMPARE(token(), QString("stored-token"));
        QCOMPARE(signOutCalls(), 1);
        break;
    }
    QCOMPARE(m_recording->stops, reply == OkTrue && recording ? 1 : 0);
}

void TestSessionEnd::restartTable_data()
{
    QTest::addColumn<bool>("rememberMe");
    QTest::addColumn<bool>("recording");
    QTest::addColumn<int>("refused");
    for (bool remember : {false, true})
        for (bool recording : {false, true})
            for (int refused : {1, 2})
                QTest::addRow("remember %d, recording %d, %d refused", remember, recording, refused)
                    << remember << recording << refused;
}

void TestSessionEnd::restartTable()
{
    QFETCH(bool, rememberMe);
    QFETCH(bool, recording);
    QFETCH(int, refused);
    prepare(rememberMe, true, OkTrue, recording);
    ZEBFakeScript script;
    script.path = kCompaniesPath;
    script.status = 401;
    script.body = R"({"detail":"Invalid token."})";
    m_fixture.service->addScript(script);

    // Sent together with the session stored, refused one after the other.
    QList<int> statuses;
    for (int i = 0; i < refused; ++i) {
        ZEBRequest* request = ZEBApiSession::instance()->postMap(urlCompanyPlaceList(), {});
        connect(request, &ZEBRequest::sendSignal, this,
                [&statuses](const QJsonObject&, int status) { statuses << status; });
    }
    QTRY_COMPARE_WITH_TIMEOUT(statuses.size(), refused, kWait);
    QCOMPARE(statuses, QVector<int>(refused, 401).toList());
    QVERIFY(token().isEmpty());
    QCOMPARE(m_recording->stops, recording ? 1 : 0);
    QCOMPARE(m_dialogs, 0);
    if (!recording) {
        QCOMPARE(m_relaunches, 1);
        QVERIFY(!m_window->blockMask()->isVisible());
    } else {
        // Stopped as for an exit; the relaunch waits under the mask for the camera process.
        QCOMPARE(m_relaunches, 0);
        QCOMPARE(ZEBConfig::instance()->stopReason(), ZEBConfig::StopByExit);
        QVERIFY(m_window->blockMask()->isVisible());
        QVERIFY(m_window->sessionEnd()->isRestartWaiting());
        // Asked again meanwhile: still the one restart, still after the recording.
        m_window->sessionEnd()->restartProgram();
        QCOMPARE(m_relaunches, 0);
        QCOMPARE(m_recording->stops, 1);
        // The camera process closes the window once the recording is kept.
        m_window->close();
        QCOMPARE(m_relaunches, 1);
        QVERIFY(!m_window->isVisible());
        QVERIFY(!m_window->sessionEnd()->isRestartWaiting());
    }
    // A later close is only a close.
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window));
    m_window->close();
    QVERIFY(!m_window->isVisible());
    QCOMPARE(m_relaunches, 1);
    QCOMPARE(m_dialogs, 0);
}

EKLV_TEST_MAIN(TestSessionEnd)
#include "tst_sessionend.moc"
