#include "ZEBFullRecordPlayerBase.h"

#include "FramelessWindow.h"

ZEBFullRecordPlayerBase::ZEBFullRecordPlayerBase(QWidget* parent)
    : QWidget(parent)
{
}

void ZEBFullRecordPlayerBase::setSpeed(ZEBPlayerControl::SpeedRate rate)
{
    m_speed = rate;
    if (FramelessWindow* window = FramelessWindow::existing())
        window->setFullRecordSpeed(rate);
}

void ZEBFullRecordPlayerBase::play()
{
    if (FramelessWindow* window = FramelessWindow::existing())
        m_speed = window->fullRecordSpeed();
    m_playing = true;
}

void ZEBFullRecordPlayerBase::pause()
{
    m_playing = false;
}

void ZEBFullRecordPlayerBase::exitFullScreen()
{
    if (!isFullScreen())
        return;
    setWindowFlags(windowFlags() & ~Qt::Window);
    showNormal();
    show();
}
