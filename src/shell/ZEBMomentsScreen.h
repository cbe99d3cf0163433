#pragma once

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
    virtual bool hasMomentView() const { return false; }
    // Serials of the moments of the day shown.
    virtual QStringList shownSerials() const { return {}; }
};
