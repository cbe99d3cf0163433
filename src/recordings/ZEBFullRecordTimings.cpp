/*
 * Keeps one shared, changeable set of timings, built on first use.
 */
#include "ZEBFullRecordTimings.h"

ZEBFullRecordTimings& timings()
{
    static ZEBFullRecordTimings values;
    return values;
}
