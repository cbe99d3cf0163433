#include "ZEBWindowPlace.h"

#include <QMoveEvent>
#include <QWidget>

namespace {
constexpr int kMaxAskedAgain = 3;
} // namespace

void ZEBWindowPlace::moveTo(QWidget* window, const QPoint& at)
{
    if (!m_asking || at != m_asked) {
        m_asked = at;
        m_askedAgain = 0;
        m_asking = true;
    }
    if (window->pos() != at)
        window->move(at);
}

void ZEBWindowPlace::moved(QWidget* window, const QMoveEvent* event)
{
    // Only the window system's moves are answers; our own move() reports itself at once.
    if (!m_asking || !event->spontaneous() || window->pos() == m_asked || m_askedAgain >= kMaxAskedAgain)
        return;
    ++m_askedAgain;
    window->move(m_asked);
}
