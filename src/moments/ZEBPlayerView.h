#pragma once

#include "devicesdk/DeviceSdkTypes.h"
#include "ZEBPlayerBar.h"

#include <QDateTime>
#include <QImage>
#include <QPointer>
#include <QTimer>
#include <QVector>
#include <QWidget>

class QLabel;
class QMediaPlayer;
class QVideoWidget;
class VideoFrameWidget;
class ZEBButtonPlay;
class ZEBImageUrl;
class ZEBMomentEntry;
class ZEBResMomentDataV2;

// The picture area of a moment card: a capture's picture, a recording's thumbnail and video, or a
// motion event's thumbnail and its clip played from the camera.
//
// An event clip is played by the device SDK into this player's registered video surface: the
// player waits for its own camera login (with a time limit), searches the camera's storage on a
// worker and applies the result here, then starts the clip. A local recording plays through Qt
// Multimedia.
class ZEBPlayerView : public QWidget
{
    Q_OBJECT
public:
    ZEBPlayerView(const ZEBMomentEntry* entry, int index, QWidget* card);
    ~ZEBPlayerView() override;

    // The search window of an event, whole seconds since the epoch.
    struct SearchWindow
    {
        qint64 begin = 0;
        qint64 end = 0;
    };
    static SearchWindow searchWindow(const ZEBResMomentDataV2& event);
    static SdkFindCondition searchCondition(const SearchWindow& window);
    // The first found record around the event time t (from 10 s before its begin to its end), or -1.
    static int selectFile(const QVector<H264_DVR_FILE_DATA>& files, qint64 t);
    // Trims a selected record to the event: its begin moved near the event's start, its end to the
    // event's length after it.
    static void trimToEvent(H264_DVR_FILE_DATA& file, qint64 startTime, int duration);
    static QDateTime timeOf(const SdkTime& t);
    static SdkTime sdkTime(qint64 secsSinceEpoch);
    // How long a search of the camera's storage may take.
    static int& findWaitMs();
    // One step of the full-screen bar's countdown (three steps without a mouse move hide it).
    static int& fullScreenTickMs();

    void loadThumbnail();
    void clearThumbnail();
    bool hasThumbnail() const { return m_hasThumbnail; }
    // End of a recording: the thumbnail again.
    void showPictureOnly();

    void setBar(ZEBPlayerBar* bar) { m_bar = bar; }
    ZEBPlayerBar* bar() const { return m_bar; }
    QMediaPlayer* mediaPlayer() const { return m_media; }
    bool isLoading() const { return m_loading; }
    bool isFullScreenMode() const { return m_fullScreen; }
    void setFullScreenMode(bool on) { m_fullScreen = on; }
    // While the bar is the player's own child (full screen): the player's width, at its bottom edge.
    void placeFullScreenBar();
    int index() const { return m_index; }
    void setIndex(int index) { m_index = index; }

    QLabel* pictureLabel() const { return m_picture; }
    VideoFrameWidget* surface() const { return m_surface; }
    QVideoWidget* videoWidget() const { return m_video; }
    ZEBButtonPlay* playButton() const { return m_playButton; }
    QWidget* cameraErrorOverlay() const { return m_cameraError; }
    QWidget* connectionOverlay() const { return m_connection; }
    QWidget* loadingOverlay() const { return m_loadingOverlay; }
    QWidget* retryButton() const { return m_retry; }
    // The file the recording plays (or would), chosen by the shared rule.
    QString recordingFile() const;
    QVector<H264_DVR_FILE_DATA> foundFiles() const { return m_found; }
    int selectedFile() const { return m_selected; }
    QString thumbnailUrl() const { return m_thumbnailUrl; }
    int fullScreenCountdown() const { return m_countdown; }

signals:
    void stateChange(bool playing, H264_DVR_FILE_DATA* file, long playHandle);
    void snFullScreenClose();
    void sn_isPlay(bool playing);

public slots:
    void startMotion();
    void startRecord();
    void onReplyFinished(const QByteArray& data);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    QWidget* makeOverlay(const QString& icon, const QString& titleKey, const QString& subtitleKey, QWidget* button);
    void showOnly(QWidget* widget);
    void showCameraError();
    long windowId() const;
    void loginAndPlay();
    void onLoginFinished(long winId, bool ok);
    void searchAndPlay(long loginHandle);
    void onSearchDone(quint64 generation, long loginHandle, long result, const QVector<H264_DVR_FILE_DATA>& files);
    void onLoginLost(const QString& serial);
    void showThumbnailImage(const QImage& image);
    void pressPlay();
    void countdownTick();

    const ZEBMomentEntry* m_entry = nullptr;
    int m_index = 0;
    bool m_hasThumbnail = false;
    bool m_loading = false;
    bool m_fullScreen = false;
    bool m_waitingLogin = false;
    quint64 m_generation = 0;
    QPointer<ZEBPlayerBar> m_bar;

    QLabel* m_picture = nullptr;
    VideoFrameWidget* m_surface = nullptr;
    ZEBButtonPlay* m_playButton = nullptr;
    QWidget* m_cameraError = nullptr;
    QWidget* m_connection = nullptr;
    QWidget* m_loadingOverlay = nullptr;
    QWidget* m_retry = nullptr;
    QImage m_image;

    QString m_thumbnailUrl;
    int m_backupIndex = 0;
    QPointer<ZEBImageUrl> m_imageFetch;

    QVector<H264_DVR_FILE_DATA> m_found;
    int m_selected = 0;

    QMediaPlayer* m_media = nullptr;
    QVideoWidget* m_video = nullptr;
    int m_lastSpeed = 0;

    int m_countdown = 0;
    QTimer m_loginTimer;
    QTimer m_countdownTimer;
};
