#pragma once

#include <QLabel>

// The logo an empty grid cell shows; its size follows the grid's cell count.
class ZEBGridUIEmpty : public QLabel
{
    Q_OBJECT
public:
    explicit ZEBGridUIEmpty(QWidget* parent = nullptr);

    QLabel* logo() const { return m_logo; }

public slots:
    // 1, 4 or 16 cells; any other count leaves the logo as it is.
    void slSetGridMode(int gridMode);

private:
    QLabel* m_logo = nullptr;
};
