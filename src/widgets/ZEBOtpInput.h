#pragma once

#include <QLineEdit>

// One digit of the one-time-code row. Read-only except for the moment a digit is inserted, so
// nothing but typed digits ever lands in it.
class ZEBOtpInput : public QLineEdit
{
    Q_OBJECT
public:
    explicit ZEBOtpInput(QWidget* parent = nullptr);

signals:
    void pre();
    void next();
    void focused();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
};
