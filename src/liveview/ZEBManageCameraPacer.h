#pragma once

#include <QObject>
#include <QTimer>

// Hands out card numbers 0 .. count-1, one per tick, so a long camera list is built without
// freezing the page. A timer on the GUI thread, not a thread: deleting the page (and so the pacer)
// in the middle is always safe, and nothing is left running.
class ZEBManageCameraPacer : public QObject
{
    Q_OBJECT
public:
    explicit ZEBManageCameraPacer(QObject* parent = nullptr);

    void setCount(int count) { m_count = count; }
    int count() const { return m_count; }
    // The first number comes at the next pass of the event loop, each next one a pace later.
    void start();
    void stop();
    bool isRunning() const { return m_timer.isActive(); }

signals:
    void valueCreated(int index);
    // A pace after the last number.
    void finished();

private:
    void tick();

    QTimer m_timer;
    int m_count = 0;
    int m_next = 0;
};
