#include "ZEBFullRecord.h"

#include "ZEBComFullRecordPlayer.h"
#include "ZEBComSDKPlayer.h"

#include <QVBoxLayout>

ZEBFullRecord::ZEBFullRecord(QWidget* parent)
    : ZEBScreenBase(parent)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_cloudPlayer = new ZEBComFullRecordPlayer(this);
    m_sdkPlayer = new ZEBComSDKPlayer(this);
    layout->addWidget(m_cloudPlayer);
    layout->addWidget(m_sdkPlayer);
}

bool ZEBFullRecord::isFullScreen() const
{
    return m_cloudPlayer->isFullScreen() || m_sdkPlayer->isFullScreen();
}

void ZEBFullRecord::exitFullScreen()
{
    m_cloudPlayer->exitFullScreen();
    m_sdkPlayer->exitFullScreen();
}

void ZEBFullRecord::setPlaying(bool play)
{
    if (!m_selectedPlayer)
        return;
    if (play)
        m_selectedPlayer->play();
    else
        m_selectedPlayer->pause();
}
