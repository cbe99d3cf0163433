#pragma once

#include "ZEBCameraDrag.h"

#include <QWidget>

// One cell of the camera grid; holds at most one camera.
class ZEBComCameraView_V2 : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(bool isFullscreen READ isFullscreen WRITE setIsFullscreen)
public:
    explicit ZEBComCameraView_V2(QWidget* parent = nullptr);

    bool isFullscreen() const { return m_isFullscreen; }
    // Enters or leaves full screen; nothing when the value does not change.
    void setIsFullscreen(bool value);

    QString serial() const { return m_serial; }
    void setSerial(const QString& serial) { m_serial = serial; }
    bool hasCamera() const { return !m_serial.isEmpty(); }

public slots:
    void slCaptureFinished(QString fileLocation);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private slots:
    void slMainWindowMoved();

private:
    bool m_isFullscreen = false;
    QString m_serial;
    ZEBCameraDrag m_drag;
};
