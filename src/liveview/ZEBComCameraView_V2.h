#pragma once

#include "ZEBCamProcessV2.h"
#include "ZEBCameraDrag.h"

#include <QPointer>
#include <QWidget>

// One cell of the camera grid; holds at most one camera and owns the process that opens it.
class ZEBComCameraView_V2 : public QWidget
{
    Q_OBJECT
public:
    enum eCamState { Empty = 0, Loading = 1, Streaming = 2, Error = 3 };
    Q_ENUM(eCamState)
    Q_PROPERTY(int gridIndex READ gridIndex)
    Q_PROPERTY(int gridMode READ gridMode WRITE setGridMode NOTIFY snGridModeChanged)
    Q_PROPERTY(QString serial READ serial WRITE setSerial NOTIFY snSerialChanged)
    Q_PROPERTY(eCamState status READ status WRITE setStatus NOTIFY snStatusChanged)
    Q_PROPERTY(bool isFullscreen READ isFullscreen WRITE setIsFullscreen)
    Q_PROPERTY(bool isPip READ isPip WRITE setIsPip NOTIFY snIsPipChanged)

    // waitForBatch: the grid fetches the stream details of its cameras at once; the first process
    // waits for them instead of asking itself.
    ZEBComCameraView_V2(int gridMode, int gridIndex, const QString& serial, bool waitForBatch,
                        QWidget* parent = nullptr);
    explicit ZEBComCameraView_V2(QWidget* parent = nullptr);
    ~ZEBComCameraView_V2() override;

    int gridIndex() const { return m_gridIndex; }
    int gridMode() const { return m_gridMode; }
    QString serial() const { return m_serial; }
    bool hasCamera() const { return !m_serial.isEmpty(); }
    eCamState status() const { return m_status; }
    bool isFullscreen() const { return m_isFullscreen; }
    bool isPip() const { return m_isPip; }
    ZEBCamProcessV2* process() const { return m_process; }
    bool isParentDestroyed() const { return m_parentDestroyed; }

public slots:
    void setGridMode(int gridMode);
    // Opens the camera (again, also when the serial did not change); an empty serial only stores it.
    void setSerial(const QString& serial);
    void setStatus(eCamState status);
    // Enters or leaves full screen; nothing when the value does not change.
    void setIsFullscreen(bool value);
    void setIsPip(bool value);
    // The user took the camera out of the cell: the cell is empty with an idle process.
    void removeCamera();
    // A new process for the current serial in place of the old one.
    void startStream();
    void slCaptureFinished(QString fileLocation);

signals:
    void snGridModeChanged(int gridMode);
    void snSerialChanged(QString serial);
    void snStatusChanged(eCamState status);
    void snIsPipChanged(bool isPip);
    void snRemoveCam(QString serial);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private slots:
    void slSerialChanged(const QString& serial);
    void slMainWindowMoved();

private:
    void dropProcess();

    int m_gridIndex = -1;
    int m_gridMode = 0;
    QString m_serial;
    eCamState m_status = Empty;
    bool m_isFullscreen = false;
    bool m_isPip = false;
    bool m_waitForBatch = false;
    bool m_parentDestroyed = false;
    QPointer<ZEBCamProcessV2> m_process;
    ZEBCameraDrag m_drag;
};
