#pragma once

#include <QProgressBar>

// The thin progress line of the login screens: range 0..300, painted 4 px high.
class ZEBProgressbar : public QProgressBar
{
    Q_OBJECT
public:
    explicit ZEBProgressbar(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};
