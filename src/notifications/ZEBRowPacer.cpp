/*
 * Counts through the rows on one repeating timer: start(3) gives ticks 0, 1 and 2, and the fourth
 * timeout reports finished; start(0) reports finished at once on the first timeout.
 */
#include "ZEBRowPacer.h"

#include "ZEBNotificationTimings.h"

ZEBRowPacer::ZEBRowPacer(QObject* parent)
    : QObject(parent)
{
    connect(&m_timer, &QTimer::timeout, this, &ZEBRowPacer::onTimeout);
}

void ZEBRowPacer::start(int count)
{
    m_count = count;
    m_next = 0;
    m_timer.setInterval(0);
    m_timer.start();
}

void ZEBRowPacer::stop()
{
    m_timer.stop();
}

void ZEBRowPacer::onTimeout()
{
    // Only the first timeout comes without delay; from here on the pace applies.
    m_timer.setInterval(ZEBNotificationTimings::rowPaceMs());
    if (m_next >= m_count) {
        // Stopped before the signal, so a handler may call start() again.
        m_timer.stop();
        emit finished();
        return;
    }
    emit tick(m_next++);
}
