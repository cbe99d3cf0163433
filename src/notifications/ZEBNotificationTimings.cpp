/*
 * Holds the row pace in one process-wide variable; a negative pace becomes 0.
 */
#include "ZEBNotificationTimings.h"

#include <QtGlobal>

namespace {
int s_rowPaceMs = ZEBNotificationTimings::kDefaultRowPaceMs;
}

int ZEBNotificationTimings::rowPaceMs()
{
    return s_rowPaceMs;
}

void ZEBNotificationTimings::setRowPaceMs(int ms)
{
    s_rowPaceMs = qMax(0, ms);
}
