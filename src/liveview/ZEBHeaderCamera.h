#pragma once

#include <QWidget>

class ZEBComImage;
class ZEBSlideAnimation;

// The info panel's header in the page's header bar: its title and the close icon.
class ZEBHeaderCamera : public QWidget
{
    Q_OBJECT
public:
    explicit ZEBHeaderCamera(QWidget* parent = nullptr);

    void slideIn();
    void slideOut();
    ZEBSlideAnimation* slide() const { return m_slide; }
    ZEBComImage* closeIcon() const { return m_close; }

    static constexpr int kWidth = 458;

signals:
    void clickedClose();

public slots:
    void callbackAnimationHide();

private:
    ZEBComImage* m_close = nullptr;
    ZEBSlideAnimation* m_slide = nullptr;
};
