#pragma once

// Recordings from single live end to end with the real widgets: sign-in through the pages against the
// local service (REST and WebSocket on 127.0.0.1), a company that keeps its views as serial lists in
// two places, the simulated device SDK and the FFmpeg relay player; the toasts shown, and what a
// recording leaves behind.
#include "DbManager.h"
#include "EklvTest.h"
#include "MediaFixtures.h"
#include "ZEBCameraDrag.h"
#include "ZEBDBMUserMoment.h"
#include "ZEBDialog.h"
#include "ZEBDSSController.h"
#include "ZEBLiveButton.h"
#include "ZEBNavigator.h"
#include "ZEBNotificationSystem.h"
#include "ZEBPlaceSelection.h"
#include "ZEBRecordButtonV2.h"
#include "ZEBRecordFile.h"

#include "LiveE2E.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QElapsedTimer>
#include <QLabel>
#include <QMimeData>
#include <QStandardPaths>
#include <QTimer>

namespace LiveRecording {
const QString kLicense = QStringLiteral("lic-serial");
const QString kPlaceA = QStringLiteral("place-a");
const QString kPlaceB = QStringLiteral("place-b");
const QString kSdk = QStringLiteral("CAM-SDK1");
const QString kRelay = QStringLiteral("CAM-RELAY1");
// The second place's camera.
const QString kOtherPlaceCamera = QStringLiteral("CAM-RELAY2");
const QString kKept = QStringLiteral("Khoảnh khắc đã được ghi lại");
const QString kNotKept = QStringLiteral("Khoảnh khắc chưa được lưu");
// Long enough for key frames (one a second) and a length ffprobe can tell.
constexpr int kRecordMs = 2500;
// Longer than any test function may run.
constexpr int kCountdownOutlastsATestMs = 60 * 60 * 1000;
// What a recording must hold before its stop: more than a second of the stream's pictures.
constexpr int kRecordPictures = LiveRoads::kClipRate + 1;
using LiveE2E::kStreamWaitMs;
using LiveE2E::streaming;

// The files of the folder local recordings are written to that match the pattern.
inline QStringList filesOf(const QString& pattern)
{
    const QString folder =
        QStringLiteral("{%1}/Record").arg(QStandardPaths::displayName(QStandardPaths::AppDataLocation));
    return QFileInfo(expandStoredPath(folder, QStringLiteral("x"))).absoluteDir().entryList({pattern}, QDir::Files);
}

class Session : public LiveE2E::Session
{
protected:
    QString m_place = kPlaceA;
    // Every toast title shown, in order.
    QStringList m_toasts;
    QTimer m_toastWatch;

    static ZEBRecordButtonV2* indicator() { return home()->recordButton(); }

    static QList<ZEBDBMUserMoment> recordings(const QString& serial)
    {
        return DbManager::instance()->selectAll(
            {QStringLiteral("SELECT * FROM tbl_user_moment WHERE serial = :serial AND type = 2"), {{":serial", serial}}});
    }

    // The place's grid on the Home tab with both cameras streaming, none enlarged.
    void showBothCameras()
    {
        if (tabScreen()->currentIndex() != ZEBComVTabBar::HomeIndex)
            QTest::mouseClick(tabScreen()->homeTab(), Qt::LeftButton);
        QTRY_COMPARE(tabScreen()->currentIndex(), int(ZEBComVTabBar::HomeIndex));
        if (home()->getSingleLiveView())
            ZEBNavigator::instance()->back();
        QTRY_VERIFY_WITH_TIMEOUT(grid() && home()->stackHost()->isVisible(), kStreamWaitMs);
        // A new user's first view is empty: the side bar's double click fills it.
        for (const QString& serial : {kSdk, kRelay}) {
            if (cellOf(serial))
                continue;
            QTRY_VERIFY(sideBarRow(serial));
            QTest::mouseDClick(sideBarRow(serial), Qt::LeftButton);
            QTRY_VERIFY(cellOf(serial));
        }
        // Kept, so that a place change asks nothing.
        if (grid()->saveButton()->isEnabled()) {
            grid()->saveButton()->click();
            QTRY_VERIFY(!grid()->saveButton()->isEnabled());
        }
        for (const QString& serial : {kSdk, kRelay})
            QTRY_VERIFY2_WITH_TIMEOUT(streaming(cellOf(serial)), qPrintable(serial), kStreamWaitMs);
    }

    // Double click: the cell alone in the detail area, its record button usable.
    ZEBComCameraView_V2* enlarge(const QString& serial)
    {
        ZEBComCameraView_V2* cell = cellOf(serial);
        QTest::mouseDClick(cell, Qt::LeftButton);
        if (!QTest::qWaitFor([cell]() { return home()->getSingleLiveView().data() == cell; }, EklvTest::kWaitMs))
            return nullptr;
        // Back on its own channel after the switch a single cell may make.
        if (!QTest::qWaitFor([cell]() { return streaming(cell); }, kStreamWaitMs))
            return nullptr;
        if (!QTest::qWaitFor([]() { return home()->recordLiveButton()->state() != int(ZEBLiveButton::Inactive); },
                             EklvTest::kWaitMs))
            return nullptr;
        return cell;
    }

    // The record button pressed; the recording confirmed and a few seconds long.
    QPointer<ZEBCamProcessV2> record(ZEBComCameraView_V2* cell)
    {
        QPointer<ZEBCamProcessV2> process = cell->process();
        QTest::mousePress(home()->recordLiveButton(), Qt::LeftButton);
        if (home()->recordingFlag() != 1 || !cell->isRecording()) {
            qWarning("record: press not taken (flag %d, cell recording %d, status %d, single live %d, button %d)",
                     home()->recordingFlag(), int(cell->isRecording()), int(cell->status()),
                     int(home()->getSingleLiveView().data() == cell), home()->recordLiveButton()->state());
            return nullptr;
        }
        if (!QTest::qWaitFor([process]() { return process && process->recordStarted(); }, kStreamWaitMs)) {
            qWarning("record: not started (process %d)", int(!process.isNull()));
            return nullptr;
        }
        QTest::qWait(kRecordMs);
        // Its stream may have dropped meanwhile, which ends the recording and then the process.
        if (!process || !process->isRecording()) {
            qWarning("record: ended before it was %d ms long (process %d)", kRecordMs, int(!process.isNull()));
            return nullptr;
        }
        // A busy machine may have played less of the stream meanwhile: the recording runs until its
        // raw file holds more than a second of pictures, which the kept MP4 must then play.
        const QString raw = ZEBRecordFile::namesFromJson(process->recordJson()).h264;
        int pictures = 0;
        QElapsedTimer waited;
        waited.start();
        while (process && (pictures = MediaFixtures::pictureCount(raw)) < kRecordPictures) {
            if (waited.elapsed() > kStreamWaitMs) {
                qWarning("record: %d pictures in %s after %lld ms", pictures, qPrintable(raw),
                         qint64(kRecordMs + waited.elapsed()));
                return nullptr;
            }
            QTest::qWait(100);
        }
        return process;
    }

    // A camera of the side bar dropped onto the cell, as a drag from its row ends there.
    static void dropCamera(ZEBComCameraView_V2* cell, const QString& serial)
    {
        QMimeData mime;
        mime.setData(ZEBCameraDrag::kItemFormat, ZEBCameraDrag::encodeItem(serial));
        const QPoint at = cell->rect().center();
        QDragEnterEvent enter(at, Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(cell, &enter);
        QDropEvent drop(at, Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(cell, &drop);
    }

    // The next "Lưu thay đổi" question is answered "Không".
    void declineSavingChanges()
    {
        QTimer::singleShot(0, this, []() {
            QTRY_VERIFY(ZEBConfig::instance()->saveChangesDialog()
                        && ZEBConfig::instance()->saveChangesDialog()->isVisible());
            ZEBConfig::instance()->saveChangesDialog()->done(ZEBDialog::Rejected);
        });
    }

    static void pressStop()
    {
        ZEBRecordButtonV2* button = indicator();
        QTest::mousePress(button, Qt::LeftButton, Qt::NoModifier, button->stopIcon()->geometry().center());
    }

    // The place change the tab screen makes; a serial-list company reloads Home whatever tab shows.
    void switchPlace()
    {
        m_place = m_place == kPlaceA ? kPlaceB : kPlaceA;
        tabScreen()->selection()->switchPlace(m_place, kLicense, -1, 3);
    }

    // The recording ended as one MP4 with one new moment row and the "kept" toast, never the other;
    // the process that made it is gone once it let go of its cell.
    void verifyKept(const QString& serial, int rowsBefore, QPointer<ZEBCamProcessV2> recorder, bool recorderGoes)
    {
        QList<ZEBDBMUserMoment> rows;
        QTRY_VERIFY_WITH_TIMEOUT((rows = recordings(serial)).size() > rowsBefore, kStreamWaitMs);
        QTRY_VERIFY_WITH_TIMEOUT(m_toasts.contains(kKept), kStreamWaitMs);
        if (recorderGoes)
            QTRY_VERIFY_WITH_TIMEOUT(!recorder, kStreamWaitMs);
        // Time for a late second result, which must not come.
        QTest::qWait(500);
        rows = recordings(serial);
        QCOMPARE(rows.size(), rowsBefore + 1);
        QVERIFY2(!m_toasts.contains(kNotKept), qPrintable(m_toasts.join(" | ")));
        const ZEBDBMUserMoment& row = rows.last();
        const QString mp4 = expandStoredPath(row.path(), row.file()) + ".mp4";
        QVERIFY2(QFile::exists(mp4), qPrintable(mp4));
        const double seconds = MediaFixtures::probe(mp4, "format=duration").toDouble();
        QVERIFY2(seconds > 1.0, qPrintable(QStringLiteral("%1: %2 s, %3 pictures")
                                               .arg(serial)
                                               .arg(seconds)
                                               .arg(MediaFixtures::pictureCount(mp4))));
        QVERIFY(!QFile::exists(expandStoredPath(row.path(), row.file()) + ".h264"));
    }

    // The moment row's MP4 is the one file mp4Now adds to mp4Before, and it plays more than a second.
    static void verifyOneNewMp4(const ZEBDBMUserMoment& row, const QStringList& mp4Before, QStringList mp4Now)
    {
        const QString stored = expandStoredPath(row.path(), row.file());
        for (const QString& name : mp4Before)
            mp4Now.removeAll(name);
        QCOMPARE(mp4Now, QStringList{QFileInfo(stored + ".mp4").fileName()});
        QVERIFY2(MediaFixtures::probe(stored + ".mp4", "format=duration").toDouble() > 1.0, qPrintable(stored));
    }

    void startSession()
    {
        QVERIFY(m_dir.isValid());
        QVERIFY2(LiveRoads::makeClips(m_dir.path()), "ffmpeg makes the clips of both roads");
        DbManager::setPreferredFolderForTests(QDir::currentPath());
        QVERIFY(m_roads.install(m_dir.filePath("devices.json"), QJsonArray{LiveE2E::device(kSdk)}));
        ZEBCamProcessV2::timings().retryDelayMs = 0;
        // Recordings here end by their stop, never by the 90 s running out: on a busy machine a walk
        // with a recording running outlasts those, and the recording's end would take the small window
        // away in the walk's middle.
        ZEBRecordButtonV2::setCountdownMsForTest(kCountdownOutlastsATestMs);

        QJsonObject s = SignIn::scenarioSigningInAgain();
        s.insert("companies",
                 QJsonArray{QJsonObject{{"id", "company-serial"},
                                        {"name", QStringLiteral("Cửa hàng")},
                                        {"license", kLicense},
                                        {"license_type", 3},
                                        {"places", QJsonArray{QJsonObject{{"id", kPlaceA}, {"name", "A"}, {"permission", -1}},
                                                              QJsonObject{{"id", kPlaceB}, {"name", "B"}, {"permission", -1}}}}}});
        s.insert("cameras", QJsonArray{LiveE2E::camera(kSdk, kPlaceA, "allow_plain"), LiveE2E::camera(kRelay, kPlaceA, "allow"),
                                       LiveE2E::camera(kOtherPlaceCamera, kPlaceB, "allow")});
        // A toast stays until the next replaces it; each title is noted as it shows.
        ZEBNotificationSystem::setTimings(EklvTest::kWaitMs, 1, 1);
        connect(&m_toastWatch, &QTimer::timeout, this, [this]() {
            const QString title = ZEBNotificationSystem::instance()->title();
            if (!title.isEmpty() && (m_toasts.isEmpty() || m_toasts.last() != title))
                m_toasts << title;
        });
        m_toastWatch.start(0);
        QVERIFY(LiveE2E::startClient(h, QDir(m_dir.path()), s, QSize(1400, 900), &m_window, &m_view));
        signIn(kPlaceA);
    }

    void endSession()
    {
        m_toastWatch.stop();
        ZEBRecordButtonV2::setCountdownMsForTest(0);
        delete m_window;
        QTRY_VERIFY_WITH_TIMEOUT(ZEBDSSController::busyWindowIds().isEmpty(), EklvTest::kWaitMs);
        m_roads.uninstall();
    }

    // Every test watches its own toasts.
    void resetToasts()
    {
        m_toasts.clear();
        ZEBNotificationSystem::instance()->showNotificationSystem(QStringLiteral("-"), QString(), 1, 5);
    }
};

} // namespace LiveRecording
