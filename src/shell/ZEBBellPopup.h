#pragma once

#include "ZEBResNotification.h"

#include <QWidget>

// What the title bar needs of the bell's notification pop-up (built above the shell).
class ZEBBellPopup : public QWidget
{
    Q_OBJECT
public:
    using QWidget::QWidget;

    virtual void attachToWindow(QWidget* owner) = 0;
    virtual void moveTo(int x, int y) = 0;
    virtual void loadFirstPage() = 0;
    virtual void closeDialog() = 0;
    virtual void showAccessError(int code) = 0;

signals:
    // A row was clicked: its notification, already reported read.
    void clickNotificationToWidget(ZEBResNotification notification);
};
