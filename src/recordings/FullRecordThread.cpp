/*
 * Emits row positions until stopped: start 2 and count 5 give 2, 3, 4.
 */
#include "FullRecordThread.h"

FullRecordThread::FullRecordThread(int count, int start, QObject* parent)
    : QThread(parent)
    , m_count(count)
    , m_start(start)
{
}

void FullRecordThread::run()
{
    for (int i = m_start; i < m_count && !m_stop; ++i)
        emit addItemPos(i, m_count);
}
