/*
 * Emits one index per timer shot, rearming the single-shot timer each time until the count is
 * reached.
 */
#include "ZEBManageCameraPacer.h"

#include "ZEBManageTimings.h"

ZEBManageCameraPacer::ZEBManageCameraPacer(QObject* parent)
    : QObject(parent)
{
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &ZEBManageCameraPacer::tick);
}

void ZEBManageCameraPacer::start()
{
    m_next = 0;
    m_timer.start(0);
}

void ZEBManageCameraPacer::stop()
{
    m_timer.stop();
}

void ZEBManageCameraPacer::tick()
{
    // A count of 2 gives 0 and 1, then finished on the third tick; 0 gives finished on the first.
    if (m_next >= m_count) {
        emit finished();
        return;
    }
    const int index = m_next++;
    // Started before the emission: a receiver may stop the pacer.
    m_timer.start(ZEBManageTimings::cardPaceMs());
    emit valueCreated(index);
}
