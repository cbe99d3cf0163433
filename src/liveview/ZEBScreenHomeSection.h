#pragma once

#include "ZEBHomeScreen.h"
#include "ZEBResCompany.h"

#include <QPointer>

class QHBoxLayout;
class QStackedWidget;
class ZEBComCamGrid;
class ZEBComCameraView_V2;
class ZEBComCustomBar;
class ZEBComCusViewMode;
class ZEBFullRecord;
class ZEBRecordButtonV2;

// The home screen: side bar, then the grid header above either the camera grid or the
// embedded full-record page. One home section exists at a time.
class ZEBScreenHomeSection : public ZEBHomeScreen
{
    Q_OBJECT
public:
    ZEBScreenHomeSection();

    static QPointer<ZEBScreenHomeSection> instance();

    // Hides the side bar and the grid and full-record area and shows the access page for the
    // service code (1445, 1447); nothing for other codes.
    void showErrorPage(int code);
    void showAccessPage(int code) override { showErrorPage(code); }
    QWidget* errorPage() const { return m_errorPage; }

    // Replaces the grid by an empty one of mode cells.
    void showEmptyMode(int mode);
    ZEBComCamGrid* currentGrid() const { return m_grid; }

    // Puts the cell enlarged in single-live view back into the grid and forgets it.
    void exitSingleLive(const bool& hideFirst) override;
    QPointer<ZEBComCameraView_V2> getSingleLiveView() const { return m_singleLive; }
    void setSingleLiveView(ZEBComCameraView_V2* cell) { m_singleLive = cell; }
    QString singleLiveSerial() const override;
    void leaveSingleLive() override;
    void removeSideBarCamera(const QString& serial) override;

    ZEBFullRecord* getFullRecord() const { return m_fullRecord; }
    ZEBComCustomBar* customBar() const { return m_sideBar; }
    ZEBRecordButtonV2* recordButton() const { return m_recordButton; }

public slots:
    void reload();

private:
    void buildGridHeader();

    QHBoxLayout* m_mainLayout = nullptr;
    ZEBComCustomBar* m_sideBar = nullptr;
    QWidget* m_area = nullptr;
    QWidget* m_gridHeader = nullptr;
    ZEBRecordButtonV2* m_recordButton = nullptr;
    QStackedWidget* m_areaStack = nullptr;
    QWidget* m_gridHolder = nullptr;
    ZEBFullRecord* m_fullRecord = nullptr;
    QPointer<ZEBComCamGrid> m_grid;
    QPointer<ZEBComCusViewMode> m_emptyView;
    QPointer<ZEBComCameraView_V2> m_singleLive;
    QPointer<QWidget> m_errorPage;
};
