#pragma once

#include "VideoWindowRegistry.h"

#include <QImage>
#include <QWidget>

// A native-window widget that shows the frames posted for its window id in the registry. It registers
// itself when created (and again when its id changes) and leaves the registry when destroyed.
class VideoFrameWidget : public QWidget, public VideoSurface
{
    Q_OBJECT
public:
    explicit VideoFrameWidget(QWidget* parent = nullptr);
    ~VideoFrameWidget() override;

    WId videoWindowId() const { return m_windowId; }
    QImage currentFrame() const { return m_frame; }
    void clearFrame();

    quint64 framesPresented() const { return m_presented; }
    quint64 framesPainted() const { return m_painted; }
    // Frames replaced before a paint showed them.
    quint64 framesSkipped() const { return m_skipped; }

    void presentFrame(QImage frame) override;

signals:
    void firstFrame();

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QSize pixelSize() const;
    void registerSelf();

    WId m_windowId = 0;
    QImage m_frame;
    bool m_framePainted = true;
    quint64 m_presented = 0;
    quint64 m_painted = 0;
    quint64 m_skipped = 0;
};
