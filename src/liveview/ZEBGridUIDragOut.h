#pragma once

#include "IZEBWidget.h"

class QLabel;
class QStackedLayout;

// The drop hint a grid cell lays over itself while a camera is dragged: a plus sign, and a light
// highlight while the drag is over that cell.
class ZEBGridUIDragOut : public IZEBWidget
{
    Q_OBJECT
public:
    enum eDragMode { OverEmpty = 0, OverCamera = 1 };
    Q_ENUM(eDragMode)
    enum eDragStatus { Away = 0, Over = 1 };
    Q_ENUM(eDragStatus)

    Q_PROPERTY(eDragMode mode READ mode WRITE setMode NOTIFY modeChanged)
    Q_PROPERTY(eDragStatus status READ status WRITE setStatus NOTIFY statusChanged)

    explicit ZEBGridUIDragOut(QWidget* parent = nullptr);

    eDragMode mode() const { return m_mode; }
    eDragStatus status() const { return m_status; }
    void setMode(eDragMode mode);
    void setStatus(eDragStatus status);

    QLabel* icon() const { return m_icon; }
    QLabel* highlight() const { return m_highlight; }

    void initConnections() override;

public slots:
    void slShow();
    void slHide();

signals:
    void modeChanged();
    void statusChanged();

private slots:
    void _sl_modeChanged();
    void _sl_statusChanged();

protected:
    void initData() override {}
    void initUi() override;

private:
    eDragMode m_mode = OverEmpty;
    eDragStatus m_status = Away;
    QStackedLayout* m_stack = nullptr;
    QLabel* m_icon = nullptr;
    QLabel* m_highlight = nullptr;
};
