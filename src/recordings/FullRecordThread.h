#pragma once

#include <QThread>

#include <atomic>

// Paces the building of a page's rows: one addItemPos per row, delivered to the screen through its
// queued connection, so the GUI thread builds them one event at a time.
class FullRecordThread : public QThread
{
    Q_OBJECT
public:
    FullRecordThread(int count, int start, QObject* parent = nullptr);

    // Rows not emitted yet are not emitted.
    void stop() { m_stop = true; }

signals:
    void addItemPos(int pos, int size);

protected:
    void run() override;

private:
    const int m_count;
    const int m_start;
    std::atomic_bool m_stop{false};
};
