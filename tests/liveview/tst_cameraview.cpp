// The camera cell with its grid against the local service (127.0.0.1), a scripted relay player behind
// the real controllers: drops from the side bar and between cells with their checks, the delete icon,
// snapshots kept as moments, the periodic last frame, a recording left to end when its cell changes
// camera, single live, full screen and picture-in-picture.
#include "../streaming/CamProcessFixture.h"
#include "DbManager.h"
#include "ZEBApiHooks.h"
#include "LiveViewSession.h"
#include "ZEBCamItemManager.h"
#include "ZEBComCamGrid.h"
#include "ZEBComCameraView_V2.h"
#include "ZEBComCusViewMode.h"
#include "ZEBComImage.h"
#include "ZEBConfig.h"
#include "ZEBDBMUserMoment.h"
#include "ZEBGridUIDragOut.h"
#include "ZEBGridUIError.h"
#include "ZEBNotificationSystem.h"
#include "ZEBPathNames.h"
#include "ZEBResourcePaths.h"
#include "ZEBSingleLive.h"
#include "ZEBStreamLiveBar.h"

#include <QImage>
#include <QKeyEvent>
#include <QImageReader>
#include <QMimeData>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QVBoxLayout>

#include <memory>

using namespace CamProcessFixture;

namespace {
QStringList serialsOf(const QList<QVariantList>& spy)
{
    QStringList out;
    for (const QVariantList& args : spy)
        out << args.first().toString();
    return out;
}
} // namespace

class TestCameraView : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    void drops_data();
    void drops();
    void dropHintFollowsTheDrag();
    void deleteIcon();
    void captureIsKeptAsAMoment();
    void lastFrameAtTheInterval();
    void cameraChangeLeavesTheRecordingToEnd();
    void failedCellOpensAgain_data();
    void failedCellOpensAgain();
    void singleLiveAndBack();
    void fullScreenAndBack();
    void escapeLeavesFullScreen();
    void liveBarSwitchesTheStream_data();
    void liveBarSwitchesTheStream();
    void pictureInPicture_data();
    void pictureInPicture();

private:
    // A shown grid of four cells: CAM-A, CAM-B and two empty ones, the current view of the UI state.
    ZEBComCamGrid* showGrid();
    ZEBComCameraView_V2* cell(int index) const { return m_grid->cells().at(index); }
    // The relay stream of the cell's process is up: the cell streams.
    bool streaming(ZEBComCameraView_V2* cell);
    int relayHandle(ZEBComCameraView_V2* cell) const;
    int callsOf(ZEBComCameraView_V2* cell, const QString& name) const;

    QTemporaryDir m_dir;
    Service m_service;
    std::shared_ptr<ScriptedDeviceSdk> m_sdk = std::make_shared<ScriptedDeviceSdk>();
    ScriptedRelayPlayer m_player;
    QWidget m_window;
    std::unique_ptr<ZEBComCusViewMode> m_view;
    ZEBComCamGrid* m_grid = nullptr;
};

void TestCameraView::initTestCase()
{
    QVERIFY(m_dir.isValid());
    DbManager::setPreferredFolderForTests(QDir::currentPath());
    DeviceSdk::setInstance(m_sdk);
    RelayPlayer::setInstance(&m_player);
    ZEBDSSController::timings().busyReleaseMs = 50;
    ZEBDSSController::timings().busyPollMs = 10;
    // A toast stays up until the next one replaces it, so that its text can be read.
    ZEBNotificationSystem::setTimings(EklvTest::kWaitMs, 1, 1);
    // As the shell hands it to the service core at start-up: last frames go under the user's folder.
    ZEBApiHooks::instance().userPhone = [] { return ZEBConfig::instance()->userPhone(); };
    QVERIFY(m_service.start(QJsonArray{camera("CAM-A"), camera("CAM-B"), camera("CAM-C")}));
    m_window.setLayout(new QVBoxLayout);
    m_window.resize(800, 600);
}

void TestCameraView::init()
{
    ZEBConfig* config = ZEBConfig::instance();
    config->setCurrentPlaceId(QStringLiteral("p1"));
    config->setPlaceRestricted(false);
    config->setUserPhone(SocketService::kPhone);
    config->setCustomBarShown(true);
    config->setStopReason(ZEBConfig::StopByPageChange);
    ZEBCamProcessV2::timings() = ZEBCamProcessV2::Timings();
    ZEBComCameraView_V2::setLastFrameMsForTest(0);
    m_player.setSnapshotImage(QImage());
    m_player.setRecordBytes(0);
}

void TestCameraView::cleanup()
{
    delete m_grid;
    m_grid = nullptr;
    m_view.reset();
    QTRY_VERIFY(ZEBDSSController::busyWindowIds().isEmpty());
}

void TestCameraView::cleanupTestCase()
{
    m_service.stop();
    RelayPlayer::setInstance(nullptr);
}

ZEBComCamGrid* TestCameraView::showGrid()
{
    m_view = std::make_unique<ZEBComCusViewMode>(QStringLiteral("View"));
    m_view->setId(QStringLiteral("cv-a"));
    m_view->setGridMode(4);
    m_view->setCameraList({QStringLiteral("CAM-A"), QStringLiteral("CAM-B"), QString(), QString()});
    m_grid = new ZEBComCamGrid(m_view.get(), true, &m_window);
    m_window.layout()->addWidget(m_grid);
    ZEBConfig::instance()->setCurrentView(m_grid);
    m_window.show();
    m_grid->show();
    if (!QTest::qWaitForWindowExposed(&m_window) || !m_grid->cells().first()->isVisible())
        return nullptr;
    m_grid->markSaved();
    return m_grid;
}

int TestCameraView::relayHandle(ZEBComCameraView_V2* cell) const
{
    return cell->process() ? CamProcessFixture::relayHandle(m_player, *cell->process()) : 0;
}

int TestCameraView::callsOf(ZEBComCameraView_V2* cell, const QString& name) const
{
    const int handle = relayHandle(cell);
    int n = 0;
    for (const ScriptedRelayPlayer::Call& c : m_player.calls())
        n += c.name == name && handle > 0 && c.handle == handle;
    return n;
}

bool TestCameraView::streaming(ZEBComCameraView_V2* cell)
{
    // A cell in the grid goes back to the light channel right after its first frame: that stream is
    // started again and plays in turn.
    int fired = 0;
    for (int round = 0; round < 3; ++round) {
        if (!QTest::qWaitFor([&] { return relayHandle(cell) > 0 && relayHandle(cell) != fired; }, EklvTest::kWaitMs))
            return false;
        fired = relayHandle(cell);
        if (!m_player.fireStreamOk(fired, 25)
            || !QTest::qWaitFor([&] { return cell->status() == ZEBComCameraView_V2::Streaming; }, EklvTest::kWaitMs))
            return false;
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        if (cell->status() == ZEBComCameraView_V2::Streaming)
            return true;
    }
    return false;
}

void TestCameraView::drops_data()
{
    QTest::addColumn<int>("target");
    // -1: a side-bar row; otherwise the index of the source cell.
    QTest::addColumn<int>("source");
    // "item", "cell", or a broken payload.
    QTest::addColumn<QString>("payload");
    QTest::addColumn<QStringList>("cells");
    QTest::addColumn<QStringList>("givenBack");
    QTest::addColumn<QStringList>("taken");

    const QString a = QStringLiteral("CAM-A"), b = QStringLiteral("CAM-B"), c = QStringLiteral("CAM-C");
    const QStringList unchanged{a, b, QString(), QString()};
    QTest::newRow("row into an empty cell") << 2 << -1 << "item" << QStringList{a, b, c, QString()} << QStringList{}
                                            << QStringList{c};
    QTest::newRow("row into a filled cell: its camera goes back")
        << 0 << -1 << "item" << QStringList{c, b, QString(), QString()} << QStringList{a} << QStringList{c};
    QTest::newRow("cell to an empty cell: a move")
        << 3 << 0 << "cell" << QStringList{QString(), b, QString(), a} << QStringList{a} << QStringList{a};
    QTest::newRow("cell onto a filled cell: no swap")
        << 1 << 0 << "cell" << QStringList{QString(), a, QString(), QString()} << QStringList{a, b} << QStringList{a};
    QTest::newRow("cell on itself") << 0 << 0 << "cell" << unchanged << QStringList{} << QStringList{};
    QTest::newRow("first format not ours") << 2 << -1 << "foreign format first" << unchanged << QStringList{}
                                           << QStringList{};
    QTest::newRow("stream cut short") << 2 << -1 << "cut" << unchanged << QStringList{} << QStringList{};
    QTest::newRow("cell list of one value") << 2 << 0 << "short cell list" << unchanged << QStringList{}
                                            << QStringList{};
    QTest::newRow("empty serial") << 2 << -1 << "empty serial" << unchanged << QStringList{} << QStringList{};
    QTest::newRow("source is no cell of ours") << 2 << 0 << "foreign source" << unchanged << QStringList{}
                                               << QStringList{};
}

void TestCameraView::drops()
{
    QFETCH(int, target);
    QFETCH(int, source);
    QFETCH(QString, payload);
    QFETCH(QStringList, cells);
    QFETCH(QStringList, givenBack);
    QFETCH(QStringList, taken);

    QVERIFY(showGrid());
    const QString dragged = source < 0 ? QStringLiteral("CAM-C") : cell(source)->serial();
    QWidget notACell;
    auto mime = std::make_unique<QMimeData>();
    if (payload == "item") {
        mime->setData(ZEBCameraDrag::kItemFormat, ZEBCameraDrag::encodeItem(dragged));
    } else if (payload == "cell") {
        mime->setData(ZEBCameraDrag::kCellFormat, ZEBCameraDrag::encodeCell(dragged, cell(source)->winId()));
    } else if (payload == "foreign format first") {
        mime->setData(QStringLiteral("text/plain"), "CAM-C");
        mime->setData(ZEBCameraDrag::kItemFormat, ZEBCameraDrag::encodeItem(dragged));
    } else if (payload == "cut") {
        mime->setData(ZEBCameraDrag::kItemFormat, ZEBCameraDrag::encodeItem(dragged).left(9));
    } else if (payload == "short cell list") {
        // The side bar's list of one value under the cell's format.
        mime->setData(ZEBCameraDrag::kCellFormat, ZEBCameraDrag::encodeItem(dragged));
    } else if (payload == "empty serial") {
        mime->setData(ZEBCameraDrag::kItemFormat, ZEBCameraDrag::encodeItem(QString()));
    } else if (payload == "foreign source") {
        mime->setData(ZEBCameraDrag::kCellFormat, ZEBCameraDrag::encodeCell(dragged, notACell.winId()));
    }

    QSignalSpy normal(ZEBCamItemManager::instance().data(), &ZEBCamItemManager::snNormal);
    QSignalSpy disabled(ZEBCamItemManager::instance().data(), &ZEBCamItemManager::snDisable);
    ZEBComCameraView_V2* over = cell(target);
    const QPoint at = over->rect().center();
    QDragEnterEvent enter(at, Qt::MoveAction, mime.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(over, &enter);
    const bool ours = !givenBack.isEmpty() || !taken.isEmpty() || source == target;
    QCOMPARE(enter.isAccepted(), ours);
    QDropEvent drop(at, Qt::MoveAction, mime.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(over, &drop);

    QCOMPARE(drop.isAccepted(), ours);
    if (ours)
        QCOMPARE(drop.dropAction(), Qt::MoveAction);
    QCOMPARE(m_grid->cellSerials(), cells);
    QCOMPARE(serialsOf(normal), givenBack);
    // Opening the camera and the drop itself both tell the side bar.
    QStringList disabledOnce = serialsOf(disabled);
    disabledOnce.removeDuplicates();
    QCOMPARE(disabledOnce, taken);
    // Any change of cameras leaves the grid with unsaved changes.
    QCOMPARE(m_grid->saveButton()->isEnabled(), !taken.isEmpty());
    for (int i = 0; i < cells.size(); ++i) {
        const auto expected = cells.at(i).isEmpty() ? ZEBComCameraView_V2::Empty : ZEBComCameraView_V2::Loading;
        QCOMPARE(cell(i)->status(), expected);
    }
    if (source >= 0 && source != target && ours) {
        // The emptied source holds a fresh idle process.
        QVERIFY(cell(source)->process());
        QVERIFY(cell(source)->process()->serial().isEmpty());
    }
}

void TestCameraView::dropHintFollowsTheDrag()
{
    QVERIFY(showGrid());
    ZEBGridUIDragOut* hint = cell(0)->dropHint();
    QVERIFY(!hint->isVisible());
    // What the main window announces to every cell around a camera drag.
    QVERIFY(QMetaObject::invokeMethod(cell(0), "slCamDragStarted"));
    QVERIFY(QMetaObject::invokeMethod(cell(2), "slCamDragStarted"));
    QVERIFY(hint->isVisible());
    QCOMPARE(hint->mode(), ZEBGridUIDragOut::OverCamera);
    QCOMPARE(cell(2)->dropHint()->mode(), ZEBGridUIDragOut::OverEmpty);
    QVERIFY(!cell(0)->deleteIcon()->isVisible());

    QMimeData mime;
    mime.setData(ZEBCameraDrag::kItemFormat, ZEBCameraDrag::encodeItem(QStringLiteral("CAM-C")));
    QDragEnterEvent enter(QPoint(5, 5), Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(cell(0), &enter);
    QCOMPARE(hint->status(), ZEBGridUIDragOut::Over);
    QDragLeaveEvent leave;
    QApplication::sendEvent(cell(0), &leave);
    QCOMPARE(hint->status(), ZEBGridUIDragOut::Away);

    QVERIFY(QMetaObject::invokeMethod(cell(0), "slCamDragEnded"));
    QVERIFY(!hint->isVisible());
    QVERIFY(cell(0)->deleteIcon()->isVisible());
}

void TestCameraView::deleteIcon()
{
    QVERIFY(showGrid());
    ZEBComCameraView_V2* a = cell(0);
    ZEBComImage* icon = a->deleteIcon();
    QTRY_VERIFY(icon->isVisible());
    QVERIFY(icon->isWindow());
    QCOMPARE(icon->pos(), a->mapToGlobal(QPoint(8, 8)));
    QVERIFY(!cell(2)->deleteIcon()->isVisible());

    // Only while the side bar is open, outside single live.
    ZEBConfig::instance()->setCustomBarShown(false);
    QVERIFY(QMetaObject::invokeMethod(a, "pslShowIconDel"));
    QVERIFY(!icon->isVisible());
    ZEBConfig::instance()->setCustomBarShown(true);
    a->setIsSingleLive(true);
    QVERIFY(QMetaObject::invokeMethod(a, "pslShowIconDel"));
    QVERIFY(!icon->isVisible());
    a->setIsSingleLive(false);
    QVERIFY(QMetaObject::invokeMethod(a, "pslShowIconDel"));
    QVERIFY(icon->isVisible());

    QSignalSpy normal(ZEBCamItemManager::instance().data(), &ZEBCamItemManager::snNormal);
    QSignalSpy removed(a, &ZEBComCameraView_V2::snRemoveCam);
    QPointer<ZEBCamProcessV2> old = a->process();
    QTest::mouseClick(icon, Qt::LeftButton);
    QCOMPARE(serialsOf(removed), QStringList{"CAM-A"});
    QCOMPARE(serialsOf(normal), QStringList{"CAM-A"});
    QCOMPARE(a->status(), ZEBComCameraView_V2::Empty);
    QVERIFY(a->serial().isEmpty());
    QCOMPARE(a->currentPage()->metaObject()->className(), "ZEBGridUIEmpty");
    QVERIFY(!old);
    QVERIFY(!icon->isVisible());
    QVERIFY(m_grid->saveButton()->isEnabled());
}

void TestCameraView::captureIsKeptAsAMoment()
{
    QVERIFY(showGrid());
    ZEBComCameraView_V2* a = cell(0);
    QVERIFY(streaming(a));
    m_player.setSnapshotImage(QImage(64, 36, QImage::Format_RGB32));
    // The periodic picture taken at the first frame comes first.
    QTRY_COMPARE(callsOf(a, "snapshotStart"), 1);
    QVERIFY(m_player.fireCaptureDone(relayHandle(a)));
    QTRY_VERIFY(!a->process()->dssController()->isCapturePending());

    QSignalSpy captured(a, &ZEBComCameraView_V2::isCaptureChanged);
    a->setIsCapture(true);
    a->slCallCapture();
    QTRY_COMPARE(callsOf(a, "snapshotStart"), 2);
    QVERIFY(m_player.fireCaptureDone(relayHandle(a)));
    QTRY_VERIFY(!a->isCapture());
    QCOMPARE(captured.size(), 2);

    const QList<ZEBDBMUserMoment> rows = DbManager::instance()->selectAll(
        {QStringLiteral("SELECT * FROM tbl_user_moment WHERE serial = :serial AND type = 1"), {{":serial", "CAM-A"}}});
    QCOMPARE(rows.size(), 1);
    const ZEBDBMUserMoment& row = rows.first();
    QCOMPARE(row.user(), SocketService::kPhone);
    QCOMPARE(row.path(), QStringLiteral("{%1}/Capture").arg(QStandardPaths::displayName(QStandardPaths::AppDataLocation)));
    QVERIFY(row.file().endsWith(".jpg"));
    const QString saved = expandStoredPath(row.path(), row.file());
    QCOMPARE(QImageReader(saved).format(), QByteArray("jpeg"));
    QCOMPARE(ZEBNotificationSystem::instance()->title(), QStringLiteral("Khoảnh khắc đã được chụp lại"));
    QCOMPARE(ZEBNotificationSystem::instance()->pushPayload().serializer.attachment.cameraSerial, QStringLiteral("CAM-A"));

    // A failed picture of a user snapshot says so and keeps nothing.
    m_player.setSnapshotImage(QImage());
    a->setIsCapture(true);
    a->slCallCapture();
    QTRY_COMPARE(callsOf(a, "snapshotStart"), 3);
    QVERIFY(m_player.fireCaptureDone(relayHandle(a)));
    QTRY_VERIFY(!a->isCapture());
    QCOMPARE(ZEBNotificationSystem::instance()->title(), QStringLiteral("Khoảnh khắc chưa được lưu"));
    QCOMPARE(DbManager::instance()
                 ->selectAll({QStringLiteral("SELECT * FROM tbl_user_moment WHERE serial = :serial AND type = 1"),
                              {{":serial", "CAM-A"}}})
                 .size(),
             1);
}

void TestCameraView::lastFrameAtTheInterval()
{
    ZEBComCameraView_V2::setLastFrameMsForTest(150);
    QVERIFY(showGrid());
    ZEBComCameraView_V2* b = cell(1);
    m_player.setSnapshotImage(QImage(32, 18, QImage::Format_RGB32));
    const QString location = ZEBComCameraView_V2::lastFrameLocation(QStringLiteral("CAM-B"));
    QFile::remove(location + ".jpg");
    // No picture before the stream plays.
    QCOMPARE(callsOf(b, "snapshotStart"), 0);
    QVERIFY(streaming(b));
    QTRY_COMPARE(callsOf(b, "snapshotStart"), 1);
    QCOMPARE(b->lastFrameTimer().interval(), 150);
    QVERIFY(m_player.fireCaptureDone(relayHandle(b)));
    QTRY_VERIFY(QFile::exists(location + ".jpg"));
    QCOMPARE(location, cameraSnapshotPath(QStringLiteral("CAM-B"), true).chopped(4));
    // The next one at the interval, into the same file the management page reads.
    QTRY_COMPARE(callsOf(b, "snapshotStart"), 2);
    QVERIFY(m_player.fireCaptureDone(relayHandle(b)));
    QTRY_VERIFY(!b->process()->dssController()->isCapturePending());
    // Out of streaming the timer takes nothing.
    b->setStatus(ZEBComCameraView_V2::Error);
    const int before = callsOf(b, "snapshotStart");
    QVERIFY(QMetaObject::invokeMethod(b, "slTakeLastFrame"));
    QCoreApplication::processEvents();
    QCOMPARE(callsOf(b, "snapshotStart"), before);
}

void TestCameraView::cameraChangeLeavesTheRecordingToEnd()
{
    ZEBCamProcessV2::timings().recordStartWaitMs = 100;
    m_player.setRecordBytes(100);
    QVERIFY(showGrid());
    ZEBComCameraView_V2* a = cell(0);
    QVERIFY(streaming(a));
    a->slCallStartRecord();
    QTRY_COMPARE(callsOf(a, "recordStart"), 1);
    QVERIFY(m_player.fireRecordStarted(relayHandle(a)));
    QTRY_VERIFY(a->process()->recordStarted());
    QVERIFY(a->isRecording());
    QPointer<ZEBCamProcessV2> recording = a->process();

    a->setSerial(QStringLiteral("CAM-C"));
    // Let go, not deleted: no longer the cell's, it records on until the indicator's stop, which
    // still reaches it through the cell, then ends its recording and itself.
    QVERIFY(a->process() != recording.data());
    QCOMPARE(a->status(), ZEBComCameraView_V2::Loading);
    QTest::qWait(100);
    QVERIFY(recording && recording->isRecording());
    QVERIFY(a->isRecording());
    a->slCallStopRecord(false);
    QTRY_VERIFY(!recording);
    QVERIFY(!a->isRecording());
    QCOMPARE(a->serial(), QStringLiteral("CAM-C"));
    // A hundred bytes are no video: the recording is reported as not kept.
    QCOMPARE(ZEBNotificationSystem::instance()->title(), QStringLiteral("Khoảnh khắc chưa được lưu"));
}

void TestCameraView::failedCellOpensAgain_data()
{
    QTest::addColumn<bool>("byRescan");
    QTest::newRow("after the rescan interval") << true;
    QTest::newRow("by the error page's action") << false;
}

void TestCameraView::failedCellOpensAgain()
{
    QFETCH(bool, byRescan);
    // Without the rescan the cell waits for the user (the interval is far beyond the test).
    ZEBComCameraView_V2::setRescanMsForTest(byRescan ? 0 : EklvTest::kWaitMs * 10);
    ZEBCamProcessV2::timings().retryDelayMs = 0;
    QVERIFY(showGrid());
    ZEBComCameraView_V2* b = cell(1);
    // Every relay try fails: the process gives up with a lost connection.
    int failed = 0;
    while (b->status() != ZEBComCameraView_V2::Error) {
        QVERIFY(QTest::qWaitFor([&] { return relayHandle(b) > failed || b->status() == ZEBComCameraView_V2::Error; },
                                EklvTest::kWaitMs));
        if (b->status() == ZEBComCameraView_V2::Error)
            break;
        failed = relayHandle(b);
        QVERIFY(m_player.fireFailed(failed));
    }
    QCOMPARE(b->currentPage(), b->errorPage());
    QPointer<ZEBCamProcessV2> gaveUp = b->process();
    if (!byRescan)
        emit b->errorPage()->snActionClick();
    // Opened again: loading with a new process for the same camera.
    QTRY_VERIFY(!gaveUp);
    QCOMPARE(b->status(), ZEBComCameraView_V2::Loading);
    QCOMPARE(b->process()->serial(), QStringLiteral("CAM-B"));
    ZEBComCameraView_V2::setRescanMsForTest(-1);
    ZEBCamProcessV2::timings() = ZEBCamProcessV2::Timings();
}

void TestCameraView::singleLiveAndBack()
{
    QVERIFY(showGrid());
    ZEBComCameraView_V2* a = cell(0);
    QVERIFY(streaming(a));
    QSignalSpy enter(a, &ZEBComCameraView_V2::snEnterSingleLive);
    // The grid passes the ask on to the home section.
    QSignalSpy gridAsks(m_grid, &ZEBComCamGrid::snEnterSingleLive);
    QTest::mouseDClick(a, Qt::LeftButton);
    QCOMPARE(enter.size(), 1);
    QCOMPARE(enter.first().at(0).value<ZEBComCameraView_V2*>(), a);
    QCOMPARE(gridAsks.size(), 1);
    QCOMPARE(gridAsks.first().at(0).value<ZEBComCameraView_V2*>(), a);
    // An empty cell is not enlarged.
    QSignalSpy enterEmpty(cell(2), &ZEBComCameraView_V2::snEnterSingleLive);
    QTest::mouseDClick(cell(2), Qt::LeftButton);
    QVERIFY(enterEmpty.isEmpty());

    QSignalSpy changed(a, &ZEBComCameraView_V2::snIsSingleLiveChanged);
    a->setIsSingleLive(true);
    QCOMPARE(changed.size(), 1);
    QVERIFY(a->testAttribute(Qt::WA_MouseTracking));
    QVERIFY(!a->deleteIcon()->isVisible());
    QVERIFY(!a->liveBar()->isVisible());
    QMouseEvent move(QEvent::MouseMove, QPointF(20, 20), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(a, &move);
    QVERIFY(a->liveBar()->isVisible());
    QVERIFY(a->liveBarTimer().isActive());
    QCOMPARE(a->liveBarTimer().interval(), ZEBComCameraView_V2::kLiveBarMs);
    QCOMPARE(a->liveBar()->geometry(), QRect(0, a->height() - 32, a->width(), 32));

    a->setIsSingleLive(false);
    QCOMPARE(changed.size(), 2);
    QVERIFY(!a->testAttribute(Qt::WA_MouseTracking));
    QVERIFY(!a->liveBar()->isVisible());
    QVERIFY(QMetaObject::invokeMethod(a, "pslShowIconDel"));
    QVERIFY(a->deleteIcon()->isVisible());
}

void TestCameraView::fullScreenAndBack()
{
    QVERIFY(showGrid());
    ZEBComCameraView_V2* a = cell(0);
    QVERIFY(streaming(a));
    QSignalSpy changed(a, &ZEBComCameraView_V2::snIsFullscreenChanged);
    a->setIsFullscreen(true);
    QCOMPARE(changed.size(), 1);
    QVERIFY(a->isWindow());
    QVERIFY(a->windowState() & Qt::WindowFullScreen);
    QCOMPARE(a->liveBar()->fullScreenImage()->imagePath(), imageHome(QStringLiteral("IMG_FullScreenExitWhite")));
    QVERIFY(!a->deleteIcon()->isVisible());

    // Closing the full-screen window only leaves full screen.
    QVERIFY(!a->close());
    QVERIFY(!a->isFullscreen());
    QVERIFY(!a->isWindow());
    QVERIFY(a->isVisible());
    QCOMPARE(a->parentWidget(), cell(1)->parentWidget());
    QCOMPARE(changed.size(), 2);

    // The live bar's switch toggles it.
    emit a->liveBar()->snFullScrClicked();
    QVERIFY(a->isFullscreen());
    emit a->liveBar()->snFullScrClicked();
    QVERIFY(!a->isFullscreen());
    QCOMPARE(a->liveBar()->fullScreenImage()->imagePath(), imageHome(QStringLiteral("IMG_FullScreenWhite")));
}

// Escape leaves live full screen, as it leaves the recordings' video; outside full screen it is
// passed on and changes nothing.
void TestCameraView::escapeLeavesFullScreen()
{
    // Side bar closed: no cell shows its delete icon. The offscreen platform activates every window it
    // shows, also an overlay that asks not to be (a window manager leaves the full-screen window active),
    // so an icon shown after the full-screen window came up would take the keys from it.
    ZEBConfig::instance()->setCustomBarShown(false);
    QVERIFY(showGrid());
    ZEBComCameraView_V2* a = cell(0);
    QVERIFY(streaming(a));
    QSignalSpy changed(a, &ZEBComCameraView_V2::snIsFullscreenChanged);

    QKeyEvent outside(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(a, &outside);
    QVERIFY(!outside.isAccepted());
    QCOMPARE(changed.size(), 0);

    a->setIsFullscreen(true);
    QVERIFY(QTest::qWaitForWindowActive(a));
    // Delivered as the keyboard delivers it: to the focus widget of the full-screen window.
    QTRY_VERIFY2(QApplication::focusWidget() && QApplication::focusWidget()->window() == a,
                 QApplication::activeWindow() ? QApplication::activeWindow()->metaObject()->className() : "none active");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QVERIFY(!a->isFullscreen());
    QVERIFY(!a->isWindow());
    QVERIFY(a->isVisible());
    QCOMPARE(a->parentWidget(), cell(1)->parentWidget());
    QCOMPARE(a->liveBar()->fullScreenImage()->imagePath(), imageHome(QStringLiteral("IMG_FullScreenWhite")));
    QCOMPARE(changed.size(), 2);
    // Another key in full screen leaves it alone.
    a->setIsFullscreen(true);
    QVERIFY(QTest::qWaitForWindowActive(a));
    QTest::keyClick(a, Qt::Key_Space);
    QVERIFY(a->isFullscreen());
    a->setIsFullscreen(false);
}

void TestCameraView::liveBarSwitchesTheStream_data()
{
    QTest::addColumn<bool>("twoChannels");
    QTest::newRow("two channels: the other one loads") << true;
    QTest::newRow("one channel: refused, still streaming") << false;
}

void TestCameraView::liveBarSwitchesTheStream()
{
    QFETCH(bool, twoChannels);
    QVERIFY(showGrid());
    ZEBComCameraView_V2* a = cell(0);
    a->setIsSingleLive(true);
    QVERIFY(streaming(a));
    ZEBCamProcessV2* process = a->process();
    process->setChannels(twoChannels ? QMap<int, QString>{{0, "HD"}, {1, "FHD"}} : QMap<int, QString>{{0, "HD"}});
    process->setIsAllowSwitch(true);
    process->setStreamMode(0);
    emit a->liveBar()->snModeClicked();
    QCOMPARE(a->status(), twoChannels ? ZEBComCameraView_V2::Loading : ZEBComCameraView_V2::Streaming);
    QCOMPARE(process->streamMode(), twoChannels ? 1 : 0);
}

void TestCameraView::pictureInPicture_data()
{
    QTest::addColumn<bool>("gridGone");
    QTest::newRow("back into single live") << false;
    QTest::newRow("grid deleted meanwhile: hidden") << true;
}

void TestCameraView::pictureInPicture()
{
    QFETCH(bool, gridGone);
    QWidget home;
    auto* container = new ZEBSingleLive(&home);
    container->setLayout(new QVBoxLayout);
    auto* gridArea = new QWidget(&home);
    auto* a = new ZEBComCameraView_V2(4, 0, QString(), false, gridArea);
    QPointer<ZEBComCameraView_V2> guard(a);
    home.show();

    a->setIsPip(true);
    QCOMPARE(ZEBComCameraView_V2::pipView(), a);
    QCOMPARE(a->size(), QSize(224, 126));
    QVERIFY(a->isWindow());
    QVERIFY(a->windowFlags() & Qt::FramelessWindowHint);
    // A change of that hint would make the video's native window anew (X11).
    QVERIFY(!(a->windowFlags() & Qt::WindowStaysOnTopHint));
    QVERIFY(a->isVisible());
    QSignalSpy moved(a, &ZEBComCameraView_V2::snEMove);
    a->move(a->pos() + QPoint(-10, -10));
    QTRY_VERIFY(!moved.isEmpty());

    if (gridGone) {
        a->setParent(nullptr);
        delete gridArea;
        QVERIFY(a->isParentDestroyed());
    }
    a->setIsPip(false);
    QVERIFY(!ZEBComCameraView_V2::pipView());
    QCOMPARE(a->maximumSize(), QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX));
    if (gridGone) {
        QVERIFY(a->isHidden());
        delete a;
    } else {
        QCOMPARE(a->parentWidget(), container);
        QCOMPARE(container->layout()->indexOf(a), 0);
        QVERIFY(!a->isWindow());
    }
}

EKLV_TEST_MAIN(TestCameraView)
#include "tst_cameraview.moc"
