#pragma once

#include <QPoint>
#include <QWidget>

// The title bar: reports presses, double clicks and moves so the frameless window can be dragged.
class WindowDragger : public QWidget
{
    Q_OBJECT
public:
    explicit WindowDragger(QWidget* parent = nullptr);
    static WindowDragger* instance();

signals:
    void doubleClicked();
    void clicked(QMouseEvent* event);
    void snEMove();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    bool m_pressed = false;
    QPoint m_pressPosition;
    QPoint m_windowPosition;
};
