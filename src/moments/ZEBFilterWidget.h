#pragma once

#include "ZEBResCamera.h"
#include "ZEBScreenBase.h"

#include <QList>

class QListWidget;
class QListWidgetItem;
class QPushButton;
class ZEBCheckBoxCustom;
class ZEBMomentCheckBox;

// The filter panel of the moments screen: the cameras of the place, the moment types and the
// modes, each a row the user ticks. It follows the camera list of the UI state.
class ZEBFilterWidget : public ZEBScreenBase
{
    Q_OBJECT
public:
    explicit ZEBFilterWidget(QWidget* parent = nullptr);

    // The cameras the rows were last built from (own copies).
    QList<ZEBResCamera> cameraList() const { return m_cameras; }
    QList<ZEBCheckBoxCustom*> cameraRows() const { return m_cameraRows; }

    ZEBMomentCheckBox* imageBox() const { return m_imageBox; }
    ZEBMomentCheckBox* videoBox() const { return m_videoBox; }
    ZEBMomentCheckBox* autoBox() const { return m_autoBox; }
    ZEBMomentCheckBox* manualBox() const { return m_manualBox; }
    // Unticks the four type and mode boxes, without signals.
    void resetTypeAndMode();

    QListWidget* list() const { return m_list; }
    bool isExpanded() const { return m_expanded; }
    // The view-all button; null with 10 cameras or fewer.
    QPushButton* viewAllButton() const { return m_viewAll; }

signals:
    void clicked(ZEBCheckBoxCustom* row);
    void clicked_type(bool checked);

public slots:
    // Rebuilds the camera rows from the list.
    void cameraListChange(QList<ZEBResCamera> cameras);
    // Shows every camera row, or only the first 10 again.
    void colapseCameraList();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QListWidgetItem* addRow(QWidget* widget, int height, int row = -1);
    void removeCameraRows();

    QListWidget* m_list = nullptr;
    QList<ZEBResCamera> m_cameras;
    QList<ZEBCheckBoxCustom*> m_cameraRows;
    QList<QListWidgetItem*> m_cameraItems;
    QListWidgetItem* m_viewAllItem = nullptr;
    QPushButton* m_viewAll = nullptr;
    bool m_expanded = false;
    ZEBMomentCheckBox* m_imageBox = nullptr;
    ZEBMomentCheckBox* m_videoBox = nullptr;
    ZEBMomentCheckBox* m_autoBox = nullptr;
    ZEBMomentCheckBox* m_manualBox = nullptr;
};
