#pragma once

#include "ZEBPlayerControl.h"

#include <QWidget>

// What the cloud-recording and on-camera players share: the playback speed the user chose,
// kept by the main window so that the next player starts at it, and leaving full screen.
class ZEBFullRecordPlayerBase : public QWidget
{
    Q_OBJECT
public:
    explicit ZEBFullRecordPlayerBase(QWidget* parent = nullptr);

    ZEBPlayerControl* control() const { return m_control; }
    QWidget* videoArea() const { return m_videoArea; }
    void setPreviousEnabled(bool enabled);
    void setNextEnabled(bool enabled);

    // The user's choice: applied now and remembered for the next start.
    void setSpeed(ZEBPlayerControl::SpeedRate rate);
    ZEBPlayerControl::SpeedRate speed() const { return m_speed; }

    // Starts at the remembered speed.
    virtual void play();
    virtual void pause();
    bool isPlaying() const { return m_playing; }

    void exitFullScreen();

protected:
    // The frame both players share: the video area stacking the picture and the page shown in its
    // place, the control bar under it; the speed menu goes to applySpeed.
    void buildFrame(QWidget* picture, QWidget* page);
    virtual void applySpeed(ZEBPlayerControl::SpeedRate rate) { setSpeed(rate); }

private:
    QWidget* m_videoArea = nullptr;
    ZEBPlayerControl* m_control = nullptr;
    ZEBPlayerControl::SpeedRate m_speed = ZEBPlayerControl::Normal;
    bool m_playing = false;
};
