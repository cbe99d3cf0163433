// A relay recording whose stream drops before its first picture, end to end with the real widgets:
// signed in through the pages against the local service, single live on the relay, the record button
// pressed while the stream has gone silent (and maybe its stop too), then the stream ended as the
// player's read bound ends it. The start was never confirmed: the recording ends at once as not kept,
// the raw file its start made goes, and no row is written. An earlier recording of the same camera
// kept as its raw file (its conversion failed) is left exactly as it was: not converted again, not
// given a second row.
#include "LiveRecordingSession.h"
#include "RelayDropPlayer.h"

#include "ZEBRecordConverter.h"

#include <QCryptographicHash>

using namespace LiveRecording;

class TestRecordingStartDrop : public LiveRecording::Session
{
    Q_OBJECT

    RelayDropPlayer m_relay;
    QString m_failingFfmpeg;

    static QByteArray digest(const QString& name)
    {
        QFile file(name);
        return file.open(QIODevice::ReadOnly) ? QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256)
                                              : QByteArray();
    }

private slots:
    void initTestCase()
    {
        startSession();
        m_relay.install();
        // A stop's wait for the start outlasts the test: only the drop can end it.
        ZEBCamProcessV2::timings().recordStartWaitMs = kCountdownOutlastsATestMs;
        // An ffmpeg that converts nothing: a recording is then kept as its raw file.
        m_failingFfmpeg = m_dir.filePath(QStringLiteral("failing-ffmpeg"));
        QFile script(m_failingFfmpeg);
        QVERIFY(script.open(QIODevice::WriteOnly));
        script.write("#!/bin/sh\nexit 1\n");
        script.close();
        script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    void cleanupTestCase()
    {
        ZEBRecordConverter::setPrograms(QString(), QString());
        endSession();
    }

    void unconfirmedStartEndsNotKept_data()
    {
        QTest::addColumn<bool>("earlierKeptRaw");
        QTest::addColumn<bool>("stoppedFirst");
        QTest::newRow("first recording of the camera") << false << false;
        QTest::newRow("after a recording kept as its raw file") << true << false;
        // The stop waits for the start; the drop ends that wait.
        QTest::newRow("stopped before the drop, after a recording kept as its raw file") << true << true;
    }

    void unconfirmedStartEndsNotKept()
    {
        QFETCH(bool, earlierKeptRaw);
        QFETCH(bool, stoppedFirst);
        showBothCameras();
        if (QTest::currentTestFailed())
            return;
        ZEBComCameraView_V2* cell = enlarge(kRelay);
        QVERIFY(cell);

        QString earlierRaw;
        QByteArray earlierDigest;
        QDateTime earlierModified;
        if (earlierKeptRaw) {
            const int rowsBefore = recordings(kRelay).size();
            ZEBRecordConverter::setPrograms(QString(), m_failingFfmpeg);
            QPointer<ZEBCamProcessV2> recorder = record(cell);
            QVERIFY(recorder);
            pressStop();
            QTRY_VERIFY_WITH_TIMEOUT(!recorder || !recorder->isRecording(), kStreamWaitMs);
            ZEBRecordConverter::setPrograms(QString(), QString());
            QCOMPARE(recordings(kRelay).size(), rowsBefore + 1);
            QTRY_VERIFY_WITH_TIMEOUT(m_toasts.contains(kKept), kStreamWaitMs);
            const ZEBDBMUserMoment row = recordings(kRelay).last();
            earlierRaw = expandStoredPath(row.path(), row.file()) + ".h264";
            QVERIFY2(QFileInfo(earlierRaw).size() > ZEBRecordFile::kKeepRawMinBytes, qPrintable(earlierRaw));
            QVERIFY(!QFile::exists(expandStoredPath(row.path(), row.file()) + ".mp4"));
            earlierDigest = digest(earlierRaw);
            earlierModified = QFileInfo(earlierRaw).lastModified();
            // The next recording is made by the same camera process.
            QCOMPARE(cell->process(), recorder.data());
        }
        const int rowsBefore = recordings(kRelay).size();
        const QStringList mp4Before = filesOf(QStringLiteral("*.mp4"));
        const QStringList h264Before = filesOf(QStringLiteral("*.h264"));
        resetToasts();

        // The stream has gone silent: the record button is pressed, the recording's file is made, and
        // no picture comes to start it.
        const int withoutPicturesBefore = m_relay.startedWithoutPictures().size();
        m_relay.startNextWithoutPictures();
        QPointer<ZEBCamProcessV2> process = cell->process();
        QVERIFY(process);
        QTest::mousePress(home()->recordLiveButton(), Qt::LeftButton);
        QCOMPARE(home()->recordingFlag(), 1);
        QVERIFY(indicator()->isRunning());
        QVERIFY(process->isRecording());
        QVERIFY(!process->recordStarted());
        QCOMPARE(m_relay.startedWithoutPictures().size(), withoutPicturesBefore + 1);
        const QString raw = m_relay.startedWithoutPictures().last();
        QVERIFY2(QFile::exists(raw), qPrintable(raw));
        if (stoppedFirst) {
            pressStop();
            QVERIFY(process->isStoppingRecord());
        }

        // The player's read bound ends the stream; the cell opens its camera again.
        QVERIFY(m_relay.drop(process->dssController()));
        QTRY_VERIFY_WITH_TIMEOUT(!process || !process->isRecording(), kStreamWaitMs);
        QTRY_VERIFY_WITH_TIMEOUT(m_toasts.contains(kNotKept) || m_toasts.contains(kKept), kStreamWaitMs);
        // Time for a late second result, which must not come.
        QTest::qWait(500);

        // Told as not kept, never as kept; nothing written, nothing left of it, nothing earlier touched.
        QVERIFY2(m_toasts.contains(kNotKept) && !m_toasts.contains(kKept), qPrintable(m_toasts.join(" | ")));
        QVERIFY(!indicator()->isRunning());
        QCOMPARE(recordings(kRelay).size(), rowsBefore);
        QVERIFY2(!QFile::exists(raw), qPrintable(raw));
        QCOMPARE(filesOf(QStringLiteral("*.mp4")), mp4Before);
        QCOMPARE(filesOf(QStringLiteral("*.h264")), h264Before);
        if (earlierKeptRaw) {
            QCOMPARE(digest(earlierRaw), earlierDigest);
            QCOMPARE(QFileInfo(earlierRaw).lastModified(), earlierModified);
        }
        // The camera plays again, ready for the next recording.
        QTRY_VERIFY_WITH_TIMEOUT(cell->process() && streaming(cell), kStreamWaitMs);
    }
};

EKLV_TEST_MAIN(TestRecordingStartDrop)
#include "tst_recordingstartdrop.moc"
