/*
 * Lends aligned pixel buffers as QImages and takes them back through Qt's cleanup callback,
 * keeping those of the latest size in an idle list under the lock.
 */
#include "FramePool.h"

#include <cstdlib>

namespace {
constexpr size_t kAlign = 64;
}

FramePool::~FramePool()
{
    for (void* b : m_idle)
        std::free(b);
}

QImage FramePool::image(const QSize& size)
{
    if (size.isEmpty())
        return QImage();
    const int bytesPerLine = size.width() * 4;
    // aligned_alloc wants a multiple of the alignment: 10 x 3 pixels need 120 bytes and get 128.
    const size_t bytes = (size_t(bytesPerLine) * size_t(size.height()) + kAlign - 1) / kAlign * kAlign;
    void* buffer = nullptr;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        if (bytes != m_bytes) {
            // The window was resized: buffers of the old size are of no use any more.
            for (void* b : m_idle)
                std::free(b);
            m_idle.clear();
            m_bytes = bytes;
        }
        if (!m_idle.empty()) {
            buffer = m_idle.back();
            m_idle.pop_back();
        }
    }
    if (!buffer)
        buffer = std::aligned_alloc(kAlign, bytes);
    if (!buffer)
        return QImage();
    // The holder's shared_ptr keeps the pool alive while images are out, so the pool itself must
    // be owned by a shared_ptr.
    auto* holder = new Holder{shared_from_this(), buffer, bytes};
    return QImage(static_cast<uchar*>(buffer), size.width(), size.height(), bytesPerLine, QImage::Format_RGB32,
                  &FramePool::release, holder);
}

int FramePool::idleBuffers() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return int(m_idle.size());
}

void FramePool::release(void* info)
{
    auto* holder = static_cast<Holder*>(info);
    // Comes before the delete, which may drop the last reference to the pool.
    holder->pool->giveBack(holder->buffer, holder->bytes);
    delete holder;
}

void FramePool::giveBack(void* buffer, size_t bytes)
{
    {
        std::lock_guard<std::mutex> guard(m_lock);
        // A buffer lent before a resize comes back with the old size and is freed.
        if (bytes == m_bytes && int(m_idle.size()) < m_keep) {
            m_idle.push_back(buffer);
            return;
        }
    }
    std::free(buffer);
}
