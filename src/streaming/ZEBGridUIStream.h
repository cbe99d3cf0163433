#pragma once

#include <QLabel>

// The widget whose native window a camera's video is drawn into by the device SDK or the relay
// player. The cell's layout decides its size.
class ZEBGridUIStream : public QLabel
{
    Q_OBJECT
public:
    explicit ZEBGridUIStream(QWidget* parent = nullptr);
};
