#include "plt/series/BufferPool.h"

#include <algorithm>
#include <cstdlib>
#include <mutex>
#include <vector>

namespace plt {
namespace {

/// Each buffer starts with its size, a cache line ahead of the values so that they keep the alignment of a new one.
constexpr std::size_t HeaderBytes = 64;

struct Pooled_t {
    std::byte* start;
    std::size_t bytes;
};

/// Few buffers are large enough to come here: the graphs of a day's ride leave a few dozen.
constexpr std::size_t MaximumBuffers = 256;

class Pool_t {
public:
    Pool_t() { buffers_.reserve(MaximumBuffers); }

    /// Null when no pooled buffer is large enough.
    std::byte* Take(std::size_t bytes)
    {
        const std::lock_guard lock{mutex_};
        auto best = buffers_.end();
        for (auto buffer = buffers_.begin(); buffer != buffers_.end(); ++buffer) {
            if (buffer->bytes >= bytes && (best == buffers_.end() || buffer->bytes < best->bytes))
                best = buffer;
        }
        if (best == buffers_.end())
            return nullptr;
        std::byte* start = best->start;
        pooledBytes_ -= best->bytes;
        buffers_.erase(best);
        return start;
    }

    /// False when the pool has no room for it.
    bool Give(std::byte* start, std::size_t bytes)
    {
        const std::lock_guard lock{mutex_};
        if (pooledBytes_ + bytes > BufferPool_t::MaximumBytes || buffers_.size() == MaximumBuffers)
            return false;
        buffers_.push_back({start, bytes});
        pooledBytes_ += bytes;
        return true;
    }

    std::size_t GetPooledBytes()
    {
        const std::lock_guard lock{mutex_};
        return pooledBytes_;
    }

private:
    std::mutex mutex_;
    std::vector<Pooled_t> buffers_;
    std::size_t pooledBytes_ = 0;
};

/// Never destroyed, as series may outlive other statics.
Pool_t& ThePool()
{
    static Pool_t* const pool = new Pool_t;
    return *pool;
}

std::size_t& SizeOf(std::byte* start)
{
    return *reinterpret_cast<std::size_t*>(start);
}

} // namespace

void* BufferPool_t::Take(std::size_t bytes)
{
    std::byte* start = ThePool().Take(bytes);
    if (!start) {
        start = static_cast<std::byte*>(::operator new(HeaderBytes + bytes, std::align_val_t{HeaderBytes}));
        SizeOf(start) = bytes;
    }
    return start + HeaderBytes;
}

void BufferPool_t::Give(void* buffer) noexcept
{
    std::byte* start = static_cast<std::byte*>(buffer) - HeaderBytes;
    if (!ThePool().Give(start, SizeOf(start)))
        ::operator delete(start, std::align_val_t{HeaderBytes});
}

std::size_t BufferPool_t::GetPooledBytes()
{
    return ThePool().GetPooledBytes();
}

} // namespace plt
