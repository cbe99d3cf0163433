#pragma once

#include <QImage>
#include <QSize>

#include <memory>
#include <mutex>
#include <vector>

// RGB32 frame buffers recycled between a decode thread, which fills them, and whoever drops the last
// image of a buffer (usually the GUI thread after painting). Saves a large allocation, its page faults
// and the kernel's zeroing for every frame.
class FramePool : public std::enable_shared_from_this<FramePool>
{
public:
    explicit FramePool(int keep = 12) : m_keep(keep) {}
    ~FramePool();

    // An image whose buffer returns here when its last copy is gone. Any thread.
    QImage image(const QSize& size);

    int idleBuffers() const;

private:
    struct Holder
    {
        std::shared_ptr<FramePool> pool;
        void* buffer;
        size_t bytes;
    };
    static void release(void* info);
    void giveBack(void* buffer, size_t bytes);

    const int m_keep;
    mutable std::mutex m_lock;
    size_t m_bytes = 0;
    std::vector<void*> m_idle;
};
