/*
 * Holds both paces in variables for the whole process; they start at the defaults and setForTest
 * replaces them.
 */
#include "ZEBManageTimings.h"

namespace {
int g_cardPaceMs = ZEBManageTimings::kCardPaceMs;
int g_slideMs = ZEBManageTimings::kSlideMs;
} // namespace

int ZEBManageTimings::cardPaceMs() { return g_cardPaceMs; }
int ZEBManageTimings::slideMs() { return g_slideMs; }

void ZEBManageTimings::setForTest(int cardPaceMs, int slideMs)
{
    g_cardPaceMs = cardPaceMs;
    g_slideMs = slideMs;
}
