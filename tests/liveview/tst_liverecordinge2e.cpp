// Recordings from single live end to end with the real widgets: sign-in through the pages against the
// local service (REST and WebSocket on 127.0.0.1), a company that keeps its views as serial lists, the
// simulated device SDK and the FFmpeg relay player. Whatever happens to the cell or its grid while a
// recording runs or stops, the recording ends as one MP4 with its moment row and the "kept" toast,
// and the cell, the indicator and the picture-in-picture window end in a consistent state.
#include "LiveRecordingSession.h"

#include "devicesdk/SimulatedDeviceSdk.h"
#include "ZEBSDKController.h"

#include <QDir>
#include <QFileInfo>
#include <QSignalSpy>
#include <QStandardPaths>

#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

using namespace LiveRecording;

namespace {
// The recordings folder made unusable for a while: read-only, or a file in its place. A read-only
// folder stops a user's client but not root: while it is read-only this thread gives up root's right
// to write past permissions, and so do the threads it starts meanwhile (the device's record worker).
class UnusableRecordsFolder
{
public:
    explicit UnusableRecordsFolder(bool readOnly)
        : m_readOnly(readOnly)
        , m_folder(QFileInfo(expandStoredPath(QStringLiteral("{%1}/Record")
                                                  .arg(QStandardPaths::displayName(QStandardPaths::AppDataLocation)),
                                              QStringLiteral("-")))
                       .absolutePath())
    {
        if (m_readOnly) {
            QDir().mkpath(m_folder);
            QFile::setPermissions(m_folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
            m_caps.version = _LINUX_CAPABILITY_VERSION_3;
            if (syscall(SYS_capget, &m_caps, m_saved) == 0) {
                __user_cap_data_struct reduced[2] = {m_saved[0], m_saved[1]};
                reduced[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH));
                m_capsDropped = syscall(SYS_capset, &m_caps, reduced) == 0;
            }
        } else {
            if (QFileInfo::exists(m_folder))
                QDir().rename(m_folder, aside());
            QDir().mkpath(QFileInfo(m_folder).absolutePath());
            QFile blocker(m_folder);
            blocker.open(QIODevice::WriteOnly);
        }
    }
    ~UnusableRecordsFolder() { restore(); }

    // Nothing can be written where the recordings go.
    bool holds() const
    {
        QFile probe(m_folder + QStringLiteral("/probe"));
        if (!probe.open(QIODevice::WriteOnly))
            return true;
        probe.remove();
        return false;
    }

    void restore()
    {
        if (m_restored)
            return;
        m_restored = true;
        if (m_readOnly) {
            if (m_capsDropped)
                syscall(SYS_capset, &m_caps, m_saved);
            QFile::setPermissions(m_folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        } else {
            QFile::remove(m_folder);
            if (QFileInfo::exists(aside()))
                QDir().rename(aside(), m_folder);
        }
    }

private:
    QString aside() const { return m_folder + QStringLiteral(".aside"); }

    bool m_readOnly;
    QString m_folder;
    bool m_restored = false;
    __user_cap_header_struct m_caps{};
    __user_cap_data_struct m_saved[2]{};
    bool m_capsDropped = false;
};
} // namespace

class TestLiveRecordingE2E : public LiveRecording::Session
{
    Q_OBJECT
private:
    ZEBComCustomBar* bar() const { return home()->customBar(); }

    void showView(ZEBComCusViewMode* view)
    {
        if (grid() && grid()->viewMode() == view)
            return;
        emit bar()->snSelectViewMode(view);
        QTRY_VERIFY_WITH_TIMEOUT(grid() && grid()->viewMode() == view, kStreamWaitMs);
    }

    // A view added with "+" and shown: empty, and kept as such when shown.
    void addEmptyView()
    {
        bar()->addViewMode();
        QPointer<ZEBComCusViewMode> added = bar()->viewModes().last();
        added->setEditing(false);
        showView(added);
        QTRY_VERIFY(added && !added->id().isEmpty());
        QVERIFY(grid()->getCamsInGrid().isEmpty());
        QVERIFY(!grid()->saveButton()->isEnabled());
    }

    // The first view, the one a place change shows, kept empty; the grid then shows another view
    // with both cameras.
    void emptyTheFirstView()
    {
        ZEBComCusViewMode* first = bar()->viewModes().first();
        if (grid()->viewMode() == first) {
            addEmptyView();
            showBothCameras();
        }
        ZEBComCusViewMode* recordIn = grid()->viewMode();
        showView(first);
        for (ZEBComCameraView_V2* c : grid()->cells()) {
            if (c->hasCamera())
                c->removeCamera();
        }
        if (grid()->saveButton()->isEnabled()) {
            grid()->saveButton()->click();
            QTRY_VERIFY(!grid()->saveButton()->isEnabled());
        }
        QVERIFY(first->cameraList().join(QString()).trimmed().isEmpty());
        showView(recordIn);
        for (const QString& serial : {kSdk, kRelay})
            QTRY_VERIFY2_WITH_TIMEOUT(streaming(cellOf(serial)), qPrintable(serial), kStreamWaitMs);
    }

private slots:
    void initTestCase() { startSession(); }
    void cleanupTestCase() { endSession(); }
    void init() { resetToasts(); }

    // The user stops a recording and, before it is kept, the cell opens its camera again (as after
    // a disconnect) or goes with its grid (a place change): the one stop under way finishes.
    void stoppingRecordingOutlivesItsCell_data()
    {
        QTest::addColumn<QString>("serial");
        QTest::addColumn<bool>("cellGoes");
        QTest::newRow("device, cell reopens") << kSdk << false;
        QTest::newRow("device, cell deleted") << kSdk << true;
        QTest::newRow("relay, cell reopens") << kRelay << false;
        QTest::newRow("relay, cell deleted") << kRelay << true;
    }

    void stoppingRecordingOutlivesItsCell()
    {
        QFETCH(QString, serial);
        QFETCH(bool, cellGoes);
        showBothCameras();
        ZEBComCameraView_V2* cell = enlarge(serial);
        QVERIFY(cell);
        const int rowsBefore = recordings(serial).size();
        QPointer<ZEBCamProcessV2> recorder = record(cell);
        QVERIFY(recorder);
        QSignalSpy failed(recorder.data(), &ZEBCamProcessV2::snRecordFail);

        pressStop();
        QVERIFY(recorder->isStoppingRecord());
        QPointer<ZEBComCameraView_V2> watched = cell;
        if (cellGoes) {
            switchPlace();
            QTRY_VERIFY_WITH_TIMEOUT(!watched, kStreamWaitMs);
        } else {
            cell->slStreamDisconnect();
            QVERIFY(cell->process() != recorder.data());
            // A second stop of the same recording changes nothing.
            cell->slCallStopRecord(false);
        }
        verifyKept(serial, rowsBefore, recorder, true);
        if (QTest::currentTestFailed())
            return;
        QVERIFY(failed.isEmpty());
        if (!cellGoes) {
            QVERIFY(!cell->isRecording());
            QTRY_VERIFY_WITH_TIMEOUT(streaming(cell), kStreamWaitMs);
        }
    }

    // Leaving the page while recording puts the cell into picture-in-picture; a place change of this
    // serial-list company then replaces the grid. The small window and its indicator stay as they
    // were, and the recording ends as kept at the indicator's stop or when Home shows its new grid.
    // Changed back to its place, the new grid opens the recording camera in a cell of its own, which
    // must not end the small window's play.
    void pipRecordingOutlivesItsGrid_data()
    {
        QTest::addColumn<bool>("byStopIcon");
        QTest::addColumn<bool>("backToItsPlace");
        QTest::newRow("stopped at the indicator") << true << false;
        QTest::newRow("stopped by going back to Home") << false << false;
        QTest::newRow("back on its place, stopped at the indicator") << true << true;
        QTest::newRow("back on its place, stopped by going back to Home") << false << true;
    }

    void pipRecordingOutlivesItsGrid()
    {
        QFETCH(bool, byStopIcon);
        QFETCH(bool, backToItsPlace);
        showBothCameras();
        ZEBComCameraView_V2* cell = enlarge(kSdk);
        QVERIFY(cell);
        const int rowsBefore = recordings(kSdk).size();
        QPointer<ZEBCamProcessV2> recorder = record(cell);
        QVERIFY(recorder);
        QPointer<ZEBComCameraView_V2> pip = cell;
        QPointer<ZEBComCamGrid> oldGrid = grid();

        QTest::mouseClick(tabScreen()->momentTab(), Qt::LeftButton);
        QTRY_VERIFY(pip->isPip());
        QVERIFY(pip->isVisible());
        QVERIFY(indicator()->isPip());
        QCOMPARE(indicator()->parentWidget(), pip.data());

        switchPlace();
        QTRY_VERIFY_WITH_TIMEOUT(!oldGrid, kStreamWaitMs);
        QTRY_VERIFY_WITH_TIMEOUT(grid() && grid()->cells().size() > 0, kStreamWaitMs);
        if (backToItsPlace) {
            QPointer<ZEBComCamGrid> placeGrid = grid();
            switchPlace();
            QTRY_VERIFY_WITH_TIMEOUT(!placeGrid && grid(), kStreamWaitMs);
            QTRY_VERIFY_WITH_TIMEOUT(streaming(cellOf(kSdk)), kStreamWaitMs);
            QVERIFY(cellOf(kSdk) != pip.data());
        }
        // Still the main window's small window, recording, with the running indicator over it.
        QVERIFY(pip);
        QVERIFY(pip->isPip());
        QVERIFY(pip->isVisible());
        QCOMPARE(pip->parentWidget(), static_cast<QWidget*>(m_window));
        QCOMPARE(ZEBComCameraView_V2::pipView(), pip.data());
        QVERIFY(indicator()->isRunning());
        QVERIFY(indicator()->isVisible());
        QCOMPARE(indicator()->parentWidget(), pip.data());
        QVERIFY(recorder && recorder->isRecording() && !recorder->isStoppingRecord());

        if (byStopIcon)
            pressStop();
        else
            QTest::mouseClick(tabScreen()->homeTab(), Qt::LeftButton);
        verifyKept(kSdk, rowsBefore, recorder, false);
        // The recording's end deletes the cell whose grid is gone; the indicator is back in the header.
        QTRY_VERIFY_WITH_TIMEOUT(!pip, kStreamWaitMs);
        QVERIFY(!ZEBComCameraView_V2::pipView());
        QVERIFY(!indicator()->isPip());
        QVERIFY(!indicator()->isRunning());
        QCOMPARE(indicator()->parentWidget(), home()->controlsBox());
        QCOMPARE(home()->recordingFlag(), 0);
        QVERIFY(!home()->getSingleLiveView());
    }

    // The small window records on the camera's earlier login while the new grid of its place plays
    // the camera on a login of its own. The earlier login's connection alone drops: the small window
    // hears of it, its recording ends as kept, it goes with its grid, and the grid's cell plays again.
    void droppedEarlierLoginEndsThePipRecording()
    {
        showBothCameras();
        ZEBComCameraView_V2* cell = enlarge(kSdk);
        QVERIFY(cell);
        const int rowsBefore = recordings(kSdk).size();
        QPointer<ZEBCamProcessV2> recorder = record(cell);
        QVERIFY(recorder);
        const long earlierLogin = ZEBSDKController::instance()->loginMap().key(kSdk, -1);
        QVERIFY(earlierLogin > 0);
        QPointer<ZEBComCameraView_V2> pip = cell;
        QTest::mouseClick(tabScreen()->momentTab(), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(pip->isPip(), kStreamWaitMs);
        QPointer<ZEBComCamGrid> oldGrid = grid();
        switchPlace();
        QTRY_VERIFY_WITH_TIMEOUT(!oldGrid && grid(), kStreamWaitMs);
        QPointer<ZEBComCamGrid> placeGrid = grid();
        switchPlace();
        QTRY_VERIFY_WITH_TIMEOUT(!placeGrid && grid(), kStreamWaitMs);
        QTRY_VERIFY_WITH_TIMEOUT(streaming(cellOf(kSdk)), kStreamWaitMs);
        const long gridLogin = ZEBSDKController::instance()->loginMap().key(kSdk, -1);
        QVERIFY(gridLogin > 0 && gridLogin != earlierLogin);
        QVERIFY(pip && pip->isPip() && recorder && recorder->isRecording());

        auto sdk = std::dynamic_pointer_cast<SimulatedDeviceSdk>(DeviceSdk::instance());
        QVERIFY(sdk);
        sdk->dropConnection(earlierLogin);
        QTRY_VERIFY_WITH_TIMEOUT(!indicator()->isRunning(), kStreamWaitMs);
        verifyKept(kSdk, rowsBefore, recorder, true);
        QTRY_VERIFY_WITH_TIMEOUT(!pip, kStreamWaitMs);
        QVERIFY(!ZEBComCameraView_V2::pipView());
        QVERIFY(!indicator()->isPip());
        QCOMPARE(home()->recordingFlag(), 0);
        QTRY_VERIFY_WITH_TIMEOUT(streaming(cellOf(kSdk)), kStreamWaitMs);
    }

    // A recording in the picture-in-picture window whose grid was replaced by one showing a view as
    // stored, empty: the custom view just added with "+" and restored after "Không" to "Lưu thay
    // đổi", or the first view, shown after a place change. Another camera dropped into that grid and
    // enlarged ends the recording first: it is kept once, its small window goes, and the enlarged
    // camera's own recording is stopped by the indicator.
    void enlargingAnotherCellEndsThePipRecording_data()
    {
        QTest::addColumn<bool>("byPlaceChange");
        QTest::addColumn<QString>("second");
        QTest::newRow("view restored to its stored empty state") << false << kRelay;
        QTest::newRow("place whose shown view is empty") << true << kOtherPlaceCamera;
    }

    void enlargingAnotherCellEndsThePipRecording()
    {
        QFETCH(bool, byPlaceChange);
        QFETCH(QString, second);
        showBothCameras();
        if (QTest::currentTestFailed())
            return;
        if (byPlaceChange)
            emptyTheFirstView();
        else
            addEmptyView();
        if (QTest::currentTestFailed())
            return;
        // The first camera in the grid (dropped into the new view, not saved), enlarged, recording.
        if (!cellOf(kSdk)) {
            dropCamera(grid()->cells().first(), kSdk);
            QTRY_VERIFY_WITH_TIMEOUT(streaming(cellOf(kSdk)), kStreamWaitMs);
        }
        ZEBComCameraView_V2* cell = enlarge(kSdk);
        QVERIFY(cell);
        const int rowsBefore = recordings(kSdk).size();
        QPointer<ZEBCamProcessV2> recorder = record(cell);
        QVERIFY(recorder);
        QSignalSpy kept(recorder.data(), &ZEBCamProcessV2::snMomentSaved);
        QPointer<ZEBComCameraView_V2> pip = cell;
        QPointer<ZEBComCamGrid> oldGrid = grid();

        if (byPlaceChange) {
            QTest::mouseClick(tabScreen()->momentTab(), Qt::LeftButton);
            QTRY_VERIFY(pip->isPip());
            switchPlace();
        } else {
            declineSavingChanges();
            QTest::mouseClick(tabScreen()->managementTab(), Qt::LeftButton);
            QTRY_COMPARE(tabScreen()->currentIndex(), int(ZEBComVTabBar::ManagementIndex));
            QTRY_VERIFY(pip->isPip());
        }
        QTRY_VERIFY_WITH_TIMEOUT(!oldGrid, kStreamWaitMs);
        QTest::mouseClick(tabScreen()->homeTab(), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(grid() && grid()->isVisible() && !grid()->cells().isEmpty(), kStreamWaitMs);
        // The grid shown holds nothing: the recording goes on in its small window.
        QVERIFY(grid()->getCamsInGrid().isEmpty());
        QVERIFY(pip && pip->isPip() && pip->isVisible());
        QVERIFY(recorder && recorder->isRecording());
        QVERIFY(indicator()->isRunning());

        ZEBComCameraView_V2* other = grid()->cells().first();
        dropCamera(other, second);
        QTRY_VERIFY_WITH_TIMEOUT(streaming(other), kStreamWaitMs);
        QTest::mouseDClick(other, Qt::LeftButton);
        QTRY_COMPARE(home()->getSingleLiveView().data(), other);
        verifyKept(kSdk, rowsBefore, recorder, true);
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(kept.size(), 1);
        QTRY_VERIFY_WITH_TIMEOUT(!pip, kStreamWaitMs);
        QVERIFY(!ZEBComCameraView_V2::pipView());
        for (ZEBComCameraView_V2* c : ZEBComCameraView_V2::allCells())
            QVERIFY2(!c->isWindow(), qPrintable(c->serial()));
        QVERIFY(!indicator()->isRunning());
        QVERIFY(!indicator()->isPip());
        QCOMPARE(indicator()->parentWidget(), home()->controlsBox());
        QCOMPARE(home()->recordingFlag(), 0);

        // The indicator now counts the enlarged camera's recording, and its stop keeps that one.
        QTRY_VERIFY_WITH_TIMEOUT(streaming(other), kStreamWaitMs);
        QTRY_VERIFY_WITH_TIMEOUT(home()->recordLiveButton()->state() != int(ZEBLiveButton::Inactive), kStreamWaitMs);
        resetToasts();
        const int secondBefore = recordings(second).size();
        QPointer<ZEBCamProcessV2> secondRecorder = record(other);
        QVERIFY(secondRecorder);
        pressStop();
        verifyKept(second, secondBefore, secondRecorder, false);
        QCOMPARE(recordings(kSdk).size(), rowsBefore + 1);

        if (byPlaceChange) {
            // Back to the first place for the tests after this one; the dropped camera is not kept.
            QPointer<ZEBComCamGrid> placeGrid = grid();
            declineSavingChanges();
            switchPlace();
            QTRY_VERIFY_WITH_TIMEOUT(!placeGrid && grid(), kStreamWaitMs);
            QCOMPARE(ZEBConfig::instance()->currentPlaceId(), m_place);
        }
    }

    // A start that fails, the recordings folder read-only or impossible to make, shows the "not kept"
    // toast and ends the indicator, its countdown and its stop with it: the cell is out of recording
    // at once, and records again once the folder is usable.
    void failedStartEndsTheRecordingAtOnce_data()
    {
        QTest::addColumn<QString>("serial");
        QTest::addColumn<bool>("readOnly");
        QTest::newRow("device, folder read-only") << kSdk << true;
        QTest::newRow("device, folder cannot be made") << kSdk << false;
        QTest::newRow("relay, folder read-only") << kRelay << true;
        QTest::newRow("relay, folder cannot be made") << kRelay << false;
    }

    void failedStartEndsTheRecordingAtOnce()
    {
        QFETCH(QString, serial);
        QFETCH(bool, readOnly);
        showBothCameras();
        ZEBComCameraView_V2* cell = enlarge(serial);
        QVERIFY(cell);
        UnusableRecordsFolder unusable(readOnly);
        QVERIFY(unusable.holds());

        QPointer<ZEBCamProcessV2> process = cell->process();
        QSignalSpy failed(process.data(), &ZEBCamProcessV2::snRecordFail);
        QTest::mousePress(home()->recordLiveButton(), Qt::LeftButton);
        QTRY_COMPARE(failed.size(), 1);
        QTRY_VERIFY(m_toasts.contains(kNotKept));
        QVERIFY(!indicator()->isRunning());
        QVERIFY(indicator()->isHidden());
        QVERIFY(!cell->isRecording());
        QCOMPARE(home()->recordingFlag(), 0);
        QVERIFY(home()->recordLiveButton()->isVisible());
        QVERIFY(home()->captureButton()->isVisible());
        QCOMPARE(home()->getSingleLiveView().data(), cell);
        QVERIFY(streaming(cell));

        unusable.restore();
        resetToasts();
        const int rowsBefore = recordings(serial).size();
        QPointer<ZEBCamProcessV2> recorder = record(cell);
        QVERIFY(recorder);
        pressStop();
        verifyKept(serial, rowsBefore, recorder, false);
        QCOMPARE(failed.size(), 1);
    }

    // The session ends while a picture-in-picture recording outlives its grid, without the
    // indicator's stop (the client goes back to the sign-in, as after a password change): no cell of
    // the session is left, as a window or otherwise, nor its camera process.
    void pipWindowGoesWithTheSession()
    {
        showBothCameras();
        if (QTest::currentTestFailed())
            return;
        ZEBComCameraView_V2* cell = enlarge(kSdk);
        QVERIFY(cell);
        QPointer<ZEBCamProcessV2> recorder = record(cell);
        QVERIFY(recorder);
        QPointer<ZEBComCameraView_V2> pip = cell;
        QPointer<ZEBComCamGrid> oldGrid = grid();
        QTest::mouseClick(tabScreen()->momentTab(), Qt::LeftButton);
        QTRY_VERIFY(pip->isPip());
        switchPlace();
        QTRY_VERIFY_WITH_TIMEOUT(!oldGrid, kStreamWaitMs);
        QVERIFY(pip && pip->isPip());
        QVERIFY(recorder && recorder->isRecording());

        m_window->backToLogin();
        QTRY_VERIFY_WITH_TIMEOUT(!home(), kStreamWaitMs);
        QTRY_VERIFY_WITH_TIMEOUT(!pip, kStreamWaitMs);
        QVERIFY(!ZEBComCameraView_V2::pipView());
        QVERIFY(ZEBComCameraView_V2::allCells().isEmpty());
        QTRY_VERIFY_WITH_TIMEOUT(!recorder, kStreamWaitMs);
    }
};

EKLV_TEST_MAIN(TestLiveRecordingE2E)
#include "tst_liverecordinge2e.moc"
