#include "ZEBFullRecordPlayerBase.h"

#include "FramelessWindow.h"
#include "ZEBResourcePaths.h"

#include <QAction>
#include <QGridLayout>
#include <QToolButton>
#include <QVBoxLayout>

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

void ZEBFullRecordPlayerBase::buildFrame(QWidget* picture, QWidget* page)
{
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("background: #111113;"));
    setMouseTracking(true);
    m_videoArea = new QWidget(this);
    m_videoArea->setStyleSheet(QStringLiteral("background:#1a1b1d;"));
    m_videoArea->setMouseTracking(true);
    auto* area = new QGridLayout(m_videoArea);
    area->setSpacing(0);
    area->setContentsMargins(0, 0, 0, 0);
    picture->setParent(m_videoArea);
    page->setParent(m_videoArea);
    page->hide();
    area->addWidget(picture, 0, 0);
    area->addWidget(page, 0, 0, Qt::AlignCenter);

    m_control = new ZEBPlayerControl;
    m_control->setParent(this);
    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_videoArea, 8);
    layout->addWidget(m_control, 1);
    layout->addSpacing(100);

    connect(m_control->speedButton(), &QToolButton::clicked, m_control, &ZEBPlayerControl::showSpeedMenu);
    connect(m_control->slowSpeedAction(), &QAction::triggered, this, [this] { applySpeed(ZEBPlayerControl::Slow); });
    connect(m_control->normalSpeedAction(), &QAction::triggered, this, [this] { applySpeed(ZEBPlayerControl::Normal); });
    connect(m_control->highSpeedAction(), &QAction::triggered, this, [this] { applySpeed(ZEBPlayerControl::Fast); });
    m_control->setButtonsEnabled(false);
}

void ZEBFullRecordPlayerBase::setPreviousEnabled(bool enabled)
{
    m_control->previousButton()->setEnabled(enabled);
    m_control->previousButton()->setIcon(QIcon(imageHome(
        enabled ? QStringLiteral("IMG_FullRecordPlayer_PreviousOn") : QStringLiteral("IMG_FullRecordPlayer_PreviousOff"))));
}

void ZEBFullRecordPlayerBase::setNextEnabled(bool enabled)
{
    m_control->nextButton()->setEnabled(enabled);
    m_control->nextButton()->setIcon(QIcon(
        imageHome(enabled ? QStringLiteral("IMG_FullRecordPlayer_NextOn") : QStringLiteral("IMG_FullRecordPlayer_NextOff"))));
}
