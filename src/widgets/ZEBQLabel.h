#pragma once

#include <QLabel>

// A label that reports every mouse-button release as a click.
class ZEBQLabel : public QLabel
{
    Q_OBJECT
public:
    ZEBQLabel();

signals:
    void clicked();

protected:
    bool event(QEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
};
