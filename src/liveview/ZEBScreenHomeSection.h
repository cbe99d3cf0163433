#pragma once

#include "ZEBHomeScreen.h"
#include "ZEBResCompany.h"

#include <QPointer>

class QHBoxLayout;
class QStackedLayout;
class QStackedWidget;
class ZEBHomePlaceLoad;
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

    // The placeholder view of a place without views ("Tùy chỉnh 1", 4 cells, never saved) for
    // viewing only; the UI state then has no current view.
    void showEmptyMode(int mode = 4);
    ZEBComCamGrid* currentGrid() const { return m_grid; }
    // The chosen view: the loader page, then its grid.
    void loadView(ZEBComCusViewMode* viewMode);
    // The loader's answer: the one grid of the view replaces any other.
    void showViewMode(ZEBComCusViewMode* viewMode);
    // Saves a renamed view: under its own id, with what it holds (the grid shown when it is the
    // current grid's view).
    void saveCustomView(ZEBComCusViewMode* viewMode);
    ZEBHomePlaceLoad* placeLoad() const { return m_placeLoad; }
    QStackedLayout* stackLayout() const { return m_stack; }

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
    // Loads the current place: its view modes and cameras (serialList: the local views).
    void startLoading();
    void startLoadingFullMode();

private:
    void buildGridHeader();
    void connectSideBar();
    void dropGrid();
    void addGrid(ZEBComCamGrid* grid);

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
    QStackedLayout* m_stack = nullptr;
    ZEBHomePlaceLoad* m_placeLoad = nullptr;
    QPointer<ZEBComCameraView_V2> m_singleLive;
    QPointer<QWidget> m_errorPage;
};
