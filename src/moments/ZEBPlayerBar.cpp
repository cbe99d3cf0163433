#include "ZEBPlayerBar.h"

#include "FramelessWindow.h"

#include <QAction>
#include <QMenu>

ZEBPlayerBar::ZEBPlayerBar(QWidget* card)
    : QWidget(card)
    , m_card(card)
{
    setFixedHeight(87);
    m_speedMenu = new QMenu(this);
    m_speedMenu->setLayoutDirection(Qt::RightToLeft);
    m_slow = m_speedMenu->addAction(QString::fromUtf8("Chậm (0.5x)"));
    m_normal = m_speedMenu->addAction(QString::fromUtf8("Bình Thường"));
    m_high = m_speedMenu->addAction(QString::fromUtf8("Nhanh (2x)"));
    for (QAction* action : {m_slow, m_normal, m_high})
        action->setCheckable(true);
    m_normal->setChecked(true);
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
