#pragma once

#include <QtGlobal>

#include <atomic>

// Bytes that several transfers may hold at once, together: each takes what it reads and gives it back
// when it hands the body on or ends. Thread-safe.
class ZEBByteBudget
{
public:
    explicit ZEBByteBudget(qint64 limit);

    void setLimit(qint64 limit);
    qint64 limit() const { return m_limit; }
    qint64 held() const { return m_held; }
    // Takes bytes; false, taking nothing, when they would pass the limit.
    bool take(qint64 bytes);
    void give(qint64 bytes);

private:
    std::atomic<qint64> m_limit;
    std::atomic<qint64> m_held{0};
};
