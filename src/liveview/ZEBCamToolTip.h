#pragma once

#include <QWidget>

class QLabel;

// The hint balloon beside a hovered camera row: drag the camera onto the grid.
class ZEBCamToolTip : public QWidget
{
    Q_OBJECT
public:
    ZEBCamToolTip();

    QSize sizeHint() const override { return QSize(282, 64); }
    QLabel* label() const { return m_label; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QLabel* m_label = nullptr;
};
