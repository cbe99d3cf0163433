#pragma once

#include "ZEBResCamera.h"

#include <QPixmap>
#include <QPoint>
#include <QPointer>
#include <QWidget>

#include <memory>

#include <QDrag>
class QLabel;
class ZEBCamToolTip;
class ZEBComImage;

// One camera of the side bar's list: dragged onto a grid cell or double-clicked into the first empty
// one. Listed disabled while a cell shows the camera.
class ZEBComCamItem : public QWidget
{
    Q_OBJECT
public:
    enum eState { Normal = 0, Hovered = 1, Dragging = 2, Pressed = 3, Disabled = 4 };

    explicit ZEBComCamItem(const ZEBResCamera& camera, QWidget* parent = nullptr);
    ~ZEBComCamItem() override;

    QString serial() const { return m_camera.serial; }
    QString name() const { return m_camera.name; }
    // Normal or disabled; hover and press are looks only.
    int state() const { return m_state; }
    bool isDisabledRow() const { return m_state == Disabled; }
    void cancelDrag();
    void applyState(int state);

    QLabel* nameLabel() const { return m_nameLabel; }
    ZEBComImage* icon() const { return m_icon; }
    ZEBCamToolTip* toolTipWidget() const { return m_toolTip.get(); }
    QDrag* runningDrag() const { return m_drag; }

public slots:
    void slNormal(QString serial);
    void slDisable(QString serial);

signals:
    void snDoubleClicked(QString serial);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    void startDrag();

    ZEBResCamera m_camera;
    int m_state = Normal;
    QPixmap m_dragPixmap;
    QPoint m_pressPos;
    QPointer<QDrag> m_drag;
    std::unique_ptr<ZEBCamToolTip> m_toolTip;
    ZEBComImage* m_icon = nullptr;
    QLabel* m_nameLabel = nullptr;
};
