/*
 * Declares a text box that trims itself after a change and paints a timer-driven cursor in place
 * of Qt's.
 */
#pragma once

#include <QTextEdit>
#include <QTimer>

// Multi-line input limited to 512 characters, with its own blinking cursor.
class ZEBInputTextMultiLine : public QTextEdit
{
    Q_OBJECT
public:
    static constexpr int kMaxLength = 512;
    static constexpr int kBlinkMs = 500;

    explicit ZEBInputTextMultiLine(QWidget* parent = nullptr);

    int maxLength() const { return m_maxLength; }
    // Gives the blink phase alone: the bar is painted only if the widget has focus too.
    bool isCursorShown() const { return m_cursorVisible; }
    void setEnabledStyle(bool enabled);

protected:
    void paintEvent(QPaintEvent* event) override;

private slots:
    void slotTextChanged();
    void slot_BlinkCursor();

private:
    int m_maxLength = kMaxLength;
    QTimer m_blink;
    bool m_cursorVisible = true;
};
