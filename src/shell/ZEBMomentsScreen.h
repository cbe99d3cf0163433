#pragma once

#include "ZEBResNotification.h"
#include "ZEBTabScreen.h"

#include <QStringList>

// What the shell drives of the moments screen (stack index 1).
class ZEBMomentsScreen : public ZEBTabScreen
{
    Q_OBJECT
public:
    using ZEBTabScreen::ZEBTabScreen;

    virtual void loadCameras() {}
    virtual void reset() {}
    // A camera-event notification was opened: the next loadCameras shows its day.
    virtual void openFromNotification(const ZEBResNotification& notification) {}
    virtual bool hasMomentView() const { return false; }
    // Serials of the moments of the day shown.
    virtual QStringList shownSerials() const { return {}; }
};
