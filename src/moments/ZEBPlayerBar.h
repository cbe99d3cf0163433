#pragma once

#include "ZEBPlayerControl.h"

#include <QMediaPlayer>
#include <QPointer>
#include <QTimer>
#include <QWidget>

class QAction;
class QLabel;
class QMenu;
class QSlider;
class QToolButton;
class ZEBMomentsViewItem;

// The control strip of a recording or motion-event card: play, seek, speed and full screen. The
// chosen speed is kept in the main window, so the next clip or recording starts at it.
//
// A recording is driven by its media player (positions in ms). An event clip is played by the
// device SDK: the bar polls its position once a tick, in per mille of the clip, and finds the end
// itself.
class ZEBPlayerBar : public QWidget
{
    Q_OBJECT
public:
    explicit ZEBPlayerBar(QWidget* card);

    // Tick of the position poll, and the settle time after a seek before the clip goes on.
    static int& tickMs();
    static int& seekSettleMs();
    // The per-mille steps of a clip of that length (0 for a clip of no length).
    static int forwardStep(int lengthMs);
    static int rewindStep(int lengthMs);

    QMenu* speedMenu() const { return m_speedMenu; }
    QAction* slowAction() const { return m_slow; }
    QAction* normalAction() const { return m_normal; }
    QAction* highAction() const { return m_high; }
    QSlider* slider() const { return m_slider; }
    QLabel* elapsedLabel() const { return m_elapsed; }
    QLabel* totalLabel() const { return m_total; }
    QToolButton* playButton() const { return m_playButton; }
    QToolButton* rewindButton() const { return m_rewindButton; }
    QToolButton* forwardButton() const { return m_forwardButton; }
    QToolButton* speedButton() const { return m_speedButton; }
    QToolButton* fullScreenButton() const { return m_fullScreenButton; }
    bool isPlaying() const { return m_playing; }
    bool isEnded() const { return m_ended; }
    long playHandle() const { return m_playHandle; }
    int current() const { return m_current; }
    int forwardStepValue() const { return m_forwardStep; }
    int rewindStepValue() const { return m_rewindStep; }
    int clipLength() const { return m_length; }
    bool isTicking() const { return m_tick.isActive(); }

    // A clip stopped: back to no clip.
    void resetMotion();

signals:
    void sn_startMotion();
    void sn_startRecord();
    void sn_isPlay(bool playing);

public slots:
    void motionStateChanged(bool playing, int length, long playHandle);
    void updateSlider();
    void play();
    void showMenuSpeedRate();
    void setSlowSpeed();
    void setNormalSpeed();
    void setHighSpeed();
    void setPosition(int perMille);
    void s_rewind();
    void s_forward();
    void mediaStateChanged(QMediaPlayer::State state);
    void durationChanged(qlonglong duration);
    void positionChanged(qlonglong position);
    void showFullScreen() {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool isRecording() const;
    QMediaPlayer* media() const;
    void chooseSpeed(QAction* action, ZEBPlayerControl::SpeedRate rate);
    void setPlayIcon(bool playing);
    void setPlayingStyle(bool playing);
    void enterPlaying();
    void endClip();
    void afterSeek();
    int sliderValueAt(int x) const;

    QPointer<ZEBMomentsViewItem> m_card;
    int m_kind = 2;
    QMenu* m_speedMenu = nullptr;
    QAction* m_slow = nullptr;
    QAction* m_normal = nullptr;
    QAction* m_high = nullptr;
    QSlider* m_slider = nullptr;
    QLabel* m_elapsed = nullptr;
    QLabel* m_total = nullptr;
    QToolButton* m_playButton = nullptr;
    QToolButton* m_rewindButton = nullptr;
    QToolButton* m_forwardButton = nullptr;
    QToolButton* m_speedButton = nullptr;
    QToolButton* m_fullScreenButton = nullptr;

    // Event clip.
    long m_playHandle = 0;
    int m_current = 0;
    int m_previous = 0;
    int m_forwardStep = 0;
    int m_rewindStep = 0;
    bool m_playing = false;
    bool m_ended = false;
    int m_length = 0;
    qint64 m_elapsedMs = 0;
    int m_unchanged = 0;
    QTimer m_tick;
    QTimer m_seekSettle;

    // Recording.
    qint64 m_mediaLength = 0;
    qint64 m_lastPosition = 0;
};
