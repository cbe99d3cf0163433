// Recordings from single live end to end with the real widgets: sign-in through the pages against the
// local service (REST and WebSocket on 127.0.0.1), a company that keeps its views as serial lists, the
// simulated device SDK and the FFmpeg relay player. Whatever happens to the cell or its grid while a
// recording runs or stops, the recording ends as one MP4 with its moment row and the "kept" toast,
// and the cell, the indicator and the picture-in-picture window end in a consistent state.
#include "LiveRecordingSession.h"

#include <QSignalSpy>

using namespace LiveRecording;

class TestLiveRecordingE2E : public LiveRecording::Session
{
    Q_OBJECT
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
    void pipRecordingOutlivesItsGrid_data()
    {
        QTest::addColumn<bool>("byStopIcon");
        QTest::newRow("stopped at the indicator") << true;
        QTest::newRow("stopped by going back to Home") << false;
    }

    void pipRecordingOutlivesItsGrid()
    {
        QFETCH(bool, byStopIcon);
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
};

EKLV_TEST_MAIN(TestLiveRecordingE2E)
#include "tst_liverecordinge2e.moc"
