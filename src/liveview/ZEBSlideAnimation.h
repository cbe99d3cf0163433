#pragma once

#include <QObject>
#include <QPointer>
#include <QRect>

class QPropertyAnimation;
class QWidget;

// Slides a widget in from the right or out to the right by moving its geometry. Starting a slide
// stops the one still running, so an old slide-out never hides a widget just slid back in.
class ZEBSlideAnimation : public QObject
{
    Q_OBJECT
public:
    explicit ZEBSlideAnimation(QWidget* widget);

    // Shows the widget and moves it from offset px to the right of where it is now to there.
    void slideIn(int offset);
    // Moves the widget offset px to the right, then hides it.
    void slideOut(int offset);
    // Stops a running slide where it is and puts the widget back at rest; nothing when none runs.
    void stop();
    bool isRunning() const { return !m_animation.isNull(); }

signals:
    void hiddenAtEnd();

private:
    void run(const QRect& from, const QRect& to, bool hideAtEnd);

    QWidget* m_widget = nullptr;
    QPointer<QPropertyAnimation> m_animation;
    QRect m_rest;
};
