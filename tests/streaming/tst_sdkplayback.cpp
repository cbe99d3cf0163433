/*
 * Checks the playback wrapper against a scripted SDK that logs each call as a line of text and
 * returns prepared results. Every test gets a fresh scripted SDK from init, while the wrapper is a
 * single instance kept throughout, so its calls must reach whichever SDK is installed at the time.
 * The tests then compare returned values and the logged text.
 */
#include "EklvTest.h"

#include "ZEBSdkPlayback.h"
#include "devicesdk/ScriptedDeviceSdk.h"

#include <cstring>
#include <memory>

// Each wrapper is one SDK call with its arguments passed through and its result returned unchanged.
class TestSdkPlayback : public QObject
{
    Q_OBJECT
private:
    std::shared_ptr<ScriptedDeviceSdk> m_sdk;
    ZEBSdkPlayback* p = ZEBSdkPlayback::instance();

private slots:
    void init()
    {
        // Runs before each test function, so the call log starts empty and no files or positions
        // carry over.
        m_sdk = std::make_shared<ScriptedDeviceSdk>();
        DeviceSdk::setInstance(m_sdk);
    }

    void oneInstance()
    {
        QCOMPARE(ZEBSdkPlayback::instance(), p);
    }

    void findFilesFillsTheCallersArray()
    {
        QVector<H264_DVR_FILE_DATA> kept(3);
        std::strcpy(kept[0].fileName, "a.h264");
        std::strcpy(kept[2].fileName, "c.h264");
        m_sdk->setFiles(kept);
        SdkFindCondition c;
        c.fileType = 2;
        // Room for two of the three kept files, so c.h264 must be left out and both the result and
        // count must be 2. count starts at -1 to show that the call wrote it.
        QVector<H264_DVR_FILE_DATA> files(2);
        int count = -1;
        QCOMPARE(p->findFiles(7, c, files.data(), 2, &count, 5000), 2L);
        QCOMPARE(count, 2);
        QCOMPARE(QByteArray(files[0].fileName), QByteArray("a.h264"));
        QCOMPARE(m_sdk->calls().last(), QString("findFiles 7 2 2"));
    }

    void playbackCalls()
    {
        H264_DVR_FILE_DATA file;
        std::strcpy(file.fileName, "b.h264");
        file.window = 5150;
        const long handle = p->playFile(7, file, 99);
        QVERIFY(handle > 0);
        QVERIFY(p->playControl(handle, ZEBSdkPlayback::Fast, 1));
        QVERIFY(p->playControl(handle, ZEBSdkPlayback::Pause, 0));
        m_sdk->setPosition(0.25f);
        QCOMPARE(p->position(handle), 0.25f);
        QVERIFY(p->setPosition(handle, 0.5f));
        QCOMPARE(p->position(handle), 0.5f);
        QVERIFY(p->stopFile(handle));
        const QString h = QString::number(handle);
        // The whole log is compared, so order matters and an extra SDK call would fail too. Fast
        // is logged as 3 and Pause as 0, and the window 5150 comes from the file record.
        QCOMPARE(m_sdk->calls(), QStringList({"playFile 7 b.h264 5150", "playControl " + h + " 3 1",
                                              "playControl " + h + " 0 0", "playPosition " + h,
                                              "seekPosition " + h + " 0.5", "playPosition " + h, "stopFile " + h}));
    }

    void downloadAndLogout()
    {
        H264_DVR_FILE_DATA file;
        std::strcpy(file.fileName, "d.h264");
        const long handle = p->startDownload(8, file, "/tmp/x/d.h264", 0);
        QVERIFY(handle > 0);
        m_sdk->setDownloadProgress(42);
        QCOMPARE(p->downloadProgress(handle), 42);
        p->stopDownload(handle);
        p->logoutDevice(8);
        QCOMPARE(m_sdk->loggedOut(), QList<long>{8});
        // Only the ends of the log are fixed: the download comes first and the logout last, after
        // the download is stopped.
        QCOMPARE(m_sdk->calls().first(), QString("download 8 d.h264 /tmp/x/d.h264"));
        QCOMPARE(m_sdk->calls().last(), QString("logout 8"));
    }
};

EKLV_TEST_CORE_MAIN(TestSdkPlayback)
#include "tst_sdkplayback.moc"
