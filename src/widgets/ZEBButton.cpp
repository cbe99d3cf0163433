#include "ZEBButton.h"

#include "ZEBResourcePaths.h"

#include <QKeyEvent>
#include <QLayout>

ZEBButton::ZEBButton(const QString& text, eButtonType type, int elideMargin, QWidget* parent)
    : QPushButton(text, parent)
    , m_type(type)
    , m_elideMargin(elideMargin)
    , m_fullText(text)
    , m_shownText(text)
{
    setAutoDefault(false);
    struct Look
    {
        const char* styleClass;
        bool fixedHeight;
        bool styledBackground;
        bool autoFill;
        bool flat;
    };
    static const Look looks[] = {
        {"primary", true, true, true, true},
        {"secondary", true, true, true, false},
        {"text_blue", false, true, false, true},
        {"text_white", true, false, false, true},
    };
    if (type < primary || type > text_white)
        return;
    const Look& look = looks[type];
    addWidgetClass(this, QString::fromLatin1(look.styleClass));
    if (look.fixedHeight)
        setFixedHeight(48);
    setAttribute(Qt::WA_StyledBackground, look.styledBackground);
    setAutoFillBackground(look.autoFill);
    setFlat(look.flat);
    if (type == text_white)
        setContentsMargins(0, 0, 0, 0);
}

QString ZEBButton::fullText() const
{
    return QPushButton::text() == m_shownText ? m_fullText : QPushButton::text();
}

void ZEBButton::setText(const QString& text)
{
    m_fullText = text;
    m_shownText = text;
    QPushButton::setText(text);
    // A hidden button gets its real width, and so its elision, when it is shown. A shown one in a
    // layout first gets the width the layout gives the new text; eliding at the old width would fix
    // the button at the cut text.
    if (isVisible()) {
        if (QWidget* parent = parentWidget()) {
            if (QLayout* layout = parent->layout())
                layout->activate();
        }
        showElided();
    }
}

void ZEBButton::showElided()
{
    // A text set through QAbstractButton bypasses setText(): take it as the new full text.
    if (QPushButton::text() != m_shownText)
        m_fullText = QPushButton::text();
    // The shown text is cut from itself: once cut, widening the button does not bring the characters back.
    m_shownText = fontMetrics().elidedText(QPushButton::text(), Qt::ElideRight, width() - m_elideMargin);
    QPushButton::setText(m_shownText);
}

void ZEBButton::keyPressEvent(QKeyEvent* event)
{
    // Space and Return must not press the button: the key goes on to the parent.
    event->ignore();
}

void ZEBButton::focusInEvent(QFocusEvent* event)
{
    // QWidget's handler, not QPushButton's: the button must not become a dialog's default button.
    QWidget::focusInEvent(event);
    emit focused();
    setAutoDefault(true);
    event->accept();
}

void ZEBButton::focusOutEvent(QFocusEvent* event)
{
    QWidget::focusOutEvent(event);
    setAutoDefault(false);
    event->accept();
}

void ZEBButton::resizeEvent(QResizeEvent* event)
{
    showElided();
    QWidget::resizeEvent(event);
}
