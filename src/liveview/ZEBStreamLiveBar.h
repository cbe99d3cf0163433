#pragma once

#include <QWidget>

class QLabel;
class ZEBComImage;

// The bar at the bottom of an enlarged cell: "LIVE", the stream's channel and the full-screen switch.
class ZEBStreamLiveBar : public QWidget
{
    Q_OBJECT
public:
    explicit ZEBStreamLiveBar(QWidget* parent = nullptr);

    ZEBComImage* modeImage() const { return m_mode; }
    ZEBComImage* fullScreenImage() const { return m_fullScreen; }

public slots:
    // "HD" or "FHD"; any other channel label shows no image.
    void slSetMode(QString mode);
    void slSetFullScreens(bool isFullScr);

signals:
    void snModeClicked();
    void snFullScrClicked();

private:
    QLabel* m_dot = nullptr;
    QLabel* m_live = nullptr;
    ZEBComImage* m_mode = nullptr;
    ZEBComImage* m_fullScreen = nullptr;
};
