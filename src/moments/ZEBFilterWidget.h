#pragma once

#include "ZEBResCamera.h"
#include "ZEBScreenBase.h"

#include <QList>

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

signals:
    void clicked(ZEBCheckBoxCustom* row);
    void clicked_type(bool checked);

public slots:
    // Rebuilds the camera rows from the list.
    void cameraListChange(QList<ZEBResCamera> cameras);

private:
    QList<ZEBResCamera> m_cameras;
    QList<ZEBCheckBoxCustom*> m_cameraRows;
    ZEBMomentCheckBox* m_imageBox = nullptr;
    ZEBMomentCheckBox* m_videoBox = nullptr;
    ZEBMomentCheckBox* m_autoBox = nullptr;
    ZEBMomentCheckBox* m_manualBox = nullptr;
};
