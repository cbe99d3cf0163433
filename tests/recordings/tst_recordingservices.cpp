#include "EklvTest.h"
#include "DbManager.h"
#include "FramelessWindow.h"
#include "ZEBComFullRecordDownloadBar.h"
#include "ZEBComFullRecordPlayer.h"
#include "ZEBComSDKPlayer.h"
#include "ZEBFullRecord.h"

#include <memory>

class TestRecordingServices : public QObject
{
    Q_OBJECT
private:
    static std::unique_ptr<ZEBFullRecordPlayerBase> makePlayer(const QString& kind)
    {
        if (kind == QLatin1String("cloud"))
            return std::unique_ptr<ZEBFullRecordPlayerBase>(new ZEBComFullRecordPlayer);
        return std::unique_ptr<ZEBFullRecordPlayerBase>(new ZEBComSDKPlayer);
    }

private slots:
    void initTestCase()
    {
        // The main window opens the database; this test's copy stays in its own folder.
        DbManager::setPreferredFolderForTests(QDir::currentPath());
    }

    void downloadBarIsNewAfterReset()
    {
        ZEBComFullRecordDownloadBar* bar = ZEBComFullRecordDownloadBar::instance();
        QCOMPARE(ZEBComFullRecordDownloadBar::instance(), bar);
        QCOMPARE(bar->minimumHeight(), 48);
        QCOMPARE(bar->styleSheet(),
                 QStringLiteral("QStatusBar{background: #33353a;}QStatusBar::item {border: none;}"));
        bar->show();

        ZEBComFullRecordDownloadBar::closeAndReset();
        QVERIFY(bar->isHidden());
        ZEBComFullRecordDownloadBar* next = ZEBComFullRecordDownloadBar::instance();
        QVERIFY(next != bar);
        QCOMPARE(ZEBComFullRecordDownloadBar::instance(), next);
        delete bar;
        delete next;
        // A bar deleted by its owner is rebuilt too.
        QVERIFY(ZEBComFullRecordDownloadBar::instance());
        ZEBComFullRecordDownloadBar::closeAndReset();
    }

    // Runs before any test creates the main window.
    void speedWithoutMainWindow()
    {
        QVERIFY(!FramelessWindow::existing());
        ZEBComFullRecordPlayer player;
        player.setSpeed(ZEBPlayerControl::Fast);
        player.play();
        QCOMPARE(player.speed(), ZEBPlayerControl::Fast);
        QVERIFY(!FramelessWindow::existing());
    }

    void speedThroughMainWindow_data()
    {
        QTest::addColumn<QString>("chooser");
        QTest::addColumn<QString>("starter");
        for (const QString& a : {QStringLiteral("cloud"), QStringLiteral("sdk")}) {
            for (const QString& b : {QStringLiteral("cloud"), QStringLiteral("sdk")})
                QTest::newRow(qPrintable(a + " -> " + b)) << a << b;
        }
    }
    void speedThroughMainWindow()
    {
        QFETCH(QString, chooser);
        QFETCH(QString, starter);
        FramelessWindow* window = FramelessWindow::instance();
        window->setFullRecordSpeed(ZEBPlayerControl::Normal);
        auto first = makePlayer(chooser);
        first->setSpeed(ZEBPlayerControl::Slow);
        QCOMPARE(window->fullRecordSpeed(), ZEBPlayerControl::Slow);

        auto second = makePlayer(starter);
        QCOMPARE(second->speed(), ZEBPlayerControl::Normal);
        second->play();
        QVERIFY(second->isPlaying());
        QCOMPARE(second->speed(), ZEBPlayerControl::Slow);

        // Read again at every start, not only at construction.
        window->setFullRecordSpeed(ZEBPlayerControl::Fast);
        second->pause();
        second->play();
        QCOMPARE(second->speed(), ZEBPlayerControl::Fast);
    }

    void fullRecordLeavesFullScreen()
    {
        ZEBFullRecord page;
        page.resize(800, 600);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        QVERIFY(!page.isFullScreen());
        // Nothing selected: nothing plays.
        page.setPlaying(true);
        QVERIFY(!page.cloudPlayer()->isPlaying());
        QVERIFY(!page.sdkPlayer()->isPlaying());

        for (ZEBFullRecordPlayerBase* player :
             {static_cast<ZEBFullRecordPlayerBase*>(page.sdkPlayer()), static_cast<ZEBFullRecordPlayerBase*>(page.cloudPlayer())}) {
            player->setWindowFlags(player->windowFlags() | Qt::Window);
            player->showFullScreen();
            QVERIFY(page.isFullScreen());
            page.exitFullScreen();
            QVERIFY(!page.isFullScreen());
            QVERIFY(!player->isWindow());
            QCOMPARE(player->parentWidget(), &page);
            QVERIFY(player->isVisible());
        }
    }
};

EKLV_TEST_MAIN(TestRecordingServices)
#include "tst_recordingservices.moc"
