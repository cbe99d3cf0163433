#pragma once

#include "ZEBComponentBase.h"

#include <QStringList>

// One saved custom view of the side bar's view-mode list.
class ZEBComCusViewMode : public ZEBComponentBase
{
    Q_OBJECT
public:
    explicit ZEBComCusViewMode(const QString& name, QWidget* parent = nullptr);

    // Shown in the save-changes question.
    QString name() const { return m_name; }
    // Empty for a view never saved.
    QString id() const { return m_id; }
    void setId(const QString& id) { m_id = id; }
    // 1, 4 or 16 cells.
    int gridMode() const { return m_gridMode; }
    void setGridMode(int gridMode) { m_gridMode = gridMode; }
    // One serial per cell, the empty text for an empty cell.
    QStringList cameraList() const { return m_cameraList; }
    void setCameraList(const QStringList& cameras) { m_cameraList = cameras; }

private:
    QString m_name;
    QString m_id;
    int m_gridMode = 4;
    QStringList m_cameraList;
};
