#include "ZEBPlayerBar.h"

#include "FramelessWindow.h"

#include <QAction>
#include <QMenu>

ZEBPlayerBar::ZEBPlayerBar(QWidget* card)
    : QWidget(card)
    , m_card(card)
{
    setFixedHeight(87);
    const ZEBPlayerControl::SpeedMenu speed = ZEBPlayerControl::createSpeedMenu(this);
    m_speedMenu = speed.menu;
    m_slow = speed.slow;
    m_normal = speed.normal;
    m_high = speed.high;
    connect(m_slow, &QAction::triggered, this, &ZEBPlayerBar::setSlowSpeed);
    connect(m_normal, &QAction::triggered, this, &ZEBPlayerBar::setNormalSpeed);
    connect(m_high, &QAction::triggered, this, &ZEBPlayerBar::setHighSpeed);
}

void ZEBPlayerBar::resetMotion()
{
    emit sn_isPlay(false);
    m_playing = false;
    m_playHandle = 0;
}

void ZEBPlayerBar::setSlowSpeed()
{
    chooseSpeed(m_slow, ZEBPlayerControl::Slow);
}

void ZEBPlayerBar::setNormalSpeed()
{
    chooseSpeed(m_normal, ZEBPlayerControl::Normal);
}

void ZEBPlayerBar::setHighSpeed()
{
    chooseSpeed(m_high, ZEBPlayerControl::Fast);
}

void ZEBPlayerBar::chooseSpeed(QAction* action, ZEBPlayerControl::SpeedRate rate)
{
    for (QAction* each : {m_slow, m_normal, m_high})
        each->setChecked(each == action);
    // Applying the rate to the clip or recording playing comes with the bar's players.
    if (FramelessWindow* window = FramelessWindow::existing())
        window->setPlayerSpeed(rate);
}
