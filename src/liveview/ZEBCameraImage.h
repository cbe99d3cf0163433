#pragma once

#include <QWidget>

class QLabel;

// A camera's picture on the management page: its last frame (or the service's picture kept beside
// it), else the logo. It grows a little while hovered or active.
class ZEBCameraImage : public QWidget
{
    Q_OBJECT
public:
    ZEBCameraImage(const QString& serial, int w, int h, QWidget* parent = nullptr);

    // The logo's size factor (1.0 at construction).
    void setScale(double scale);
    // A passive image neither zooms on hover nor shrinks its logo backdrop.
    void setInteractive(bool interactive);
    // Selected or shown zoomed: zooms (or goes back) at once.
    void setActive(bool active);

    bool hasSnapshot() const { return m_hasSnapshot; }
    bool isActive() const { return m_active; }
    bool isHovered() const { return m_hovered; }
    QLabel* imageLabel() const { return m_label; }

    // Snapshot sizes: the image itself and the zoomed one, which is also the widget's.
    static constexpr double kZoom = 1.0645;

protected:
    void enterEvent(QEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void load();
    void applySize();

    QString m_serial;
    int m_w = 0;
    int m_h = 0;
    bool m_hasSnapshot = false;
    bool m_active = false;
    bool m_hovered = false;
    bool m_interactive = true;
    double m_scale = 1.0;
    QLabel* m_label = nullptr;
};
