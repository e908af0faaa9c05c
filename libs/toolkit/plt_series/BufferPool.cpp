#include "plt_series/BufferPool.h"

#include "glo/ThreadSafety.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <vector>

namespace plt {
namespace {

constexpr std::size_t LineBytes = 64;
/// The lines of a page of memory.
constexpr std::size_t Colours = 64;

/// What lies just ahead of the values of a buffer.
struct Header_t {
    std::byte* start; ///< Of the allocation.
    std::size_t bytes;
};

/// The values of a buffer begin a cache line or more into its allocation, each buffer on the next line of a page
/// (its colour) after the one before. Large allocations all begin at the same place in a page, and the curves of a
/// track are written side by side at the same index: had their values the same place in a page too, a dozen of them
/// would compete for the same few sets of the processor's first cache, and keep pushing each other out.
std::atomic<std::size_t> nextColour{0};

struct Pooled_t {
    std::byte* values;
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
        const glo::Lock_t lock{mutex_};
        auto best = buffers_.end();
        for (auto buffer = buffers_.begin(); buffer != buffers_.end(); ++buffer) {
            if (buffer->bytes >= bytes && (best == buffers_.end() || buffer->bytes < best->bytes))
                best = buffer;
        }
        if (best == buffers_.end())
            return nullptr;
        std::byte* values = best->values;
        pooledBytes_ -= best->bytes;
        buffers_.erase(best);
        return values;
    }

    /// False when the pool has no room for it.
    bool Give(std::byte* values, std::size_t bytes)
    {
        const glo::Lock_t lock{mutex_};
        if (pooledBytes_ + bytes > BufferPool_t::MaximumBytes || buffers_.size() == MaximumBuffers)
            return false;
        buffers_.push_back({values, bytes});
        pooledBytes_ += bytes;
        return true;
    }

    std::size_t GetPooledBytes()
    {
        const glo::Lock_t lock{mutex_};
        return pooledBytes_;
    }

private:
    glo::Mutex_t mutex_;
    std::vector<Pooled_t> buffers_ GLO_GUARDED_BY(mutex_);
    std::size_t pooledBytes_ GLO_GUARDED_BY(mutex_) = 0;
};

/// Never destroyed, as series may outlive other statics.
Pool_t& ThePool()
{
    static Pool_t* const pool = new Pool_t;
    return *pool;
}

Header_t& HeaderOf(std::byte* values)
{
    return *reinterpret_cast<Header_t*>(values - sizeof(Header_t));
}

} // namespace

void* BufferPool_t::Take(std::size_t bytes)
{
    std::byte* values = ThePool().Take(bytes);
    if (!values) {
        const std::size_t colour = nextColour.fetch_add(1, std::memory_order_relaxed) % Colours;
        const std::size_t offset = LineBytes * (1 + colour);
        auto* start = static_cast<std::byte*>(::operator new(offset + bytes, std::align_val_t{LineBytes}));
        values = start + offset;
        HeaderOf(values) = {start, bytes};
    }
    return values;
}

void BufferPool_t::Give(void* buffer) noexcept
{
    auto* values = static_cast<std::byte*>(buffer);
    const Header_t header = HeaderOf(values);
    if (!ThePool().Give(values, header.bytes))
        ::operator delete(header.start, std::align_val_t{LineBytes});
}

std::size_t BufferPool_t::GetPooledBytes()
{
    return ThePool().GetPooledBytes();
}

} // namespace plt
