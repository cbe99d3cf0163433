#pragma once

// The paces of the camera management page, in one place so tests can shorten them.
class ZEBManageTimings
{
public:
    static constexpr int kCardPaceMs = 50; // one card per tick, the grid shown after the last
    static constexpr int kSlideMs = 200; // the info panel and its header sliding in or out

    static int cardPaceMs();
    static int slideMs();
    static void setForTest(int cardPaceMs, int slideMs);
};
