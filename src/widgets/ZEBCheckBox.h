#pragma once

#include <QWidget>

// A 24 x 24 check box drawn from the "User" images; any mouse button and Return/Enter toggle it.
class ZEBCheckBox : public QWidget
{
    Q_OBJECT
public:
    explicit ZEBCheckBox(QWidget* parent = nullptr);

    bool isChecked() const { return m_checked; }
    void setChecked(bool checked);
    // The image the current state shows (checked/focused).
    QString imagePath() const;

signals:
    void clicked();
    void focused();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void toggle();

    bool m_checked = false;
};
