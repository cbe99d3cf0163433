#pragma once

#include <QWidget>

// What the moments screen shows for a day without moments.
class ZEBViewEmptyWidget : public QWidget
{
    Q_OBJECT
public:
    explicit ZEBViewEmptyWidget(QWidget* parent = nullptr);
};
