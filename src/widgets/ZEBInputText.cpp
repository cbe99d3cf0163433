/*
 * Extends a line edit with a phone mode, a password mode and a plain mode, chosen once at
 * construction. The mode decides the validator, the placeholder and the child widget laid over the
 * field; the text margins that keep typing clear of that child are set on show. Pasting by key,
 * context menu, middle click or drop is refused in each mode. Focus and the Enter key are reported
 * through signals.
 */
#include "ZEBInputText.h"

#include "ZEBButton.h"
#include "ZEBResourcePaths.h"
#include "ZEBTranslator.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QRegExpValidator>

namespace {
QString tr6(const QString& key)
{
    return ZEBTranslator::instance()->translate(ZEBTranslator::Common, key);
}
}

ZEBInputText::ZEBInputText(int type, const QString& placeholder, QWidget* parent)
    : QLineEdit(parent)
    , m_type(type)
    , m_placeholder(placeholder)
{
    setFixedHeight(48);
    // The standard context menu offers Paste, so it is switched off as well.
    setContextMenuPolicy(Qt::NoContextMenu);
    setAcceptDrops(false);

    if (type == Phone) {
        setPlaceholderText(placeholder.isEmpty() ? tr6(QStringLiteral("hnt_phone")) : placeholder);
        // Fewer than ten digits can be typed but do not count as acceptable input; an eleventh is
        // refused. The +84 prefix is a separate label and not part of text().
        setValidator(new QRegExpValidator(QRegExp(QStringLiteral("[0-9]{10}"), Qt::CaseSensitive), this));
        m_prefix = new QWidget(this);
        m_prefix->setFixedHeight(48);
        m_prefixLayout = new QHBoxLayout(m_prefix);
        m_prefixLabel = new QLabel(QStringLiteral("+84"), m_prefix);
        addWidgetClass(m_prefixLabel, QStringLiteral("prefixPhone"));
        m_prefixLayout->addWidget(m_prefixLabel);
    } else if (type == Password) {
        setPlaceholderText(placeholder.isEmpty() ? tr6(QStringLiteral("hnt_password")) : placeholder);
        // Five characters stay in the field as unfinished input, six to thirty are acceptable and
        // a thirty-first is refused.
        setValidator(new QRegExpValidator(QRegExp(QStringLiteral("^.{6,30}$"), Qt::CaseSensitive), this));
        setEchoMode(QLineEdit::Password);
        m_passwordHidden = true;
        m_showHide = new ZEBButton(tr6(QStringLiteral("btn_show")), ZEBButton::text_white, 0, this);
        // Otherwise the button would inherit the text cursor of the field.
        m_showHide->setCursor(Qt::ArrowCursor);
        connect(m_showHide, &QPushButton::clicked, this, &ZEBInputText::changeIsPassword);
    }
}

// Comparing with the first character is enough: if none differs from it, all are equal. "aab"
// gives true at index 2; an empty text or a single character gives false.
bool ZEBInputText::hasDistinctChars(const QString& text)
{
    for (int i = 1; i < text.size(); ++i) {
        if (text.at(i) != text.at(0))
            return true;
    }
    return false;
}

void ZEBInputText::changeIsPassword()
{
    emit focused();
    // The flag still holds the state before the click and is flipped at the end; the button's
    // caption names what the next click will do.
    if (m_passwordHidden) {
        setEchoMode(QLineEdit::Normal);
        if (m_showHide)
            m_showHide->setText(tr6(QStringLiteral("btn_hide")));
    } else {
        setEchoMode(QLineEdit::Password);
        if (m_showHide)
            m_showHide->setText(tr6(QStringLiteral("btn_show")));
    }
    m_passwordHidden = !m_passwordHidden;
}

// Only stores the values; showEvent() applies them, and only in the plain mode, so call this
// before the field is shown.
void ZEBInputText::setMargins(int left, int top, int right, int bottom)
{
    m_left = left;
    m_top = top;
    m_right = right;
    m_bottom = bottom;
}

void ZEBInputText::showEvent(QShowEvent* event)
{
    QLineEdit::showEvent(event);
    // The child's width is read here rather than in the constructor. A prefix 40 px wide gives a
    // left margin of 45; a 60 px button in a 400 px field moves to x = 340 and gives a right
    // margin of 65.
    if (m_type == Phone && m_prefix) {
        setTextMargins(m_prefix->width() + 5, 0, 16, 0);
    } else if (m_type == Password && m_showHide) {
        m_showHide->move(width() - m_showHide->width(), 0);
        setTextMargins(16, 0, m_showHide->width() + 5, 0);
    } else {
        setTextMargins(m_left, m_top, m_right, m_bottom);
    }
}

void ZEBInputText::focusInEvent(QFocusEvent* event)
{
    QLineEdit::focusInEvent(event);
    emit focused();
    event->accept();
}

void ZEBInputText::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // There is no return after this, so QLineEdit still gets the key. The signal comes whether
        // or not the validator accepts the text.
        emit finish();
        update();
    }
    if (event->matches(QKeySequence::Paste)) {
        event->ignore();
        return;
    }
    // Checked after finish(), because a slot may have moved the focus elsewhere; the key is then
    // dropped.
    if (hasFocus())
        QLineEdit::keyPressEvent(event);
}

// X11 pastes the primary selection on a middle click: refuse it like any other paste.
void ZEBInputText::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::MiddleButton) {
        event->accept();
        return;
    }
    QLineEdit::mousePressEvent(event);
}

void ZEBInputText::mouseReleaseEvent(QMouseEvent* event)
{
    // QLineEdit inserts the X11 selection on the release of the middle button, so the release must
    // be held back too.
    if (event->button() == Qt::MiddleButton) {
        event->accept();
        return;
    }
    QLineEdit::mouseReleaseEvent(event);
}

void ZEBInputText::dragEnterEvent(QDragEnterEvent* event)
{
    // Ignoring the drag here and the drop below backs up setAcceptDrops(false) if drops are ever
    // enabled on the field.
    event->ignore();
}

void ZEBInputText::dropEvent(QDropEvent* event)
{
    event->ignore();
}
