/*
 * Accepts one typed digit and tells its owner when to move on or back. The field is unlocked just
 * around the insertion in keyPressEvent(), and the owner reacts to next and pre by moving the
 * focus.
 */
#include "ZEBOtpInput.h"

#include <QFile>
#include <QKeyEvent>
#include <QRegExpValidator>

ZEBOtpInput::ZEBOtpInput(QWidget* parent)
    : QLineEdit(parent)
{
    setFixedSize(56, 56);
    setValidator(new QRegExpValidator(QRegExp(QStringLiteral("\\d{1}")), this));
    setReadOnly(true);
    // setReadOnly(true) switches to the arrow cursor, so the text cursor is set again after it,
    // here and in keyPressEvent().
    setCursor(Qt::IBeamCursor);
    setAlignment(Qt::AlignCenter);
    setContextMenuPolicy(Qt::NoContextMenu);
    setAcceptDrops(false);
    // Filtering its own events lets the box swallow Delete before its key handler sees it.
    installEventFilter(this);
    QFile qss(QStringLiteral(":/Resources/Qss/Component/component.qss"));
    if (qss.open(QIODevice::ReadOnly))
        setStyleSheet(QString::fromLatin1(qss.readAll()));
}

bool ZEBOtpInput::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete)
        return true;
    return QLineEdit::eventFilter(watched, event);
}

void ZEBOtpInput::keyPressEvent(QKeyEvent* event)
{
    const int key = event->key();
    if (key >= Qt::Key_0 && key <= Qt::Key_9) {
        // A filled box ignores further digits and does not emit next; it has to be cleared first.
        if (!text().isEmpty())
            return;
        // Emitted while the box is still empty. The digit below still lands here although the
        // focus has moved, because the base handler is called directly.
        emit next();
        setReadOnly(false);
        QLineEdit::keyPressEvent(event);
        setReadOnly(true);
        setCursor(Qt::IBeamCursor);
    } else if (key == Qt::Key_Backspace) {
        // The first Backspace empties this box; another one, now on an empty box, asks to go back.
        if (!text().isEmpty())
            clear();
        else
            emit pre();
    }
}

// Left empty so that a double click does not select the digit.
void ZEBOtpInput::mouseDoubleClickEvent(QMouseEvent*)
{
}

void ZEBOtpInput::focusInEvent(QFocusEvent* event)
{
    QLineEdit::focusInEvent(event);
    emit focused();
    event->accept();
}
