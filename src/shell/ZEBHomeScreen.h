#pragma once

#include "ZEBTabScreen.h"

#include <QStringList>

// What the shell drives of the home section (stack index 0).
class ZEBHomeScreen : public ZEBTabScreen
{
    Q_OBJECT
public:
    using ZEBTabScreen::ZEBTabScreen;

    // Set when the place must be reloaded before the section is next shown; cleared by its reload.
    bool needReload() const { return m_needReload; }
    void setNeedReload(bool value) { m_needReload = value; }

    // Closes the full-record view by clicking the grid header's full-record tile.
    virtual void clickFullRecordButton() {}
    // Puts the camera enlarged in single-live view back into the grid.
    virtual void exitSingleLive(const bool& hideFirst) {}
    // Serial of the camera enlarged in single-live view; empty when none is.
    virtual QString singleLiveSerial() const { return QString(); }
    // Leaves full screen, stops a running recording and forgets the enlarged camera.
    virtual void leaveSingleLive() {}
    // Takes the camera out of the side bar's camera list.
    virtual void removeSideBarCamera(const QString& serial) {}

signals:
    void snFnGet_CompanyPlace();
    void snFnGet_CompanyPlaceFullMode();
    void snFnGet_Failed();
    void snPlayFullRecord(bool play);
    void snInProcess();
    void snProcessDone();

private:
    bool m_needReload = false;
};
