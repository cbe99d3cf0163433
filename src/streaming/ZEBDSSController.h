#pragma once

#include "ZEBRecordFile.h"

#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>

class RelayPlayer;
struct RelayStreamInfo;

// Plays one camera's relay stream into the native window of a grid cell with the relay player, takes
// pictures of it and records it. One controller per relay attempt; results leave as signals.
class ZEBDSSController : public QObject
{
    Q_OBJECT
public:
    // Intervals in one place; tests shorten them.
    struct Timings
    {
        int busyReleaseMs = 5000;     // a window stays busy this long after its player was destroyed
        int busyPollMs = 1000;        // how often a waiting play thread looks again
        int captureTimeoutMs = 3000;
    };
    static Timings& timings();

    static constexpr int kDefaultFrameRate = 13;
    static constexpr const char* kTag = "DSS";

    explicit ZEBDSSController(long winId);
    ~ZEBDSSController() override;

    static void initPlayerLibrary();
    static bool playerLibraryInitialised();

    // Window ids whose player was destroyed less than busyReleaseMs ago (an id may appear twice).
    static QList<long> busyWindowIds();
    // The delayed stop waits as long as the recording took to start, but never longer than it ran.
    static qint64 stopDelayMs(qint64 lengthMs, qint64 startLatencyMs);
    // Milliseconds since the epoch; tests replace it.
    static std::function<qint64()>& clock();

    void setUrl(const QString& url) { m_url = url; }
    void setSerial(const QString& serial) { m_serial = serial; }

    long windowId() const { return m_winId; }
    int frameRate() const { return m_frameRate; }
    bool isStreamOk() const { return m_streamOk; }
    bool isRecording() const { return m_recording; }
    bool isCapturePending() const { return m_capturePending; }
    qint64 startLatencyMs() const { return m_startLatency; }
    // The delay of the last stop scheduled, -1 before any.
    qint64 lastStopDelayMs() const { return m_lastStopDelay; }

public slots:
    void slDssPlay();
    void slDssCapture(QString fileLocation);
    void slDssRecordStart(QString fileLocation);
    // May be called from a worker thread; the stop itself runs on this object's thread.
    void slDssRecordStop(QJsonObject pJson, qlonglong pEndTime, bool timeOff = false);
    // A recording whose start the player has not confirmed and never will (its stream dropped, or its
    // stop gave up waiting): the player stops writing it and the raw file it made goes. Nothing is
    // reported.
    void discardRecord();
    bool slIsWinIdAlive();
    void slDssPlayPause() {}
    void slDssPlayResume() {}

signals:
    void snDSSStreamOk();
    void snDSSStreamFail();
    void snDSSDisconnected();
    void snDSSCaptureSuccess(QString fileLocation);
    void snDSSCaptureFail();
    void snDSSStartRecordOk(QJsonObject json);
    void snDSSStartRecordFail();
    void snDSSStopRecordOk(QJsonObject json);
    void snDSSStopRecordFail();

private:
    struct Gate;

    // Player callbacks (player threads): each hands its event to this object's thread.
    static void onStreamOk(void* user, const RelayStreamInfo* info);
    static void onFailed(void* user);
    static void onCaptureDone(void* user);
    static void onRecordStarted(void* user);

    void handleStreamOk(int frameRate);
    void handleFailed();
    void handleCaptureDone();
    void handleRecordStarted(qint64 startedMs);
    void scheduleStop(const QJsonObject& json, qint64 endTime, bool timeOff);
    void delayedStop(const QJsonObject& json, bool timeOff, qint64 lengthMs);
    void log(const QString& text) const;
    QString cameraLabel() const;

    long m_winId;
    RelayPlayer* m_player;
    int m_handle = 0;
    std::shared_ptr<Gate> m_gate;
    QString m_url;
    QString m_serial;
    int m_frameRate = kDefaultFrameRate;
    bool m_streamOk = false;
    bool m_capturePending = false;
    bool m_recording = false;
    qint64 m_requestTime = 0;
    qint64 m_startLatency = 0;
    qint64 m_lastStopDelay = -1;
    QString m_captureLocation;
    QString m_recordLocation;
    ZEBRecordFile::Context m_recordContext;
};
