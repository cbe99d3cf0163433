// A recording from single live that meets a full disk, end to end with the real widgets: sign-in through
// the pages against the local service, the simulated device SDK and the FFmpeg relay player. The disk
// fills while the recording runs: the recording ends there, at the last picture written whole, and at its
// stop it is kept with what was written under one moment row, and the toast tells the user it was kept
// in part only.
#include "LiveRecordingSession.h"

#include "FullDisk.h"

#include <QElapsedTimer>
#include <QSignalSpy>

#include <memory>

using namespace LiveRecording;

namespace {
const QString kKeptInPart = QStringLiteral("Khoảnh khắc chỉ được lưu một phần");
// How far past the recording's present end the disk fills.
constexpr qint64 kRoomBytes = 64 * 1024;
constexpr qint64 kRowRoomBytes = 16 * 1024;
} // namespace

class TestRecordingFullDisk : public LiveRecording::Session
{
    Q_OBJECT

    // The raw file no longer grows while the cell shows a second of pictures more: the recording's
    // writer has ended. A picture is written before it is decoded and shown. Empty when so, else what
    // was seen.
    static QString rawFileEnded(ZEBComCameraView_V2* cell, const QString& raw)
    {
        QElapsedTimer waited;
        waited.start();
        const ZEBCamProcessV2* recorder = cell->process();
        while (waited.elapsed() < 4 * kStreamWaitMs) {
            const qint64 size = QFileInfo(raw).size();
            const quint64 shown = cell->process()->streamRect()->framesPresented();
            if (!QTest::qWaitFor([cell, shown] {
                    return cell->process()->streamRect()->framesPresented() >= shown + LiveRoads::kClipRate;
                }, kStreamWaitMs)) {
                return QStringLiteral("the cell showed %1 pictures in %2 ms, its process %3, raw file %4 bytes")
                    .arg(qint64(cell->process()->streamRect()->framesPresented()) - qint64(shown)).arg(kStreamWaitMs)
                    .arg(cell->process() == recorder ? "the recorder's" : "another")
                    .arg(QFileInfo(raw).size());
            }
            if (QFileInfo(raw).size() == size)
                return QString();
        }
        return QStringLiteral("the raw file still grows after %1 ms: %2 bytes").arg(waited.elapsed())
            .arg(QFileInfo(raw).size());
    }

private slots:
    void initTestCase() { startSession(); }
    void cleanupTestCase() { endSession(); }
    void init() { resetToasts(); }

    // The disk stays nearly full, with room for the moment's row but not for an MP4, so that the raw
    // file is what remains; or the user made room before the stop, and the MP4 is made. Either way one
    // row, the "kept in part" toast and never the others, and what remains holds only the whole pictures
    // written before the disk filled: they all decode, they are what the recording's span counts, and
    // the MP4 plays at the stream's own speed.
    void fullDiskCutsTheRecordingShort_data()
    {
        QTest::addColumn<QString>("serial");
        QTest::addColumn<bool>("roomAgain");
        QTest::newRow("device, no room for an MP4: raw file kept") << kSdk << false;
        QTest::newRow("device, room before the stop: MP4") << kSdk << true;
        QTest::newRow("relay, no room for an MP4: raw file kept") << kRelay << false;
        QTest::newRow("relay, room before the stop: MP4") << kRelay << true;
    }

    void fullDiskCutsTheRecordingShort()
    {
        QFETCH(QString, serial);
        QFETCH(bool, roomAgain);
        showBothCameras();
        ZEBComCameraView_V2* cell = enlarge(serial);
        QVERIFY(cell);
        const int rowsBefore = recordings(serial).size();
        QPointer<ZEBCamProcessV2> recorder = record(cell);
        QVERIFY(recorder);
        QSignalSpy failed(recorder.data(), &ZEBCamProcessV2::snRecordFail);
        const QString raw = ZEBRecordFile::namesFromJson(recorder->recordJson()).h264;
        const QString database = DbManager::instance()->databasePath();

        // Room for the moment's row still: the database stays well below the files' new limit.
        const qint64 room = qMax(QFileInfo(raw).size(), QFileInfo(database).size()) + kRoomBytes;
        auto disk = std::make_unique<FullDisk>(room);
        QVERIFY(disk->isSet());
        // Filled: from here on no write of the recording is taken, and it takes none once there is
        // room again, while the cell plays on.
        QString seen;
        QVERIFY2((seen = rawFileEnded(cell, raw)).isEmpty(), qPrintable(seen));
        const qint64 filled = QFileInfo(raw).size();
        QVERIFY2(filled <= room, qPrintable(QStringLiteral("%1 of %2").arg(filled).arg(room)));
        // A new row takes a page or two of the database; the MP4 of the raw file would take about as
        // much as that file.
        if (roomAgain)
            disk->freeUp();
        else
            QVERIFY(disk->setRoom(QFileInfo(database).size() + kRowRoomBytes));
        const quint64 shown = cell->process()->streamRect()->framesPresented();
        QTRY_VERIFY_WITH_TIMEOUT(cell->process()->streamRect()->framesPresented() >= shown + LiveRoads::kClipRate,
                                 kStreamWaitMs);
        QCOMPARE(QFileInfo(raw).size(), filled);
        const int written = MediaFixtures::pictureCount(raw);
        QVERIFY(written > 0);

        LiveRoads::lastRecordedSpanMs() = -1;
        pressStop();
        QList<ZEBDBMUserMoment> rows;
        QTRY_VERIFY_WITH_TIMEOUT((rows = recordings(serial)).size() > rowsBefore, kStreamWaitMs);
        QTRY_VERIFY_WITH_TIMEOUT(m_toasts.contains(kKeptInPart), kStreamWaitMs);
        disk.reset();
        // Time for a late second result, which must not come.
        QTest::qWait(500);
        QCOMPARE(recordings(serial).size(), rowsBefore + 1);
        QVERIFY(failed.isEmpty());
        QVERIFY2(!m_toasts.contains(kKept) && !m_toasts.contains(kNotKept), qPrintable(m_toasts.join(" | ")));

        const ZEBDBMUserMoment& row = rows.last();
        const QString fullName = expandStoredPath(row.path(), row.file());
        QCOMPARE(QFile::exists(fullName + ".mp4"), roomAgain);
        QCOMPARE(QFile::exists(fullName + ".h264"), !roomAgain);
        const QString kept = fullName + (roomAgain ? ".mp4" : ".h264");
        if (!roomAgain)
            QCOMPARE(QFileInfo(kept).size(), filled);
        const QString errors = MediaFixtures::decodeErrors(kept);
        QVERIFY2(errors.isEmpty(), qPrintable(errors));
        const int pictures = MediaFixtures::pictureCount(kept);
        QCOMPARE(pictures, written);
        const qint64 span = LiveRoads::lastRecordedSpanMs();
        QVERIFY2(span == qint64(pictures) * 1000 / LiveRoads::kClipRate,
                 qPrintable(QStringLiteral("%1 pictures over %2 ms").arg(pictures).arg(span)));
        if (roomAgain) {
            const QString speed = MediaFixtures::speedMismatch(kept, LiveRoads::kClipRate);
            QVERIFY2(speed.isEmpty(), qPrintable(speed));
        }
    }
};

EKLV_TEST_MAIN(TestRecordingFullDisk)
#include "tst_recordingfulldisk.moc"
