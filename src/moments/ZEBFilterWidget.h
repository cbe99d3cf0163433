#pragma once

#include "ZEBResCamera.h"
#include "ZEBScreenBase.h"

#include <QList>

// The filter panel of the moments screen: the cameras of the place, the moment types and the
// modes, each a row the user ticks. It follows the camera list of the UI state.
class ZEBFilterWidget : public ZEBScreenBase
{
    Q_OBJECT
public:
    explicit ZEBFilterWidget(QWidget* parent = nullptr);

    // The cameras the rows were last built from (own copies).
    QList<ZEBResCamera> cameraList() const { return m_cameras; }

public slots:
    // Rebuilds the camera rows from the list.
    void cameraListChange(QList<ZEBResCamera> cameras);

private:
    QList<ZEBResCamera> m_cameras;
};
