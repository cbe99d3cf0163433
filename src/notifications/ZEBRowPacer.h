#pragma once

#include <QObject>
#include <QTimer>

// Hands out row indexes 0 … count − 1, one per tick, then reports finished. It runs on a GUI-thread
// timer, so it stops with its owner: deleting a list while rows are still being built is safe.
class ZEBRowPacer : public QObject
{
    Q_OBJECT
public:
    explicit ZEBRowPacer(QObject* parent = nullptr);

    // Starts over with count ticks; the first comes on the next event-loop turn.
    void start(int count);
    void stop();
    bool isActive() const { return m_timer.isActive(); }

signals:
    void tick(int index);
    void finished();

private:
    void onTimeout();

    QTimer m_timer;
    int m_count = 0;
    int m_next = 0;
};
