#pragma once

#include <QPushButton>

// Styled push button. Its look comes from the style class named after its type; the keyboard never
// presses it. A resize cuts the text to the width, and the cut text stays: widening the button does not
// bring the cut characters back (a new setText does).
class ZEBButton : public QPushButton
{
    Q_OBJECT
public:
    // The value names are the style class names.
    enum eButtonType { primary = 0, secondary = 1, text_blue = 2, text_white = 3 };
    Q_ENUM(eButtonType)

    explicit ZEBButton(const QString& text, eButtonType type = primary, int elideMargin = 0,
                       QWidget* parent = nullptr);

    eButtonType buttonType() const { return m_type; }
    // The text as last set; text() is what the button shows, possibly cut for good.
    QString fullText() const;
    // Hides QAbstractButton::setText: stores a new full text and shows it elided to the width.
    void setText(const QString& text);

signals:
    void focused();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void showElided();

    eButtonType m_type;
    int m_elideMargin;
    QString m_fullText;
    // What this class last showed: a different text() means someone set it through the base class.
    QString m_shownText;
};
