#pragma once

#include <QLabel>

// The red error banner the login screens show above their forms.
class ZEBBanner : public QLabel
{
    Q_OBJECT
public:
    explicit ZEBBanner(QWidget* parent = nullptr);
};
