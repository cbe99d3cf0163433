#pragma once

#include <QPoint>

class QMoveEvent;
class QWidget;

// Keeps a window of ours where the program last asked for it. Qt skips a move to the place it last
// heard of from the window manager, also when that was the late answer to an older request while a
// newer one is still on its way; the newer request's answer then leaves the window where the program
// no longer wants it. An answer of the window manager elsewhere than asked therefore asks again, a few
// times at most for one place: a window manager that keeps the window elsewhere has the last word.
class ZEBWindowPlace
{
public:
    void moveTo(QWidget* window, const QPoint& at);
    // From the window's moveEvent.
    void moved(QWidget* window, const QMoveEvent* event);
    // The window is no longer placed by the program.
    void forget() { m_asking = false; }

private:
    QPoint m_asked;
    bool m_asking = false;
    int m_askedAgain = 0;
};
