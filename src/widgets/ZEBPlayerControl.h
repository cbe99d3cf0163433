#pragma once

#include <QWidget>

class QAction;
class QLabel;
class QMenu;
class QSlider;
class QToolButton;

// The control bar of a recording player: position slider, two time labels, transport buttons and a
// speed menu. It holds no player logic: the player connects to the getters and drives the setters.
class ZEBPlayerControl : public QWidget
{
    Q_OBJECT
public:
    enum SpeedRate { Slow = -1, Normal = 0, Fast = 1 };

    ZEBPlayerControl();

    struct SpeedMenu
    {
        QMenu* menu = nullptr;
        QAction* slow = nullptr;
        QAction* normal = nullptr;
        QAction* high = nullptr;
    };
    // The right-to-left speed menu of the players: slow, normal (checked) and fast, all checkable.
    static SpeedMenu createSpeedMenu(QWidget* parent);

    // "m:ss", and "h:mm:ss" from one hour on so that long recordings do not wrap.
    static QString formatTime(qint64 ms);

    void setButtonsEnabled(bool enabled);
    void setPlaying(bool playing);
    void setDuration(int ms);
    void setTimeText(int ms);
    void setPosition(int ms);

    void selectSlowSpeed();
    void selectNormalSpeed();
    void selectHighSpeed();
    // Checks the main window's stored speed, then runs the menu above the speed button.
    void showSpeedMenu();

    QToolButton* playButton() const { return m_play; }
    QToolButton* rewindButton() const { return m_rewind; }
    QToolButton* fastForwardButton() const { return m_fastForward; }
    QToolButton* previousButton() const { return m_previous; }
    QToolButton* nextButton() const { return m_next; }
    QToolButton* speedButton() const { return m_speed; }
    QToolButton* fullScreenButton() const { return m_fullScreen; }
    QSlider* slider() const { return m_slider; }
    QLabel* positionLabel() const { return m_position; }
    QLabel* durationLabel() const { return m_duration; }
    QMenu* speedMenu() const { return m_speedMenu; }
    QAction* slowSpeedAction() const { return m_slowAction; }
    QAction* normalSpeedAction() const { return m_normalAction; }
    QAction* highSpeedAction() const { return m_highAction; }

private:
    QToolButton* toolButton(const QString& icon);
    QLabel* timeLabel();
    void checkSpeed(QAction* action);

    QToolButton* m_play = nullptr;
    QToolButton* m_rewind = nullptr;
    QToolButton* m_fastForward = nullptr;
    QToolButton* m_previous = nullptr;
    QToolButton* m_next = nullptr;
    QToolButton* m_speed = nullptr;
    QToolButton* m_fullScreen = nullptr;
    QSlider* m_slider = nullptr;
    QLabel* m_position = nullptr;
    QLabel* m_duration = nullptr;
    QMenu* m_speedMenu = nullptr;
    QAction* m_slowAction = nullptr;
    QAction* m_normalAction = nullptr;
    QAction* m_highAction = nullptr;
};
