#pragma once

#include <QPoint>
#include <QString>

class QMouseEvent;
class QWidget;

// Drag of one camera (a side-bar entry or a grid cell). The main window is told when the drag
// starts and ends, so it can show where a camera may be dropped.
class ZEBCameraDrag
{
public:
    static constexpr const char* kMimeType = "application/x-eklv-camera";

    void press(QMouseEvent* event);
    // Starts the drag once the mouse moved far enough with the left button held; returns after
    // the drop.
    void move(QWidget* source, QMouseEvent* event, const QString& serial);

    static void run(QWidget* source, const QString& serial);

private:
    QPoint m_pressPos;
    bool m_pressed = false;
};
