#pragma once

#include "ZEBApiCodes.h"

#include <QJsonObject>
#include <QObject>
#include <QStringList>

class ZEBComVTabBar;

// Lost access for the main tab screen: a REST reply's code (relayed by the main window) or a
// permission-denied message of the service puts the lost-access (1445) or lost-permission (1447) page
// on the screen shown, once per screen; a second place loss reloads the current company instead.
class ZEBPermissionEvents : public QObject
{
    Q_OBJECT
public:
    explicit ZEBPermissionEvents(ZEBComVTabBar* screen);

    // As the main window's sn_apiError, which comes back to handleApiError; handled here at once when
    // there is no main window.
    void raiseApiError(int code);
    void onPermissionDenied(const QJsonObject& json);
    void dropDeniedCameras(const QStringList& serials);

public slots:
    void handleApiError(int code);

private:
    // Leaves the single-live view when a camera is enlarged (only when it is one of serials, if given).
    void leaveSingleLive(const QStringList* serials);
    void showAccessPage(int code);
    void lostAction();

    ZEBComVTabBar* m_screen;
};
