#pragma once

#include <QThread>

#include <atomic>

// A paced ticker: emits valueCreated(i) for i = 0..count-1, 10 ms apart, so a list can grow a few
// rows at a time without holding the GUI thread. Receivers take the ticks queued on their own
// thread. Its owner stops and waits for it before it goes (the destructor does both).
class MomentsThread : public QThread
{
    Q_OBJECT
public:
    explicit MomentsThread(int count, QObject* parent = nullptr);
    ~MomentsThread() override;

    int count() const { return m_count; }
    // Ends the run before its next tick.
    void requestStop() { m_stop = true; }
    // The pause between ticks; tests shorten it.
    static void setTickMs(int ms);

signals:
    void valueCreated(int index);

protected:
    void run() override;

private:
    const int m_count;
    std::atomic_bool m_stop{false};
};
