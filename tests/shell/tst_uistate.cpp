/*
 * Drives the shared ZEBConfig singleton through its public calls and checks what it does to fake
 * collaborators and what state it keeps. Small fakes for the grid and the recording countdown
 * count the calls they receive, and the tests register them with the singleton before acting.
 * Because the singleton outlives each test slot, state can carry from one slot to the next: slots
 * put back pointers to local objects, and the reset test relies on camera data left by earlier
 * slots. One test also hammers the camera list from several threads.
 */
#include "EklvTest.h"
#include "IZEBCamGrid.h"
#include "ZEBConfig.h"
#include "ZEBConfigV2.h"
#include "ZEBDialog.h"
#include "ZEBButton.h"
#include "ZEBInputText.h"
#include "ZEBSettingsStore.h"
#include "ZEBTitleWidgets.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>

#include <atomic>
#include <thread>

// Stand-in for the live-view grid: counts saves and restores.
class FakeGrid : public QWidget, public IZEBCamGrid
{
public:
    // The button is a child of the fake, so it is destroyed with it. Its enabled state tells the
    // UI state whether there are unsaved changes.
    FakeGrid()
    {
        m_save = new QPushButton(this);
        QObject::connect(m_save, &QPushButton::clicked, [this](bool checked) {
            // A plain push button is not checkable, so its clicked signal carries false. savedWith
            // starts as true, so a test that finds false knows the signal really arrived.
            ++saves;
            savedWith = checked;
        });
    }
    QAbstractButton* saveButton() const override { return m_save; }
    QString viewModeName() const override { return QStringLiteral("Cổng trước"); }
    void restoreSaved() override { ++restores; }

    int saves = 0;
    int restores = 0;
    bool savedWith = true;

private:
    QPushButton* m_save;
};

class FakeCountdown : public QWidget, public IZEBRecordCountdown
{
public:
    bool isRunning() const override { return running; }
    void slStop(bool timeOff) override
    {
        // Clearing running here makes a second stop request find nothing to stop, while stops
        // keeps the argument of each call in order.
        running = false;
        stops << timeOff;
    }
    bool running = true;
    QList<bool> stops;
};

class TestUiState : public QObject
{
    Q_OBJECT
private:
    ZEBConfig* ui = ZEBConfig::instance();

    // Answers the save-changes question once it is open.
    void answerWith(std::function<void(ZEBDialog*)> answer)
    {
        // askSaveViewMode blocks until the question is answered, so the answer has to be queued
        // before that call. The zero timer then fires inside the event loop that runs while the
        // dialog is open.
        QTimer::singleShot(0, this, [this, answer]() {
            QTRY_VERIFY(ui->saveChangesDialog() && ui->saveChangesDialog()->isVisible());
            answer(ui->saveChangesDialog());
        });
    }

private slots:
    void askSaveViewMode_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<bool>("keepGrid");
        QTest::addColumn<bool>("result");
        QTest::addColumn<int>("saves");
        QTest::addColumn<int>("restores");
        // keepGrid only matters when the user declines: rejecting or closing normally restores the
        // grid once, but with keepGrid it restores nothing. Accepting saves once either way.
        // Closing through an API error is the one case that returns false, and it neither saves
        // nor restores.
        QTest::newRow("accept saves") << "accept" << false << true << 1 << 0;
        QTest::newRow("accept saves, keepGrid") << "accept" << true << true << 1 << 0;
        QTest::newRow("reject restores") << "reject" << false << true << 0 << 1;
        QTest::newRow("reject, keepGrid") << "reject" << true << true << 0 << 0;
        QTest::newRow("close button restores") << "close" << false << true << 0 << 1;
        QTest::newRow("close button, keepGrid") << "close" << true << true << 0 << 0;
        QTest::newRow("api error") << "api" << false << false << 0 << 0;
        QTest::newRow("api error, keepGrid") << "api" << true << false << 0 << 0;
    }
    void askSaveViewMode()
    {
        QFETCH(QString, answer);
        QFETCH(bool, keepGrid);
        QFETCH(bool, result);
        QFETCH(int, saves);
        QFETCH(int, restores);
        FakeGrid grid;
        // The grid is a local and is never unregistered by hand; its destruction clears the
        // current view, as destroyedGridClearsCurrentView checks.
        ui->setCurrentView(&grid);
        grid.saveButton()->setEnabled(true);
        QString description;
        answerWith([answer, &description](ZEBDialog* d) {
            // The text is copied before the dialog is answered, because the dialog is no longer
            // available once askSaveViewMode returns.
            description = d->descriptionLabel()->text();
            if (answer == "accept")
                d->acceptButton()->click();
            else if (answer == "reject")
                d->rejectButton()->click();
            else if (answer == "close")
                d->closeButton()->click();
            else
                d->done(ZEBConfig::kClosedByApiError);
        });
        QCOMPARE(ui->askSaveViewMode(keepGrid), result);
        QCOMPARE(grid.saves, saves);
        if (saves)
            QCOMPARE(grid.savedWith, false);
        QCOMPARE(grid.restores, restores);
        QVERIFY(description.contains(QStringLiteral("\"Cổng trước\"")));
        QVERIFY(!ui->saveChangesDialog());
    }

    void nothingToAskWithoutChanges()
    {
        // With no view, or with a view whose save button is disabled, the call returns true at
        // once. No answer is queued here, so a dialog opening would block the test.
        ui->setCurrentView(nullptr);
        QVERIFY(ui->askSaveViewMode(false));
        FakeGrid grid;
        grid.saveButton()->setEnabled(false);
        ui->setCurrentView(&grid);
        QVERIFY(ui->askSaveViewMode(false));
        QCOMPARE(grid.restores, 0);
        QVERIFY(!ui->saveChangesDialog());
    }

    void gridGoneWhileAsking()
    {
        // On the heap because the answer deletes it while the question is open. Rejecting would
        // normally restore the grid, so this checks that the vanished grid is skipped and the
        // result is still true.
        auto* grid = new FakeGrid;
        grid->saveButton()->setEnabled(true);
        ui->setCurrentView(grid);
        answerWith([grid](ZEBDialog* d) {
            delete grid;
            d->rejectButton()->click();
        });
        QVERIFY(ui->askSaveViewMode(false));
        QVERIFY(!ui->currentView());
    }

    void destroyedGridClearsCurrentView()
    {
        auto* grid = new FakeGrid;
        ui->setCurrentView(grid);
        QCOMPARE(ui->currentView(), static_cast<QWidget*>(grid));
        delete grid;
        QVERIFY(!ui->currentView());
    }

    void stopRecordingCountdown()
    {
        ui->setRecordButton(nullptr);
        // The reason is recorded even though no countdown is registered and the call returns
        // false.
        QVERIFY(!ui->stopRecordingCountdown(ZEBConfig::StopByLogout));
        QCOMPARE(ui->stopReason(), ZEBConfig::StopByLogout);

        FakeCountdown countdown;
        ui->setRecordButton(&countdown);
        QVERIFY(ui->stopRecordingCountdown(ZEBConfig::StopByExit));
        QCOMPARE(countdown.stops, QList<bool>{false});
        QCOMPARE(ui->stopReason(), ZEBConfig::StopByExit);
        // The countdown has already stopped, so slStop is not called again and the list stays at
        // one entry.
        QVERIFY(!ui->stopRecordingCountdown(ZEBConfig::StopByPageChange));
        QCOMPARE(countdown.stops.size(), 1);
        ui->setRecordButton(nullptr);
    }

    void cameraNames()
    {
        ui->setCameraList({ZEBResCamera(QJsonObject{{"serial", "S1"}, {"name", "Gate"}}),
                           ZEBResCamera(QJsonObject{{"serial", "S2"}, {"name", ""}})});
        QCOMPARE(ui->cameraNameTag("S1"), QStringLiteral("#Gate"));
        // An empty name gives an empty tag, not a lone "#", the same as an unknown serial.
        QCOMPARE(ui->cameraNameTag("S2"), QString());
        QCOMPARE(ui->cameraNameTag("never"), QString());
        // Names of cameras no longer listed stay until reset.
        ui->setCameraList({ZEBResCamera(QJsonObject{{"serial", "S3"}, {"name", "Yard"}})});
        QCOMPARE(ui->cameraNameTag("S1"), QStringLiteral("#Gate"));
        // The list is replaced by each call, while the names behind the tags accumulate.
        QCOMPARE(ui->cameraList().size(), 1);
    }

    void concurrentCameraListAccess()
    {
        // The home section stores lists from a worker thread while others read: every name stored by
        // any writer must survive, and nothing may crash.
        const int writers = 4, rounds = 1500, perRound = 4;
        std::atomic<bool> stop{false};
        std::atomic<int> reads{0};
        std::vector<std::thread> threads;
        for (int w = 0; w < writers; ++w) {
            threads.emplace_back([this, w]() {
                for (int round = 0; round < rounds; ++round) {
                    QList<ZEBResCamera> cams;
                    for (int i = 0; i < perRound; ++i) {
                        ZEBResCamera c;
                        // Writer, round and index make each serial unique, so 4 x 1500 x 4 = 24000
                        // names must all be found afterwards.
                        c.serial = QStringLiteral("W%1-%2-%3").arg(w).arg(round).arg(i);
                        c.name = c.serial;
                        cams << c;
                    }
                    ui->setCameraList(cams);
                }
            });
        }
        std::thread reader([this, &stop, &reads]() {
            while (!stop) {
                const QList<ZEBResCamera> cams = ui->cameraList();
                for (const ZEBResCamera& c : cams)
                    ui->cameraNameTag(c.serial);
                ++reads;
            }
        });
        for (auto& t : threads)
            t.join();
        // Set only after the writers are joined, so the reader keeps running until the last list
        // is stored.
        stop = true;
        reader.join();
        QVERIFY(reads > 0);
        int missing = 0;
        for (int w = 0; w < writers; ++w)
            for (int round = 0; round < rounds; ++round)
                for (int i = 0; i < perRound; ++i) {
                    const QString serial = QStringLiteral("W%1-%2-%3").arg(w).arg(round).arg(i);
                    if (ui->cameraNameTag(serial) != QLatin1Char('#') + serial)
                        ++missing;
                }
        QCOMPARE(missing, 0);
        // Names add up, but the list is whichever writer's came last, whole: 4 cameras, never a
        // mix of two lists.
        QCOMPARE(ui->cameraList().size(), perRound);
    }

    void placePermissionIsSigned16()
    {
        // Stored as unsigned 16-bit, -1 would read back as 65535.
        ui->setPlacePermission(qint16(-1));
        QCOMPARE(int(ui->placePermission()), -1);
    }

    void finishActiveEditEmitsFinish()
    {
        ZEBInputText input(0, QString());
        QSignalSpy finish(&input, &ZEBInputText::finish);
        // With no active input this call must do nothing; only the second one counts towards the
        // single finish signal. Finishing does not unregister the input.
        ui->finishActiveEdit();
        ui->setActiveInput(&input);
        ui->finishActiveEdit();
        QCOMPARE(finish.count(), 1);
        QCOMPARE(ui->activeInput(), &input);
        ui->setActiveInput(nullptr);
    }

    // A remembered login never passes the code page: the title bar's account widget hands the stored
    // phone to the UI state, which keys the user's last view, view modes and folders on it.
    void storedPhoneReachesTheUiState_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("expected");
        QTest::newRow("stored phone") << "912345678" << "912345678";
        QTest::newRow("nothing stored keeps the phone") << "" << "0900000001";
    }
    void storedPhoneReachesTheUiState()
    {
        QFETCH(QString, stored);
        QFETCH(QString, expected);
        ui->setUserPhone(QStringLiteral("0900000001"));
        // The store must be filled before the widget is constructed, since construction is what
        // passes the phone on. An empty stored value leaves the phone set above untouched.
        ZEBSettingsStore::instance()->setString(QStringLiteral("PHONE"), stored);
        ZEBManageUser user;
        QCOMPARE(user.text(), stored);
        QCOMPARE(ui->userPhone(), expected);
        ZEBSettingsStore::instance()->setString(QStringLiteral("PHONE"), QString());
        ui->setUserPhone(QString());
    }

    void resetClearsSessionState()
    {
        // The values differ from those expected after reset, so each check below proves a change.
        ui->setCurrentPlaceId(QStringLiteral("p1"));
        ui->setCurrentViewModeId(QStringLiteral("v1"));
        ui->setPlaceRestricted(false);
        ui->setUserPhone(QStringLiteral("0900000000"));
        ui->setCustomBarShown(true);
        ui->setSavingViewMode(true);
        ui->setCompanyListStale(true);
        ui->setIsPermissionPlace(true);
        ui->setPlacePermission(2);
        QVERIFY(ui->canEditViewMode());
        ui->setStopReason(ZEBConfig::StopByExit);

        ui->reset();
        QVERIFY(ui->currentPlaceId().isEmpty());
        QVERIFY(ui->currentViewModeId().isEmpty());
        QVERIFY(ui->isPlaceRestricted());
        QVERIFY(!ui->isCustomBarShown());
        QVERIFY(!ui->isSavingViewMode());
        QVERIFY(!ui->isCompanyListStale());
        QVERIFY(!ui->isPermissionPlace());
        QCOMPARE(int(ui->placePermission()), 0);
        QVERIFY(ui->cameraList().isEmpty());
        // S3 was named in cameraNames and survives later lists, so this shows that reset drops the
        // remembered names too. It depends on the slots running in declaration order.
        QCOMPARE(ui->cameraNameTag("S3"), QString());
        // Kept across a logout.
        QCOMPARE(ui->userPhone(), QStringLiteral("0900000000"));
        QCOMPARE(ui->stopReason(), ZEBConfig::StopByExit);

        QVERIFY(!ui->canEditViewMode());
        // The serial list setting alone allows editing, even with the place permissions just
        // cleared. It lives in another singleton, so it is switched back afterwards.
        ZEBConfigV2::instance()->setUseSerialList(true);
        QVERIFY(ui->canEditViewMode());
        ZEBConfigV2::instance()->setUseSerialList(false);
    }
};

EKLV_TEST_MAIN(TestUiState)
#include "tst_uistate.moc"
