/*
 * Keeps one running byte count under a movable limit using atomics alone, with no lock.
 */
#include "ZEBByteBudget.h"

ZEBByteBudget::ZEBByteBudget(qint64 limit)
    : m_limit(limit)
{
}

void ZEBByteBudget::setLimit(qint64 limit)
{
    m_limit = limit;
}

bool ZEBByteBudget::take(qint64 bytes)
{
    qint64 held = m_held;
    // A failed exchange reloads held, so the limit is checked again against the newest count.
    do {
        if (held + bytes > m_limit)
            return false;
    } while (!m_held.compare_exchange_weak(held, held + bytes));
    return true;
}

void ZEBByteBudget::give(qint64 bytes)
{
    m_held -= bytes;
}
