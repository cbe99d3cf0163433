#include "ZEBRecordButtonV2.h"

#include <QHBoxLayout>
#include <QLabel>

namespace {
int g_countdownMs = ZEBRecordButtonV2::kCountdownMs;
}

ZEBRecordButtonV2::ZEBRecordButtonV2(QWidget* parent)
    : QWidget(parent)
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_timeLabel = new QLabel(this);
    layout->addWidget(m_timeLabel);

    m_tickTimer.setInterval(kTickMs);
    m_countdownTimer.setSingleShot(true);
    connect(&m_tickTimer, &QTimer::timeout, this, &ZEBRecordButtonV2::slTick);
    connect(&m_countdownTimer, &QTimer::timeout, this, [this]() { slStop(true); });
    hide();
}

void ZEBRecordButtonV2::setCountdownMsForTest(int ms)
{
    g_countdownMs = ms > 0 ? ms : kCountdownMs;
}

void ZEBRecordButtonV2::start()
{
    m_remainingSeconds = (g_countdownMs + kTickMs - 1) / kTickMs;
    showRemaining();
    m_countdownTimer.start(g_countdownMs);
    m_tickTimer.start();
    show();
}

bool ZEBRecordButtonV2::isRunning() const
{
    return m_tickTimer.isActive() && m_countdownTimer.isActive();
}

void ZEBRecordButtonV2::slStop(bool timeOff)
{
    hide();
    m_tickTimer.stop();
    m_countdownTimer.stop();
    emit snStop(timeOff);
}

void ZEBRecordButtonV2::slTick()
{
    if (m_remainingSeconds > 0)
        --m_remainingSeconds;
    showRemaining();
}

void ZEBRecordButtonV2::showRemaining()
{
    m_timeLabel->setText(QStringLiteral("%1:%2")
                             .arg(m_remainingSeconds / 60, 2, 10, QLatin1Char('0'))
                             .arg(m_remainingSeconds % 60, 2, 10, QLatin1Char('0')));
}
