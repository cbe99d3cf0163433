#pragma once

#include <QWidget>

class QLabel;

// One row of the grid size menu: 1, 4 or 16 cells, drawn off, hovered or current.
class CustomAction : public QWidget
{
    Q_OBJECT
public:
    enum eState { Normal = 0, Hovered = 1, Current = 3 };

    CustomAction(const int& grid, QWidget* parent = nullptr);

    int grid() const { return m_grid; }
    int state() const { return m_state; }
    QString text() const { return m_text; }
    QString iconPath() const { return m_iconPath; }
    QLabel* textLabel() const { return m_textLabel; }

    // Other values are stored and change nothing on screen.
    void setState(int state);

signals:
    void snSelect();

protected:
    void enterEvent(QEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    int m_grid;
    int m_state = Normal;
    QString m_iconOff;
    QString m_iconOn;
    QString m_iconPath;
    QString m_text;
    QLabel* m_icon = nullptr;
    QLabel* m_textLabel = nullptr;
};
