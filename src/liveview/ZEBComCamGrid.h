#pragma once

#include "IZEBCamGrid.h"
#include "ZEBComCusViewMode.h"

#include <QList>
#include <QPointer>
#include <QPushButton>
#include <QWidget>

class QGridLayout;
class ZEBComCameraView_V2;

// The camera grid of the home section: mode cells in a square, and a save button that is
// enabled while the grid has unsaved changes.
class ZEBComCamGrid : public QWidget, public IZEBCamGrid
{
    Q_OBJECT
public:
    // mode: the number of cells (1, 4, 9, 16, ...).
    explicit ZEBComCamGrid(int mode, QWidget* parent = nullptr);

    int mode() const { return m_mode; }
    const QList<ZEBComCameraView_V2*>& cells() const { return m_cells; }
    QPushButton* saveButton() const override { return m_saveButton; }
    QString viewModeName() const override;
    // Asks for the grid to be rebuilt as its view mode was saved (snRestore).
    void restoreSaved() override;

    ZEBComCusViewMode* viewMode() const { return m_viewMode; }
    bool openMode() const { return m_openMode; }
    void setViewMode(ZEBComCusViewMode* viewMode, bool openMode);

    // Serials of the cells that hold a camera, in cell order.
    QStringList getCamsInGrid() const override;

public slots:
    void markSaved() override;

public:
    // Puts a cell that was enlarged alone back at its place and shows the whole grid again.
    void restoreCell(ZEBComCameraView_V2* cell);

signals:
    void snRestore(ZEBComCusViewMode* viewMode, bool openMode);

private:
    int side() const;

    int m_mode = 1;
    bool m_openMode = false;
    QPointer<ZEBComCusViewMode> m_viewMode;
    QList<ZEBComCameraView_V2*> m_cells;
    QGridLayout* m_gridLayout = nullptr;
    QPushButton* m_saveButton = nullptr;
};
