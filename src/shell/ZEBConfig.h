#pragma once

#include "ZEBResCamera.h"

#include <QList>
#include <QMap>
#include <QMutex>
#include <QPointer>
#include <QWidget>

class ZEBDialog;
class ZEBInputText;

// UI state shared by the screens of the signed-in user: selected place and permission, the grid
// shown, the cameras of the place, flags screens set for each other, the save-changes question and
// the recording countdown. Reset (not deleted) at logout.
class ZEBConfig : public QWidget
{
    Q_OBJECT
public:
    enum eStopReason { StopByPageChange = 0, StopByLogout = 1, StopByExit = 2 };
    // askSaveViewMode's dialog result when the tab screen closed it because of an API error.
    static constexpr int kClosedByApiError = 4;

    static ZEBConfig* instance();

    QString currentPlaceId() const { return m_currentPlaceId; }
    void setCurrentPlaceId(const QString& id) { m_currentPlaceId = id; }
    QString currentViewModeId() const { return m_currentViewModeId; }
    void setCurrentViewModeId(const QString& id) { m_currentViewModeId = id; }

    // The home grid; it implements IZEBCamGrid. Null once that grid is destroyed.
    QWidget* currentView() const { return m_currentView; }
    void setCurrentView(QWidget* grid);

    // Camera records are held by value: a screen that got them keeps its own copy.
    void setCameraList(const QList<ZEBResCamera>& cameras);
    QList<ZEBResCamera> cameraList() const;
    QString cameraNameTag(const QString& serial) const;

    bool isPlaceRestricted() const { return m_placeRestricted; }
    void setPlaceRestricted(bool restricted) { m_placeRestricted = restricted; }
    bool canEditViewMode() const;

    QString userPhone() const { return m_userPhone; }
    void setUserPhone(const QString& phone) { m_userPhone = phone; }
    bool isCustomBarShown() const { return m_customBarShown; }
    void setCustomBarShown(bool shown) { m_customBarShown = shown; }
    // The side bar just added a view (listed in rename mode, not shown yet).
    bool isViewJustAdded() const { return m_viewJustAdded; }
    void setViewJustAdded(bool added) { m_viewJustAdded = added; }
    bool isSavingViewMode() const { return m_savingViewMode; }
    void setSavingViewMode(bool saving) { m_savingViewMode = saving; }
    bool isCompanyListStale() const { return m_companyListStale; }
    void setCompanyListStale(bool stale) { m_companyListStale = stale; }
    bool isPermissionPlace() const { return m_isPermissionPlace; }
    void setIsPermissionPlace(bool shown) { m_isPermissionPlace = shown; }

    ZEBDialog* saveChangesDialog() const;
    QWidget* pipWindow() const { return m_pipWindow; }
    void setPipWindow(QWidget* pip) { m_pipWindow = pip; }
    ZEBInputText* activeInput() const;
    void setActiveInput(ZEBInputText* input);
    void finishActiveEdit();

    qint16 placePermission() const { return m_placePermission; }
    void setPlacePermission(qint16 permission) { m_placePermission = permission; }

    // The home grid header's countdown; it implements IZEBRecordCountdown.
    void setRecordButton(QWidget* button) { m_recordButton = button; }
    QWidget* recordButton() const { return m_recordButton; }
    eStopReason stopReason() const { return m_stopReason; }
    void setStopReason(eStopReason reason) { m_stopReason = reason; }
    bool stopRecordingCountdown(eStopReason reason);
    // The end of the session (exit, sign-out, restart) keeps the local recording first: stops a running
    // one as stopRecordingCountdown does. True while a recording is still to be kept, stopped now or its
    // stop already under way; the camera process goes on with the reason once it is kept.
    bool stopRecordingForSessionEnd(eStopReason reason);

    bool askSaveViewMode(bool keepGrid);
    void reset();

signals:
    void sn_grid_save();
    void sn_cameraListChange(QList<ZEBResCamera> cameras);

private:
    ZEBConfig();

    QString m_currentPlaceId;
    QString m_currentViewModeId;
    QPointer<QWidget> m_currentView;
    QList<ZEBResCamera> m_cameraList;
    QMap<QString, QString> m_cameraNames;
    bool m_placeRestricted = true;
    QString m_userPhone;
    bool m_customBarShown = false;
    bool m_savingViewMode = false;
    bool m_viewJustAdded = false;
    bool m_companyListStale = false;
    bool m_isPermissionPlace = false;
    QPointer<ZEBDialog> m_saveChangesDialog;
    QPointer<QWidget> m_pipWindow;
    QPointer<QWidget> m_activeInput;
    qint16 m_placePermission = 0;
    mutable QMutex m_lock;
    QPointer<QWidget> m_recordButton;
    eStopReason m_stopReason = StopByPageChange;
};
