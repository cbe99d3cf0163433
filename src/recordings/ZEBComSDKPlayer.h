#pragma once

#include "ZEBFullRecordPlayerBase.h"
#include "devicesdk/DeviceSdkTypes.h"

#include <QMap>
#include <QMediaPlayer>
#include <QTimer>

class VideoFrameWidget;
class ZEBComFullRecordError;

// The player of recordings kept on the camera itself: the device SDK plays the file into a registered
// video window, and the player polls the play position to drive its control bar. No device login or
// no playback shows the camera-offline page.
class ZEBComSDKPlayer : public ZEBFullRecordPlayerBase
{
    Q_OBJECT
public:
    explicit ZEBComSDKPlayer(QWidget* parent = nullptr);
    ~ZEBComSDKPlayer() override;

    // The play handle of each list row, shared with the rows; cleared when a camera or day is opened.
    static QMap<int, long>& playHandles();

    // End rule: a short file ends at 94 %, a long one a second early.
    static qint64 endPositionFor(qint64 durationMs);
    // The position of an SDK fraction (0..1) of a file, clamped; 0 for a file of no length.
    static qint64 positionFor(double fraction, qint64 durationMs);
    // The SDK fraction of a position, clamped to 0..1; 0 for a file of no length.
    static double fractionFor(qint64 positionMs, qint64 durationMs);

    void setRecord(const QString& serial, const H264_DVR_FILE_DATA& file);
    void startPlay(int curPos, long loginId);
    void play() override;
    void pause() override;
    void togglePlay() override;
    void stop();
    void forward();
    void rewind() override;
    void skipForward() override { forward(); }
    void seekTo(qint64 positionMs) override;
    void setCameraOffStatus();
    void setCameraOnStatus();

    VideoFrameWidget* videoWidget() const { return m_video; }
    ZEBComFullRecordError* offlinePage() const { return m_offline; }
    long playHandle() const { return m_handle; }
    qint64 duration() const { return m_duration; }
    qint64 endPosition() const { return m_endPosition; }
    qint64 position() const { return m_position; }
    bool isOffline() const;
    bool isPlayingFile() const { return m_playing; }

signals:
    // EndOfMedia at the end position, InvalidMedia when the device login is lost.
    void onPlayStatusChanged(QMediaPlayer::MediaStatus state);

private:
    void tick();
    long currentLogin() const;
    void stopHandle();
    void applySpeed(ZEBPlayerControl::SpeedRate rate) override;

    QString m_serial;
    H264_DVR_FILE_DATA m_file;
    bool m_hasFile = false;
    long m_loginId = -1;
    int m_index = -1;
    long m_handle = 0;
    bool m_playing = false;
    qint64 m_duration = 0;
    qint64 m_endPosition = 0;
    qint64 m_position = 0;
    double m_lastForward = 0;
    double m_lastRewind = 0;
    VideoFrameWidget* m_video = nullptr;
    ZEBPlayerControl* m_control = nullptr;
    ZEBComFullRecordError* m_offline = nullptr;
    QTimer m_positionTimer;
    QTimer m_endTimer;
};
