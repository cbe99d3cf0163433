#pragma once

#include <QWidget>

// A plain widget whose press first closes the title bar's pop-ups.
class ZEBQWidget : public QWidget
{
    Q_OBJECT
public:
    explicit ZEBQWidget(QWidget* parent = nullptr);

signals:
    void snMousePress();

protected:
    void mousePressEvent(QMouseEvent* event) override;
};
