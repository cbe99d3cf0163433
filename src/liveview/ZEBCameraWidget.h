#pragma once

#include "ZEBResCameraInfo.h"

#include <QJsonObject>
#include <QMetaObject>
#include <QWidget>

class QListWidget;
class QVBoxLayout;
class ZEBSlideAnimation;

// The camera info panel that slides in at the right of the management page: the camera's picture
// and its network details, asked of the service each time a camera is shown.
class ZEBCameraWidget : public QWidget
{
    Q_OBJECT
public:
    explicit ZEBCameraWidget(QWidget* parent = nullptr);
    ~ZEBCameraWidget() override;

    // Loading view, then the rows once the service answered (whatever it answered).
    void showCamera(const ZEBResCameraInfo& camera);
    void slideIn();
    void slideOut();
    // Stops a running slide and puts the panel back at rest, before the page places it again.
    void stopSlide();
    ZEBSlideAnimation* slide() const { return m_slide; }

    const ZEBResCameraInfo& camera() const { return m_camera; }
    bool hasInfo() const { return m_hasInfo; }
    bool isLoading() const { return m_loading != nullptr; }
    QListWidget* rows() const { return m_rows; }

    static constexpr int kWidth = 452;
    static constexpr int kSlideOffset = 332;

public slots:
    void callbackAnimationHide();

private:
    void onInfo(const QJsonObject& reply, int status);
    void clearContent();
    void showRows();
    void addRow(QWidget* row, int height);

    ZEBResCameraInfo m_camera;
    ZEBResCameraDeviceInfo m_deviceInfo;
    bool m_hasInfo = false;
    QMetaObject::Connection m_request;
    QVBoxLayout* m_layout = nullptr;
    QWidget* m_loading = nullptr;
    QListWidget* m_rows = nullptr;
    ZEBSlideAnimation* m_slide = nullptr;
};
