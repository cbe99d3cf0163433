#pragma once

#include <QWidget>

// Hidden picture-in-picture container that later receives one live cell.
class ZEBPiP : public QWidget
{
    Q_OBJECT
public:
    explicit ZEBPiP(QWidget* parent);
};
