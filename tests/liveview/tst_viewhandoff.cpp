// View entries handed over queued between the side bar, the grid and the home section: an entry
// freed between the hand-off and its delivery (the list rebuilt, the placeholder replaced) is neither
// loaded nor saved, and the view on screen stays. The steps of the event loop are taken one by one, so
// each road is the same on every run; a use of a freed entry shows as a crash or an AddressSanitizer
// report, and as a grid dropped for nothing.
#include "DbManager.h"
#include "EklvTest.h"
#include "LiveViewSession.h"
#include "SocketServiceFixture.h"
#include "ZEBApiSession.h"
#include "ZEBComCamGrid.h"
#include "ZEBComCameraView_V2.h"
#include "ZEBComCusViewMode.h"
#include "ZEBComCustomBar.h"
#include "ZEBConfig.h"
#include "ZEBConfigV2.h"
#include "ZEBResCustomView.h"
#include "ZEBScreenHomeSection.h"
#include "ZEBViewModeUIProcess.h"

#include <QStackedLayout>

namespace {
enum Road {
    ListRebuiltBeforeTheBarHearsIt, // the bar's own queued selection still finds the entry, deleted later
    ListRebuiltAfterTheBarPassedItOn, // the home section's queued load of it is on its way
    ListRebuiltAfterARename // the save of the renamed entry is on its way
};

// Delivers what is queued for that object now, not what this delivery queues in turn.
void deliver(QObject* receiver)
{
    QCoreApplication::sendPostedEvents(receiver, QEvent::MetaCall);
}

void freeDeleted()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

QList<ZEBResCustomView*> twoViews(QList<std::shared_ptr<ZEBResCustomView>>& keep)
{
    QList<ZEBResCustomView*> views;
    for (const char* id : {"cv-a", "cv-b"}) {
        auto view = std::make_shared<ZEBResCustomView>(QString::fromLatin1(id).toUpper(), 4);
        view->id = QString::fromLatin1(id);
        keep << view;
        views << view.get();
    }
    return views;
}
} // namespace

Q_DECLARE_METATYPE(Road)

class TestViewHandOff : public QObject
{
    Q_OBJECT
private:
    SocketService::Fixture m_fixture;

    // Nothing was asked for a freed entry: no load, no save, no request; the grid shown stays.
    static void nothingHappened(ZEBScreenHomeSection& home, const QPointer<ZEBComCamGrid>& shown)
    {
        QVERIFY(shown);
        QCOMPARE(home.currentGrid(), shown.data());
        QCOMPARE(home.stackLayout()->currentWidget(), shown.data());
        QVERIFY(!ZEBViewModeUIProcess::instance()->viewMode());
        QVERIFY(!ZEBConfig::instance()->isSavingViewMode());
        QCOMPARE(ZEBApiSession::instance()->liveRequestCount(), 0);
    }

private slots:
    void initTestCase()
    {
        DbManager::setPreferredFolderForTests(QDir::currentPath());
        QVERIFY(DbManager::instance()->database().isOpen());
        QVERIFY(m_fixture.start(false, SocketService::scenario()));
        ZEBConfig::instance()->setUserPhone(SocketService::kPhone);
    }

    void init()
    {
        QVERIFY(LiveViewSession::fresh(m_fixture));
        // The placeholder is then shown as it is, without a first save of its own.
        ZEBConfig::instance()->setPlaceRestricted(true);
    }

    void freedEntryIsNeitherLoadedNorSaved_data()
    {
        QTest::addColumn<Road>("road");
        QTest::newRow("list rebuilt before the bar hears of the selection") << ListRebuiltBeforeTheBarHearsIt;
        QTest::newRow("list rebuilt after the bar passed the selection on") << ListRebuiltAfterTheBarPassedItOn;
        QTest::newRow("list rebuilt after a rename") << ListRebuiltAfterARename;
    }
    void freedEntryIsNeitherLoadedNorSaved()
    {
        QFETCH(Road, road);
        ZEBScreenHomeSection home;
        ZEBComCustomBar* bar = home.customBar();
        QList<std::shared_ptr<ZEBResCustomView>> records;
        bar->fillViewModes(twoViews(records));
        QCOMPARE(bar->viewModes().size(), 2);
        home.showEmptyMode();
        const QPointer<ZEBComCamGrid> shown = home.currentGrid();
        QPointer<ZEBComCusViewMode> entry = bar->viewModes().last();

        if (road == ListRebuiltAfterARename) {
            entry->setName(QStringLiteral("B2"));
            emit bar->snViewModeNameChanged(entry);
        } else {
            // The load's last view: its selection is queued to the bar, which passes it on queued.
            ZEBConfig::instance()->setCurrentViewModeId(QStringLiteral("cv-b"));
            bar->selectLastViewMode();
            QVERIFY(entry->isSelected());
            if (road == ListRebuiltAfterTheBarPassedItOn)
                deliver(bar);
        }
        // A reload or the empty mode rebuilds the list: the old entries go at the next turn.
        bar->clearLists();
        if (road == ListRebuiltBeforeTheBarHearsIt)
            deliver(bar); // still there, only deleted later
        QVERIFY(entry);
        freeDeleted();
        QVERIFY(!entry);

        QCoreApplication::sendPostedEvents();
        QCoreApplication::sendPostedEvents();
        nothingHappened(home, shown);
    }

    // The placeholder of a place without views is replaced (deleted at once) while a restore of it
    // is queued: before the home section hears of the restore, or once it passed it on as a selection.
    void replacedPlaceholderIsNotRestored_data()
    {
        QTest::addColumn<bool>("passedOn");
        QTest::newRow("replaced before the restore arrives") << false;
        QTest::newRow("replaced after the restore was passed on") << true;
    }
    void replacedPlaceholderIsNotRestored()
    {
        QFETCH(bool, passedOn);
        ZEBScreenHomeSection home;
        home.showEmptyMode();
        QPointer<ZEBComCusViewMode> placeholder = home.currentGrid()->viewMode();
        QVERIFY(placeholder);
        home.currentGrid()->restoreSaved();
        if (passedOn)
            deliver(&home);
        home.showEmptyMode();
        QVERIFY(!placeholder);
        const QPointer<ZEBComCamGrid> shown = home.currentGrid();

        freeDeleted();
        QCoreApplication::sendPostedEvents();
        QCoreApplication::sendPostedEvents();
        nothingHappened(home, shown);
        QCOMPARE(shown->viewModeName(), QStringLiteral("Tùy chỉnh 1"));
    }
};

EKLV_TEST_MAIN(TestViewHandOff)
#include "tst_viewhandoff.moc"
