/*
 * Runs the real main window against a scripted local HTTP server and checks where each reply ends
 * up. A code_status of 1445 or 1447 comes out as sn_apiError on the window and not as the
 * request's sendSignal; 1446 does the reverse. The same exchange shows that the placeID header
 * carries the place set in ZEBConfig. initTestCase creates the server and the window that each row
 * then uses.
 */
#include "EklvTest.h"

#include "DbManager.h"
#include "LocalRestServer.h"
#include "FramelessWindow.h"
#include "ZEBApiSession.h"
#include "ZEBConfig.h"

// The main window's side of the REST client: lost access raised as sn_apiError, and the UI state the
// session headers read.
class TestApiRelay : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        m_server = std::make_unique<LocalRestServer>(std::make_unique<httplib::Server>());
        QVERIFY(m_server->valid());
        // The main window opens the database; this test's copy stays in its own folder.
        DbManager::setPreferredFolderForTests(QDir::currentPath());
        m_window = FramelessWindow::instance();
        QVERIFY(m_window);
    }

    void lostAccessReachesTheWindow_data()
    {
        QTest::addColumn<QByteArray>("body");
        // Zero means sn_apiError must stay silent; any other value is also the signal's expected
        // first argument.
        QTest::addColumn<int>("raised");
        QTest::addColumn<int>("delivered");
        QTest::newRow("1445") << QByteArray(R"({"code_status":1445})") << 1445 << 0;
        QTest::newRow("1447") << QByteArray(R"({"code_status":1447})") << 1447 << 0;
        QTest::newRow("other") << QByteArray(R"({"code_status":1446})") << 0 << 1;
    }

    void lostAccessReachesTheWindow()
    {
        QFETCH(QByteArray, body);
        QFETCH(int, raised);
        QFETCH(int, delivered);
        m_server->script("/reply", ScriptedReply{200, body.toStdString(), "application/json", "", 0});
        ZEBConfig::instance()->setCurrentPlaceId(QStringLiteral("place-42"));
        QSignalSpy apiError(m_window, &FramelessWindow::sn_apiError);
        int answers = 0;
        QPointer<ZEBRequest> request = ZEBApiSession::instance()->get(m_server->url("http", "/reply"));
        // Connecting after get() works because the answer is handled only once QTRY_VERIFY runs
        // the event loop.
        connect(request, &ZEBRequest::sendSignal, this, [&answers](QJsonObject, int) { ++answers; });
        // The request deletes itself when finished, so a null pointer marks the moment both counts
        // are final.
        QTRY_VERIFY(request.isNull());
        QCOMPARE(answers, delivered);
        QCOMPARE(apiError.count(), raised ? 1 : 0);
        if (raised)
            QCOMPARE(apiError.at(0).at(0).toInt(), raised);
        // The rows share one path, so back() picks the latest request.
        QCOMPARE(QString::fromStdString(m_server->seen("/reply").back().header("placeID")), QStringLiteral("place-42"));
    }

private:
    std::unique_ptr<LocalRestServer> m_server;
    FramelessWindow* m_window = nullptr;
};

EKLV_TEST_MAIN(TestApiRelay)
#include "tst_apirelay.moc"
