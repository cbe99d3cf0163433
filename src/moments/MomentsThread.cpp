/*
 * Emits a bounded run of numbered ticks from a worker thread, reading a stop flag before each one
 * and a process-wide pause after it.
 */
#include "MomentsThread.h"

#include <atomic>

namespace {
std::atomic_int g_tickMs{10};
}

MomentsThread::MomentsThread(int count, QObject* parent)
    : QThread(parent)
    , m_count(count)
{
}

MomentsThread::~MomentsThread()
{
    requestStop();
    wait();
}

void MomentsThread::setTickMs(int ms)
{
    g_tickMs = ms;
}

void MomentsThread::run()
{
    for (int i = 0; i < m_count; ++i) {
        if (m_stop)
            return;
        emit valueCreated(i);
        msleep(static_cast<unsigned long>(g_tickMs.load()));
    }
}
