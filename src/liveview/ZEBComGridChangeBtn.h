#pragma once

#include <QList>
#include <QWidget>

class CustomAction;
class QLabel;
class ZEBComMenu;

// The grid header's size chooser: a pop-up menu of 1, 4 and 16 cells with the current size marked.
class ZEBComGridChangeBtn : public QWidget
{
    Q_OBJECT
public:
    ZEBComGridChangeBtn(const int& grid, QWidget* parent = nullptr);

    int grid() const { return m_grid; }
    // The grid writes its size back after a change.
    void setGrid(int grid) { m_grid = grid; }
    // The view may not be edited: no menu, the greyed icon.
    void setGridDisabled();

    ZEBComMenu* menu() const { return m_menu; }
    QList<CustomAction*> rows() const { return m_rows; }
    QString iconPath() const { return m_iconPath; }

signals:
    void snSelectedGrid(int grid);

protected:
    void mousePressEvent(QMouseEvent* event) override;

private:
    int m_grid;
    QString m_iconPath;
    QLabel* m_icon = nullptr;
    ZEBComMenu* m_menu = nullptr;
    QList<CustomAction*> m_rows;
};
