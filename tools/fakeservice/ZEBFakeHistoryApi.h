#pragma once

#include "ZEBFakeRoute.h"

#include <QVector>

// Cloud recordings (calendar and pages) and moments (calendar and pages) of the scenario's cameras.
class ZEBFakeHistoryApi
{
public:
    static QVector<ZEBFakeRoute> routes();

    // Days a range may span at most; a longer one is refused instead of walked.
    static constexpr int kMaxRangeDays = 400;

private:
    static ZEBFakeReply recordingDays(ZEBFakeWorld& world, ZEBFakeCall& call);
    static ZEBFakeReply recordingPage(ZEBFakeWorld& world, ZEBFakeCall& call);
    static ZEBFakeReply momentDays(ZEBFakeWorld& world, ZEBFakeCall& call);
    static ZEBFakeReply momentPage(ZEBFakeWorld& world, ZEBFakeCall& call);
};
