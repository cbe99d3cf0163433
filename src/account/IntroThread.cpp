/*
 * Blocks the worker thread, not the GUI, for the configured pause.
 */
#include "IntroThread.h"

#include "ZEBAccountTimings.h"

void IntroThread::run()
{
    QThread::msleep(static_cast<unsigned long>(ZEBAccountTimings::introThreadSleepMs()));
}
