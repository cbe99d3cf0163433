#pragma once

// Between the live-view tests against the local service: no request of the last test still on its
// way, an empty request log, and the UI state of a signed-in user on an editable place "p1".

#include "EklvTest.h"
#include "SocketServiceFixture.h"
#include "ZEBApiSession.h"
#include "ZEBConfig.h"

namespace LiveViewSession {
inline bool fresh(SocketService::Fixture& fixture)
{
    // A request of the last test that lands late would show in this test's log.
    if (!QTest::qWaitFor([] { return ZEBApiSession::instance()->liveRequestCount() == 0; }, EklvTest::kWaitMs))
        return false;
    if (!fixture.service->reset())
        return false;
    ZEBConfig* config = ZEBConfig::instance();
    config->setCurrentPlaceId(QStringLiteral("p1"));
    config->setPlaceRestricted(false);
    config->setSavingViewMode(false);
    config->setUserPhone(SocketService::kPhone);
    return true;
}
} // namespace LiveViewSession
