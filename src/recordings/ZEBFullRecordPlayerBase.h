#pragma once

#include "ZEBPlayerControl.h"

#include <QTimer>
#include <QWidget>

// What the cloud-recording and on-camera players share: the playback speed the user chose,
// kept by the main window so that the next player starts at it, and leaving full screen.
class QSlider;

class ZEBFullRecordPlayerBase : public QWidget
{
    Q_OBJECT
public:
    explicit ZEBFullRecordPlayerBase(QWidget* parent = nullptr);

    ZEBPlayerControl* control() const { return m_control; }
    QWidget* videoArea() const { return m_videoArea; }
    // The window that shows the video area in full screen; null before the first full screen.
    QWidget* fullScreenWindow() const { return m_fullScreenWindow; }
    void setPreviousEnabled(bool enabled);
    void setNextEnabled(bool enabled);

    // The user's choice: applied now and remembered for the next start.
    void setSpeed(ZEBPlayerControl::SpeedRate rate);
    ZEBPlayerControl::SpeedRate speed() const { return m_speed; }

    // Starts at the remembered speed.
    virtual void play();
    virtual void pause();
    bool isPlaying() const { return m_playing; }
    virtual void togglePlay() = 0;
    virtual void rewind() = 0;
    virtual void skipForward() = 0;
    // A point of the record chosen on the slider, in ms of the slider's range.
    virtual void seekTo(qint64 positionMs) = 0;
    // The user holds the slider: position reports leave it alone meanwhile.
    bool isSeeking() const { return m_seeking; }

    // Full screen of the video area alone, the control bar laid over the bottom of the picture and
    // hiding itself a while after the mouse last moved.
    void fullScreen();
    bool isFullScreenMode() const { return m_fullScreen; }
    void exitFullScreen();

    // The time under x on the slider, in ms (0 for an empty range).
    static int sliderValueAt(const QSlider* slider, int x);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    // Escape leaves full screen, Space plays or pauses, Left and Right step back and on.
    void keyPressEvent(QKeyEvent* event) override;
    // The frame both players share: the video area stacking the picture and the page shown in its
    // place, the control bar (taken over) under it; the speed menu goes to applySpeed.
    void buildFrame(QWidget* picture, QWidget* page, ZEBPlayerControl* control);
    virtual void applySpeed(ZEBPlayerControl::SpeedRate rate) { setSpeed(rate); }

private:
    void placeControl(const QSize& area);
    void showControlForAWhile();
    bool sliderEvent(QSlider* slider, QEvent* event);

    QWidget* m_videoArea = nullptr;
    QWidget* m_picture = nullptr;
    bool m_fullScreen = false;
    // Holds the video area while in full screen; made on first use.
    QWidget* m_fullScreenWindow = nullptr;
    QTimer m_hideTimer;
    ZEBPlayerControl* m_control = nullptr;
    ZEBPlayerControl::SpeedRate m_speed = ZEBPlayerControl::Normal;
    bool m_playing = false;
    bool m_seeking = false;
};
