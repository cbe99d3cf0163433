/*
 * Runs the SDK controller against a simulated device SDK that serves a generated clip, and checks
 * login refusal, live frames, captures, recordings and disconnects. initTestCase builds the clip
 * and device list, installs the simulated SDK and then fetches the one controller that the tests
 * share. Each test shows a widget and calls openCamera, which logs in and starts a stream from
 * worker threads while the test thread runs its event loop until the controller's signals arrive.
 * A stream is known by its play handle once it has started, and by the widget's window id before
 * that.
 */
#include "EklvTest.h"

#include "MediaFixtures.h"
#include "ZEBSDKController.h"
#include "ZEBRecordFile.h"
#include "devicesdk/SimulatedDeviceSdk.h"
#include "media/VideoFrameWidget.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <QThread>

#include <functional>
#include <memory>

// The controller over the simulated SDK and real media: what a camera cell gets.
class TestSdkControllerPlay : public QObject
{
    Q_OBJECT
private:
    QTemporaryDir m_dir;
    std::shared_ptr<SimulatedDeviceSdk> m_sdk;
    // Becomes null once the controller is deleted; cleanupTestCase does that deletion.
    QPointer<ZEBSDKController> m_ctrl;

    // As the camera process does: controller calls on a short-lived worker thread.
    static void onWorker(std::function<void()> work)
    {
        // Returns without waiting for the work, so the work must capture by value whatever may go
        // out of scope. The thread object belongs to the calling thread, whose event loop carries
        // out the deleteLater.
        QThread* t = QThread::create(std::move(work));
        QObject::connect(t, &QThread::finished, t, &QObject::deleteLater);
        t->start();
    }

    std::unique_ptr<VideoFrameWidget> shownWidget()
    {
        auto w = std::make_unique<VideoFrameWidget>();
        w->resize(320, 180);
        w->show();
        // Null when the window is never exposed, so callers check the pointer before using it.
        if (!QTest::qWaitForWindowExposed(w.get()))
            return nullptr;
        return w;
    }

    // Logs in and plays into the widget; the play handle, 0 on failure.
    long openCamera(VideoFrameWidget* w, const QString& serial, const QString& password)
    {
        const long win = long(w->videoWindowId());
        long handle = 0;
        bool loggedIn = false;
        // With this as the context, a signal emitted on a worker thread is queued to the test
        // thread. The plain locals are therefore written only while qWaitFor processes events, and
        // need no lock.
        QMetaObject::Connection a = connect(m_ctrl, &ZEBSDKController::snLoginOk, this, [&](long id) {
            if (id == win)
                loggedIn = true;
        });
        QMetaObject::Connection b = connect(m_ctrl, &ZEBSDKController::snCamPlayStreamOk, this, [&](long id, long h) {
            if (id == win)
                handle = h;
        });
        QPointer<ZEBSDKController> ctrl = m_ctrl;
        onWorker([ctrl, win, serial, password] { ctrl->login(win, serial, "admin", password, 34567); });
        // A refused login never sets loggedIn, so this waits out the whole of kWaitMs before 0 is
        // returned. playStream is sent only after the login is confirmed.
        if (QTest::qWaitFor([&] { return loggedIn; }, EklvTest::kWaitMs)) {
            onWorker([ctrl, win, serial] { ctrl->playStream(win, serial, 0); });
            if (!QTest::qWaitFor([&] { return handle > 0; }, EklvTest::kWaitMs))
                handle = 0;
        }
        // The lambdas hold references to this function's locals but are tied to the test object,
        // which outlives them, so they must be disconnected before returning.
        disconnect(a);
        disconnect(b);
        return handle;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        QVERIFY2(!MediaFixtures::ffmpegProgram().isEmpty(), "ffmpeg is needed for media fixtures");
        // No pictures out of their order, as cameras send them: a raw recording keeps their times.
        QVERIFY(!MediaFixtures::makeClip(m_dir.filePath("cam.mp4"), 4.0, QStringLiteral("640x360"), 25, 25, false).isEmpty());
        // Both devices play the same clip and take the same account; SIM-DROP also cuts its
        // connection after 1500 ms, which droppedDeviceReportsItsSerial waits for.
        const QJsonArray devices{
            QJsonObject{{"serial", "SIM-A"},
                        {"lan_address", "192.168.1.21"},
                        {"account", QJsonObject{{"user", "admin"}, {"password", "right-pass"}}},
                        {"media", QJsonObject{{"main", "cam.mp4"}}}},
            QJsonObject{{"serial", "SIM-DROP"},
                        {"account", QJsonObject{{"user", "admin"}, {"password", "right-pass"}}},
                        {"media", QJsonObject{{"main", "cam.mp4"}}},
                        {"behaviour", QJsonObject{{"drop_after_ms", 1500}}}},
        };
        QFile f(m_dir.filePath("devices.json"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(QJsonDocument(QJsonObject{{"devices", devices}}).toJson());
        // Closing flushes the JSON to disk before the simulated SDK is given its path.
        f.close();

        m_sdk = std::make_shared<SimulatedDeviceSdk>(f.fileName());
        // The SDK and the tuning values are set before the controller is first asked for, so it
        // comes up with them in place.
        DeviceSdk::setInstance(m_sdk);
        ZEBSDKController::tuning().useLocal = 0;
        ZEBSDKController::tuning().connectWaitMs = 500;
        m_ctrl = ZEBSDKController::instance();
        QVERIFY(m_ctrl->isInitialised());
    }

    void cleanupTestCase()
    {
        // The controller goes first, while the SDK is still installed. m_sdk keeps its own
        // reference, so shutdown can still be called after the global instance is cleared.
        delete m_ctrl.data();
        DeviceSdk::setInstance(nullptr);
        m_sdk->shutdown();
    }

    void wrongAccountIsRefused()
    {
        auto w = shownWidget();
        QVERIFY(w);
        const long win = long(w->videoWindowId());
        int error = 0;
        connect(m_ctrl, &ZEBSDKController::snLoginFail, w.get(), [&](long id, int e) {
            if (id == win)
                error = e;
        });
        QVERIFY(openCamera(w.get(), "SIM-A", "wrong-pass") == 0);
        QCOMPARE(error, DeviceSdkError::WrongAccount);
        // Qt Test runs the slots in the order they are declared, so no earlier test has logged
        // SIM-A in and its serial can't be left over in the map.
        QVERIFY(!m_ctrl->loginMap().values().contains("SIM-A"));
    }

    void clipPlaysIntoTheStreamWidget()
    {
        auto w = shownWidget();
        QVERIFY(w);
        const long win = long(w->videoWindowId());
        int frames = 0;
        connect(m_ctrl, &ZEBSDKController::snReceiveFrame, w.get(), [&](long id) {
            if (id == win)
                ++frames;
        });
        // The spy is made before the stream opens because the first frame may arrive while
        // openCamera is still running the event loop. The count is checked before waiting, as
        // wait() would only notice a further emission.
        QSignalSpy first(w.get(), &VideoFrameWidget::firstFrame);
        const long handle = openCamera(w.get(), "SIM-A", "right-pass");
        QVERIFY(handle > 0);
        QVERIFY(first.count() == 1 || first.wait(EklvTest::kWaitMs));
        QTRY_VERIFY(frames > 3);
        // The frame is in device pixels: a 320x180 widget at a pixel ratio of 2 must hold a
        // 640x360 image.
        QCOMPARE(w->currentFrame().size(), w->size() * w->devicePixelRatioF());
        // The test pattern is not black.
        const QImage shown = w->currentFrame();
        QVERIFY(shown.pixelColor(shown.width() / 4, shown.height() / 4) != QColor(Qt::black));

        QVERIFY(m_ctrl->stopPlay(handle));
        // Lets frames already queued at the stop arrive before the count is taken. A stream still
        // running at 25 a second would add about 7 in the next 300 ms.
        QTest::qWait(100);
        const int after = frames;
        QTest::qWait(300);
        QCOMPARE(frames, after);
    }

    void captureWritesAJpegOfTheStreamSize()
    {
        auto w = shownWidget();
        QVERIFY(w);
        const long handle = openCamera(w.get(), "SIM-A", "right-pass");
        QVERIFY(handle > 0);
        QString written;
        connect(m_ctrl, &ZEBSDKController::snCaptureSuccess, w.get(), [&](long h, const QString& f) {
            if (h == handle)
                written = f;
        });
        // The location has no extension; the written file is expected to add .jpg, with no .bmp
        // left beside it.
        const QString location = m_dir.path() + "/user/0900000001/thumnails/SIM-A_1";
        m_ctrl->capture(handle, location);
        QTRY_VERIFY(!written.isEmpty());
        QCOMPARE(written, location + ".jpg");
        QCOMPARE(QImage(written).size(), QSize(640, 360));
        QVERIFY(!QFile::exists(location + ".bmp"));
        QVERIFY(m_ctrl->stopPlay(handle));
    }

    void recordConvertsToMp4()
    {
        auto w = shownWidget();
        QVERIFY(w);
        const long handle = openCamera(w.get(), "SIM-A", "right-pass");
        QVERIFY(handle > 0);
        QJsonObject started;
        QJsonObject stopped;
        bool stopFailed = false;
        connect(m_ctrl, &ZEBSDKController::snStartRecordOk, w.get(), [&](long h, const QJsonObject& j) {
            if (h == handle)
                started = j;
        });
        connect(m_ctrl, &ZEBSDKController::snStopRecordOk, w.get(), [&](long h, const QJsonObject& j) {
            if (h == handle)
                stopped = j;
        });
        // Failure is tracked as well, so the wait below ends at once on either outcome rather than
        // timing out.
        connect(m_ctrl, &ZEBSDKController::snStopRecordFail, w.get(), [&](long h) { stopFailed = h == handle; });

        const QString location = m_dir.path() + "/Record/clip-1";
        const qint64 startMs = QDateTime::currentMSecsSinceEpoch();
        QPointer<ZEBSDKController> ctrl = m_ctrl;
        onWorker([ctrl, handle, startMs, location] { ctrl->startRecord(handle, "SIM-A", startMs, 0, location); });
        QTRY_VERIFY(!started.isEmpty());
        QCOMPARE(started.value("file").toString(), QString("clip-1"));
        QTest::qWait(3000);
        // The stop request is the JSON object from the start signal with endTime added, as
        // milliseconds since the epoch in a string.
        QJsonObject json = started;
        json.insert("endTime", QString::number(QDateTime::currentMSecsSinceEpoch()));
        onWorker([ctrl, handle, json] { ctrl->stopRecord(handle, json, false); });
        QTRY_VERIFY(!stopped.isEmpty() || stopFailed);
        QVERIFY(!stopFailed);
        QVERIFY(stopped.contains("lastMod"));
        const QString mp4 = location + ".mp4";
        QVERIFY(QFile::exists(mp4));
        QVERIFY(!QFile::exists(location + ".h264"));
        // It plays at the stream's own speed: as long as its pictures at 25 a second.
        QVERIFY(MediaFixtures::pictureCount(mp4) >= 50);
        const QString speed = MediaFixtures::speedMismatch(mp4, 25);
        QVERIFY2(speed.isEmpty(), qPrintable(speed));
        QVERIFY(m_ctrl->stopPlay(handle));
    }

    void droppedDeviceReportsItsSerial()
    {
        auto w = shownWidget();
        QVERIFY(w);
        QString serial;
        long dropped = 0;
        // This signal carries the login id, not the window id, so it is compared with the map's
        // key for the serial.
        connect(m_ctrl, &ZEBSDKController::snDisconnect, w.get(), [&](long id, const QString& s) {
            dropped = id;
            serial = s;
        });
        const long handle = openCamera(w.get(), "SIM-DROP", "right-pass");
        QVERIFY(handle > 0);
        const long loginId = m_ctrl->loginMap().key("SIM-DROP");
        QTRY_VERIFY(dropped != 0);
        QCOMPARE(dropped, loginId);
        QCOMPARE(serial, QString("SIM-DROP"));
    }
};

EKLV_TEST_MAIN(TestSdkControllerPlay)
#include "tst_sdkcontrollerplay.moc"
