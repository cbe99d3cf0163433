/*
 * Keeps the text within the length limit and draws its own blinking cursor. A text change leads to
 * slotTextChanged(), which trims an overlong text in place, while the timer flips a flag that
 * paintEvent() reads.
 */
#include "ZEBInputTextMultiLine.h"

#include "ZEBResourcePaths.h"

#include <QPainter>
#include <QTextCursor>

ZEBInputTextMultiLine::ZEBInputTextMultiLine(QWidget* parent)
    : QTextEdit(parent)
{
    addWidgetClass(this, QStringLiteral("multilineText"));
    connect(this, &QTextEdit::textChanged, this, &ZEBInputTextMultiLine::slotTextChanged);
    m_blink.setInterval(kBlinkMs);
    connect(&m_blink, &QTimer::timeout, this, &ZEBInputTextMultiLine::slot_BlinkCursor);
    m_blink.start();
    // Hides Qt's own cursor, which would otherwise show beside the bar drawn in paintEvent().
    setCursorWidth(0);
}

void ZEBInputTextMultiLine::slotTextChanged()
{
    QString text = toPlainText();
    if (text.size() <= m_maxLength)
        return;
    // Cut what was just typed or pasted before the cursor.
    const int excess = text.size() - m_maxLength;
    const int position = textCursor().position();
    // With 510 characters, pasting 5 at position 100 gives size 515, position 105 and excess 3, so
    // start is 102 and characters 102 to 104 go.
    const int start = qMax(0, position - excess);
    text.remove(start, excess);
    // setPlainText() emits textChanged, which would enter this slot again. It also resets the
    // cursor, hence the position saved above and restored below.
    const QSignalBlocker blocker(this);
    setPlainText(text);
    QTextCursor cursor = textCursor();
    cursor.setPosition(qMin(start, text.size()));
    setTextCursor(cursor);
}

void ZEBInputTextMultiLine::slot_BlinkCursor()
{
    m_cursorVisible = !m_cursorVisible;
    viewport()->update();
}

void ZEBInputTextMultiLine::paintEvent(QPaintEvent* event)
{
    // The painter must be gone before the base class opens its own on the same viewport, so it
    // lives in this block. The text is then drawn over the bar.
    if (hasFocus() && m_cursorVisible) {
        QPainter painter(viewport());
        QRect r = cursorRect(textCursor());
        // The cursor width set in the constructor is 0, so the rectangle needs a width to be seen.
        r.setWidth(1);
        painter.fillRect(r, QColor(QStringLiteral("#0960bd")));
    }
    QTextEdit::paintEvent(event);
}

void ZEBInputTextMultiLine::setEnabledStyle(bool enabled)
{
    setEnabled(enabled);
    setStyleSheet(enabled ? QStringLiteral("background-color: #1b1d20;") : QStringLiteral("background-color:  #191a1d;"));
}
