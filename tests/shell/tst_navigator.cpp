// The back/forward history: scripts of pushes, backs, forwards and resets with what stays in the history,
// which pages were replayed and what the title bar was told about its two buttons.
#include "EklvTest.h"
#include "IZEBPage.h"
#include "ZEBComVTabBar.h"
#include "ZEBHomeScreen.h"
#include "ZEBNavigator.h"
#include "ZEBShellHooks.h"

#include <QPointer>

namespace {
// One list shared by the scripted pages and the scripted home, so page replays and home actions
// appear in the order they happened. init() empties it before each row.
QStringList& goLog()
{
    static QStringList log;
    return log;
}

// A destination that records its replays under its short name (H, M, G, S).
class ScriptPage : public IZEBPage
{
    Q_OBJECT
public:
    explicit ScriptPage(const QString& shortName)
        : m_short(shortName)
    {
    }
    // Called when the navigator replays a page from its history. A push alone does not call it,
    // which is why the rows with pushes only expect an empty log.
    void go() override { goLog() << m_short; }
    QString name() const override
    {
        // Maps the letter used in scripts to the destination name the navigator sees; an unlisted
        // letter gives an empty name.
        static const QMap<QString, QString> names{{"H", "ZEBGotoHome"},
                                                  {"M", "ZEBGotoMoment"},
                                                  {"G", "ZEBGotoManage"},
                                                  {"S", "ZEBGotoSetting"}};
        return names.value(m_short);
    }
    QString shortName() const { return m_short; }

private:
    QString m_short;
};

// The home section as the navigator's back reaches it.
class ScriptHome : public ZEBHomeScreen
{
    Q_OBJECT
public:
    using ZEBHomeScreen::ZEBHomeScreen;
    // Both overrides only log the call, so a row can tell which home action a back step triggered
    // instead of a page replay.
    void clickFullRecordButton() override { goLog() << QStringLiteral("closeFullRecord"); }
    void exitSingleLive(const bool&) override { goLog() << QStringLiteral("exitSingleLive"); }
};

QString shortOf(IZEBPage* page)
{
    // A null page, as current() gives after a reset, casts to null and becomes an empty string,
    // which is what the reset rows expect.
    auto* p = qobject_cast<ScriptPage*>(page);
    return p ? p->shortName() : QString();
}

QStringList shortsOf(const QVector<IZEBPage*>& pages)
{
    QStringList out;
    for (IZEBPage* page : pages)
        out << shortOf(page);
    return out;
}
} // namespace

// Drives the one shared ZEBNavigator with short scripts and compares its lists, its button signals
// and the replay log. The navigator outlives each row, so init() has to bring it back to an empty
// history first.
class TestNavigator : public QObject
{
    Q_OBJECT
private:
    ZEBNavigator* nav = nullptr;
    std::unique_ptr<ZEBComVTabBar> tabScreen;
    // Last value signalled for each button: 1 on, 0 off, -1 nothing signalled since init().
    int backEnabled = -1;
    int forwardEnabled = -1;

private slots:
    void initTestCase()
    {
        // Installed before the tab bar is built, so that the home section it creates is the
        // logging ScriptHome.
        ZEBShellHooks::instance().createHomeScreen = []() -> ZEBHomeScreen* { return new ScriptHome(nullptr); };
        // The tab screen is what the navigator's back on Home reaches (its home section).
        tabScreen = std::make_unique<ZEBComVTabBar>();
        nav = ZEBNavigator::instance();
        connect(nav, &ZEBNavigator::sn_setEnableBack, this, [this](bool on) { backEnabled = on ? 1 : 0; });
        connect(nav, &ZEBNavigator::sn_setEnableForward, this, [this](bool on) { forwardEnabled = on ? 1 : 0; });
    }

    void init()
    {
        // The reset comes first because it signals both buttons off and may be preceded by
        // leftovers of the last row; only then are the recorders cleared. In the other order no
        // row could expect -1.
        nav->reset();
        backEnabled = -1;
        forwardEnabled = -1;
        goLog().clear();
    }

    void history_data()
    {
        QTest::addColumn<QString>("script");
        QTest::addColumn<QString>("current");
        QTest::addColumn<QStringList>("backs");
        QTest::addColumn<QStringList>("forwards");
        QTest::addColumn<int>("backOn");
        QTest::addColumn<int>("forwardOn");
        QTest::addColumn<QStringList>("replayed");
        // -1: never told. Forward lists run from the first to the last page left.
        QTest::newRow("first push") << "H" << "H" << QStringList() << QStringList() << -1 << -1 << QStringList();
        // Pushing the current destination again adds nothing behind it, so back is never switched
        // on.
        QTest::newRow("same page twice keeps one")
            << "H H" << "H" << QStringList() << QStringList() << -1 << -1 << QStringList();
        QTest::newRow("three destinations")
            << "H M G" << "G" << QStringList{"H", "M"} << QStringList() << 1 << 0 << QStringList();
        // The forward list grows at its end: the first back puts G there, the second M. The next
        // forward therefore takes M, the last entry.
        QTest::newRow("back twice") << "H M G back back" << "H" << QStringList() << QStringList{"G", "M"} << 0 << 1
                                    << QStringList{"M", "H"};
        // After two backs H is current with G and M ahead. Pushing S moves H behind it and empties
        // the forward list, so forward goes off.
        QTest::newRow("a push after back drops forward")
            << "H M G back back S" << "S" << QStringList{"H"} << QStringList() << 1 << 0 << QStringList{"M", "H"};
        // Going forward replays the page just as going back does, hence the second M in the log.
        QTest::newRow("forward") << "H M G back back forward" << "M" << QStringList{"H"} << QStringList{"G"} << 1 << 1
                                 << QStringList{"M", "H", "M"};
        QTest::newRow("forward to the end")
            << "H M back forward" << "M" << QStringList{"H"} << QStringList() << 1 << 0 << QStringList{"H", "M"};
        // The extra forward changes neither the lists nor the log; the button values come from the
        // pushes.
        QTest::newRow("forward with nothing ahead") << "H M forward" << "M" << QStringList{"H"} << QStringList() << 1
                                                    << 0 << QStringList();
        QTest::newRow("back with nothing behind")
            << "H back" << "H" << QStringList() << QStringList() << -1 << -1 << QStringList();
        // The first back is spent on closing the view. The second finds no page behind Home, so
        // nothing more is logged.
        QTest::newRow("full-record view closes first, even with nothing behind")
            << "H overlay back back" << "H" << QStringList() << QStringList() << 1 << -1
            << QStringList{"closeFullRecord"};
        // One back is used up by the view and the next leaves Home for M, which puts H on the
        // forward list.
        QTest::newRow("full-record view closes, then Home is left")
            << "M H overlay back back" << "M" << QStringList() << QStringList{"H"} << 0 << 1
            << QStringList{"closeFullRecord", "M"};
        QTest::newRow("enlarged camera back into the grid")
            << "H grid back" << "H" << QStringList() << QStringList() << 0 << -1 << QStringList{"exitSingleLive"};
        // The grid flag works like the overlay one: the first back calls exitSingleLive, and only
        // the second changes the page.
        QTest::newRow("enlarged camera, then Home is left")
            << "M H grid back back" << "M" << QStringList() << QStringList{"H"} << 0 << 1
            << QStringList{"exitSingleLive", "M"};
        // Back on Moments leaves it as usual; back stays on, as the flag still waits on Home.
        QTest::newRow("home flags only count on Home")
            << "H M overlay back" << "H" << QStringList() << QStringList{"M"} << 1 << 1 << QStringList{"H"};
        // Reset also drops the current page, so its short name is empty, and it signals both
        // buttons off. The M in the log comes from the back before it.
        QTest::newRow("reset") << "H M G back reset" << "" << QStringList() << QStringList() << 0 << 0
                               << QStringList{"M"};
        QTest::newRow("after reset back and forward do nothing")
            << "H M back reset back forward" << "" << QStringList() << QStringList() << 0 << 0 << QStringList{"H"};
        // With no current page left, G has nothing to put behind it, and both buttons keep the 0
        // from the reset.
        QTest::newRow("after reset a push only becomes current")
            << "H M reset G" << "G" << QStringList() << QStringList() << 0 << 0 << QStringList();
    }

    void history()
    {
        QFETCH(QString, script);
        // Steps are separated by spaces and run in turn. A word that is not a command is taken as
        // a page letter and pushed as a new ScriptPage, which the navigator then owns.
        for (const QString& step : script.split(' ', Qt::SkipEmptyParts)) {
            if (step == "back")
                nav->back();
            else if (step == "forward")
                nav->forward();
            else if (step == "reset") {
                nav->reset();
            } else if (step == "overlay")
                nav->setHomeOverlayBack(true);
            else if (step == "grid")
                nav->setHomeGridRestoreBack(true);
            else
                nav->pushPage(new ScriptPage(step));
        }
        // QTEST compares with the column of that name in the current row, so the names here must
        // match those in history_data.
        QTEST(shortOf(nav->current()), "current");
        QTEST(shortsOf(nav->backPages()), "backs");
        QTEST(shortsOf(nav->forwardPages()), "forwards");
        QTEST(backEnabled, "backOn");
        QTEST(forwardEnabled, "forwardOn");
        QTEST(goLog(), "replayed");
    }

    void ownsItsPages()
    {
        // The navigator deletes pages itself, and each QPointer turns null when that happens. home
        // and again are separate objects for the same destination.
        QPointer<IZEBPage> home = new ScriptPage("H");
        QPointer<IZEBPage> again = new ScriptPage("H");
        QPointer<IZEBPage> moments = new ScriptPage("M");
        QPointer<IZEBPage> manage = new ScriptPage("G");
        nav->pushPage(home);
        nav->pushPage(again);
        QVERIFY(again.isNull()); // the same destination is discarded
        nav->pushPage(moments);
        nav->pushPage(manage);
        nav->back();
        // Going back moves G to the forward list, where it has to stay alive for a later forward.
        QVERIFY(!manage.isNull());
        nav->pushPage(new ScriptPage("S"));
        QVERIFY(manage.isNull()); // dropped from the forward list
        // At this point H and M lie behind S, so the reset has to delete pages from the back list
        // too.
        nav->reset();
        QVERIFY(home.isNull());
        QVERIFY(moments.isNull());
        QVERIFY(!nav->homeOverlayBack());
        QVERIFY(!nav->homeGridRestoreBack());
    }
};

EKLV_TEST_MAIN(TestNavigator)
#include "tst_navigator.moc"
