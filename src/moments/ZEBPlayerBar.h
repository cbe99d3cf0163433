#pragma once

#include "ZEBPlayerControl.h"

#include <QWidget>

class QAction;
class QMenu;

// The control strip of a recording or motion-event card: play, seek, speed and full screen. The
// chosen speed is kept in the main window, so the next clip or recording starts at it.
class ZEBPlayerBar : public QWidget
{
    Q_OBJECT
public:
    explicit ZEBPlayerBar(QWidget* card);

    QMenu* speedMenu() const { return m_speedMenu; }
    QAction* slowAction() const { return m_slow; }
    QAction* normalAction() const { return m_normal; }
    QAction* highAction() const { return m_high; }

    // A clip stopped: back to no clip.
    void resetMotion();

signals:
    void sn_startMotion();
    void sn_startRecord();
    void sn_isPlay(bool playing);

public slots:
    void setSlowSpeed();
    void setNormalSpeed();
    void setHighSpeed();

private:
    void chooseSpeed(QAction* action, ZEBPlayerControl::SpeedRate rate);

    QWidget* m_card = nullptr;
    QMenu* m_speedMenu = nullptr;
    QAction* m_slow = nullptr;
    QAction* m_normal = nullptr;
    QAction* m_high = nullptr;
    long m_playHandle = 0;
    bool m_playing = false;
};
