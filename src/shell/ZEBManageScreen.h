#pragma once

#include "ZEBTabScreen.h"

#include <QStringList>

// What the shell drives of the camera management page (stack index 2).
class ZEBManageScreen : public ZEBTabScreen
{
    Q_OBJECT
public:
    using ZEBTabScreen::ZEBTabScreen;

    virtual void reload() {}
    virtual void reset() {}
    // Serials of the cameras listed.
    virtual QStringList cameraSerials() const { return {}; }
};
