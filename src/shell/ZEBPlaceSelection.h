#pragma once

#include "ZEBLatestRequest.h"
#include "ZEBResCompany.h"

#include <QJsonObject>
#include <QList>
#include <QObject>

class ZEBComVTabBar;

// The company and place of the signed-in user for the main tab screen: the first choice from the last
// view, a place chosen in the pop-up (sent to the service), the way back home, the recoveries when the
// current company or place is gone, and the spread of a choice into the REST session, the endpoint
// mode, the UI state, the pop-ups' marks and the screens. Its replies die with the tab screen.
class ZEBPlaceSelection : public QObject
{
    Q_OBJECT
public:
    // The moments screen reloads this long after a new selection.
    static constexpr int kMomentsReloadDelayMs = 100;

    explicit ZEBPlaceSelection(ZEBComVTabBar* screen);

    // The company and place list asked on the tab screen's first show.
    void loadFirst();
    void selectCompanyAndPlace(const QString& license, const QString& placeId, const QString& viewModeId,
                               int permission, int licenseType);
    // No place to show: the licence kept (empty for family mode), the home section's empty state.
    void showNoPlace(const QString& license);
    // The list asked again after a second loss of the current place; a missing company is lost access.
    void reloadCurrentCompany();
    // An opened notification of another company becomes the current one (by the cached list, without
    // asking the service); a camera event also takes its place, or else the company's first place.
    // Returns whether the company changed.
    bool followNotification(const QString& companyId, const QString& placeId, bool cameraEvent);

public slots:
    void switchPlace(const QString& idPlace, const QString& liscen, int permission, int lic_type);
    void goHome();
    void reloadCompanyPlace(const QList<ZEBResCompany>& companies);
    void changeCompany(ZEBResCompany* company, int index);
    void onApiFinish();
    void onApiFail();

private:
    void onFirstList(const QJsonObject& reply, int status);
    void onCurrentCompanyList(const QJsonObject& reply, int status, bool lostOnError);
    void refreshCurrentScreen();
    void spreadSelection(const QString& license, const QString& placeId, int permission);
    void lostAccess();

    ZEBComVTabBar* m_screen;
    ZEBLatestRequest m_listRequest;
    ZEBLatestRequest m_switchRequest;
};
