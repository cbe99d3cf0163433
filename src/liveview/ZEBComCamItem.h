#pragma once

#include "ZEBCameraDrag.h"
#include "ZEBComponentBase.h"

class QLabel;

// One camera of the home section's camera list; can be dragged onto the grid.
class ZEBComCamItem : public ZEBComponentBase
{
    Q_OBJECT
public:
    ZEBComCamItem(const QString& serial, const QString& name, QWidget* parent = nullptr);

    QString serial() const { return m_serial; }
    QString name() const { return m_name; }

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    QString m_serial;
    QString m_name;
    QLabel* m_nameLabel = nullptr;
    ZEBCameraDrag m_drag;
};
