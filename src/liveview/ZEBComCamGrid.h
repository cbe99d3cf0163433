#pragma once

#include "IZEBCamGrid.h"
#include "ZEBComCusViewMode.h"
#include "ZEBLatestRequest.h"

#include <QList>
#include <QPointer>
#include <QWidget>

class QGridLayout;
class QVBoxLayout;
class ZEBButton;
class ZEBComCameraView_V2;
class ZEBComGridChangeBtn;
class ZEBResCameraDetail;

// The live page of one custom view: header, a square of 1, 4 or 16 camera cells and the save button,
// which is enabled exactly while the grid has unsaved changes. The grid opens the cameras of the view
// in one batch (one stream-details request, one viewer-admission message) and saves the view.
class ZEBComCamGrid : public QWidget, public IZEBCamGrid
{
    Q_OBJECT
public:
    // Empty stream-details answers are asked again this many times, this far apart.
    static constexpr int kDetailsRetries = 3;
    static constexpr int kDetailsRetryDelayMs = 2000;
    static void setDetailsRetryDelayMsForTest(int ms);

    // mode: the side bar is open for editing views.
    ZEBComCamGrid(ZEBComCusViewMode* pViewMode, const bool& mode, QWidget* parent = nullptr);
    ~ZEBComCamGrid() override;

    int gridMode() const { return m_gridMode; }
    // The view's cameras as the grid was built from them.
    QStringList cameraList() const { return m_cameraList; }
    bool mode() const { return m_mode; }
    const QList<ZEBComCameraView_V2*>& cells() const { return m_cells; }
    // Every cell's serial in index order, the empty text for an empty cell.
    QStringList cellSerials() const;
    QAbstractButton* saveButton() const override;
    QString viewModeName() const override;
    // Asks for the grid to be rebuilt as its view mode was saved (snRestore).
    void restoreSaved() override;
    ZEBComCusViewMode* viewMode() const { return m_viewMode; }
    QVBoxLayout* mainLayout() const { return m_mainLayout; }
    QWidget* footer() const { return m_footer; }
    ZEBComGridChangeBtn* gridChangeButton() const { return m_gridChangeBtn; }
    QGridLayout* gridLayout() const { return m_gridLayout; }

    // Serials of the cells that hold a camera, in cell order.
    QStringList getCamsInGrid() const override;
    // The first cell whose process has that serial; null for none or an empty serial.
    QPointer<ZEBComCameraView_V2> getInsBySerial(const QString& serial) const;

    // Puts a cell that was enlarged alone back at its place and shows the whole grid again.
    void restoreCell(ZEBComCameraView_V2* cell);

public slots:
    void setMode(bool mode);
    void markDataChange();
    void markSaved() override;
    void addOneCam(QString serial);
    // Grid size chosen: 1, 4 or 16 cells.
    void slGridSelected(int grid);
    void callUpdateViewModeAPI(bool showMsg);
    void callShowUpdateFailedDialog();

signals:
    void snGridChanged();
    // Queued by its receivers: the entry travels guarded, as it may be freed before delivery.
    void snRestore(QPointer<ZEBComCusViewMode> pViewMode, bool openMode);
    void snToogleCusBar(bool value);
    // A cell asks to be enlarged alone (double click); the home section does it.
    void snEnterSingleLive(ZEBComCameraView_V2* cell, QWidget* parent);
    // A save of the view succeeded (the view entry holds what was saved, a new view its id).
    void snSaved();

protected:
    void showEvent(QShowEvent* event) override;

private:
    // The widget is a descendant of this grid (through windows of its own as well).
    bool owns(const QWidget* widget) const;
    void buildCells();
    ZEBComCameraView_V2* makeCell(int index, const QString& serial, QWidget* parent);
    void layoutCells();
    void applyMode();
    void callDetailsCCU();
    void onDetails(const QJsonObject& reply, int status);
    void sendAdmission();

    int m_gridMode = 4;
    QStringList m_cameraList;
    bool m_mode = false;
    QPointer<ZEBComCusViewMode> m_viewMode;
    QList<ZEBComCameraView_V2*> m_cells;
    QVBoxLayout* m_mainLayout = nullptr;
    QWidget* m_header = nullptr;
    ZEBComGridChangeBtn* m_gridChangeBtn = nullptr;
    QWidget* m_gridArea = nullptr;
    QGridLayout* m_gridLayout = nullptr;
    QWidget* m_footer = nullptr;
    ZEBButton* m_saveButton = nullptr;
    ZEBLatestRequest m_details;
    int m_detailsRetriesLeft = kDetailsRetries;
};
