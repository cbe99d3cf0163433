#pragma once

#include "ZEBHomeScreen.h"
#include "ZEBResCompany.h"

#include <QPointer>

class QHBoxLayout;
class QLabel;
class QStackedLayout;
class QVBoxLayout;
class ZEBHomePlaceLoad;
class ZEBComCamGrid;
class ZEBComCameraView_V2;
class ZEBComCustomBar;
class ZEBComCusViewMode;
class ZEBComTileBtn;
class ZEBFullRecord;
class ZEBLiveButton;
class ZEBRecordButtonV2;
class ZEBSingleLive;

// The Home tab. Three arrangements: the side bar beside the stack host (the loader page or the grid
// of the view shown); the detail area with one camera enlarged (or its full-record page) under a
// header of tiles and capture and record controls; or only the lost-permission page. One home
// section exists at a time.
class ZEBScreenHomeSection : public ZEBHomeScreen
{
    Q_OBJECT
public:
    ZEBScreenHomeSection();
    ~ZEBScreenHomeSection() override;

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

    // Enlarges a cell of the grid alone in the detail area; the same cell again goes back through
    // the navigator's back step. parent is the cell's parent widget (unused).
    void enterSingleLive(ZEBComCameraView_V2* cell, QWidget* parent = nullptr);
    // Puts the cell enlarged in single-live view back into the grid and forgets it.
    void exitSingleLive(const bool& hideFirst) override;
    // The detail area on its live page (the single-live container in place of the full-record page).
    void resetDetailToLive();
    void clickLiveTile();
    // The navigator's back from the full-record page returns to the live page.
    void clickFullRecordButton() override { clickLiveTile(); }
    // The recording indicator coming back from picture-in-picture: into the controls box, at the
    // right edge.
    void insertTopWidget(QPointer<QWidget> widget);
    QPointer<ZEBComCameraView_V2> getSingleLiveView() const { return m_singleLive; }
    void setSingleLiveView(ZEBComCameraView_V2* cell) { m_singleLive = cell; }
    QString singleLiveSerial() const override;
    void leaveSingleLive() override;
    void removeSideBarCamera(const QString& serial) override;

    ZEBFullRecord* getFullRecord() const { return m_fullRecord; }
    ZEBComCustomBar* customBar() const { return m_sideBar; }
    ZEBRecordButtonV2* recordButton() const { return m_recordButton; }
    QWidget* detailArea() const { return m_detail; }
    QWidget* stackHost() const { return m_stackHost; }
    QWidget* accessContainer() const { return m_access; }
    QWidget* controlsBox() const { return m_controls; }
    QWidget* loadingOverlay() const { return m_loadingOverlay; }
    ZEBSingleLive* singleLiveBox() const { return m_singleLiveBox; }
    ZEBComTileBtn* liveTile() const { return m_liveTile; }
    ZEBComTileBtn* fullRecordTile() const { return m_fullRecordTile; }
    ZEBLiveButton* captureButton() const { return m_captureButton; }
    ZEBLiveButton* recordLiveButton() const { return m_recordLiveButton; }
    QLabel* titleLabel() const { return m_title; }
    bool isSingleLiveActive() const { return m_singleLiveActive; }
    // 1 while a recording started by the record button runs.
    int recordingFlag() const { return m_recordingFlag; }

public slots:
    void reload();
    // Loads the current place: its view modes and cameras (serialList: the local views).
    void startLoading();
    void startLoadingFullMode();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void buildDetailArea();
    void connectDetailArea();
    void connectSideBar();
    void connectGrid(ZEBComCamGrid* grid);
    void dropGrid();
    void addGrid(ZEBComCamGrid* grid);
    void showGridArrangement();
    void removeAccessPage();
    void openFullRecord();
    void swapDetailPage(QWidget* from, QWidget* to);
    void followCellStatus();
    void onCaptureClicked();
    void onRecordClicked();
    void onRecordStopped(bool timerOff);
    void onSingleLiveHidden();
    void onSingleLiveShown();
    void rememberView(ZEBComCusViewMode* viewMode);

    void showLoadingOverlay();
    void dropLoadingOverlay();
    void placeLoaded(bool ok);
    void announceLoad();

    QHBoxLayout* m_mainLayout = nullptr;
    // Covers the page while a refresh asked from the side bar runs.
    QPointer<QWidget> m_loadingOverlay;
    ZEBComCustomBar* m_sideBar = nullptr;
    QWidget* m_stackHost = nullptr;
    QWidget* m_access = nullptr;
    QHBoxLayout* m_accessLayout = nullptr;
    QWidget* m_detail = nullptr;
    QVBoxLayout* m_detailLayout = nullptr;
    ZEBComTileBtn* m_liveTile = nullptr;
    ZEBComTileBtn* m_fullRecordTile = nullptr;
    QLabel* m_title = nullptr;
    QWidget* m_controls = nullptr;
    ZEBLiveButton* m_captureButton = nullptr;
    ZEBLiveButton* m_recordLiveButton = nullptr;
    ZEBRecordButtonV2* m_recordButton = nullptr;
    QLabel* m_rightSpacer = nullptr;
    ZEBSingleLive* m_singleLiveBox = nullptr;
    ZEBFullRecord* m_fullRecord = nullptr;
    bool m_singleLiveActive = false;
    int m_recordingFlag = 0;
    QPointer<ZEBComCamGrid> m_grid;
    QPointer<ZEBComCusViewMode> m_emptyView;
    QStackedLayout* m_stack = nullptr;
    ZEBHomePlaceLoad* m_placeLoad = nullptr;
    QPointer<ZEBComCameraView_V2> m_singleLive;
    // The cell whose recording the indicator counts down: the single-live cell when it started.
    QPointer<ZEBComCameraView_V2> m_recordingCell;
    QPointer<QWidget> m_errorPage;
};
