#pragma once

#include <cstddef>
#include <new>
#include <type_traits>

namespace plt {

/// Keeps the large buffers of series that were freed for the next series to take, so that their pages stay mapped.
///
/// The series of a long track fill megabytes, and the allocator hands buffers that large back to the system when they
/// are freed: the graphs of the next activity would then take every page afresh from the kernel, one fault at a time,
/// and that costs more than filling them. Buffers below `MinimumBytes` are left to the allocator, which keeps them
/// itself; at most `MaximumBytes` lie in the pool. Any thread may call.
class BufferPool_t {
public:
    static constexpr std::size_t MinimumBytes = std::size_t{256} << 10;
    static constexpr std::size_t MaximumBytes = std::size_t{32} << 20;

    /// At least `bytes`, which is at least MinimumBytes; the smallest pooled buffer that is large enough, or a new one.
    /// Throws std::bad_alloc.
    static void* Take(std::size_t bytes);
    /// A buffer that Take gave. It goes into the pool, or back to the system when the pool is full.
    static void Give(void* buffer) noexcept;
    /// The bytes that lie in the pool now.
    static std::size_t GetPooledBytes();
};

/// Takes large buffers from BufferPool_t and smaller ones from the allocator.
template <class T>
struct PoolAllocator_t {
    using value_type = T;

    PoolAllocator_t() = default;
    template <class U>
    PoolAllocator_t(const PoolAllocator_t<U>&) noexcept
    {
    }

    T* allocate(std::size_t count)
    {
        if (count > MaximumCount)
            throw std::bad_array_new_length{};
        if (count * sizeof(T) < BufferPool_t::MinimumBytes)
            return static_cast<T*>(::operator new(count * sizeof(T)));
        return static_cast<T*>(BufferPool_t::Take(count * sizeof(T)));
    }

    void deallocate(T* values, std::size_t count) noexcept
    {
        if (count * sizeof(T) < BufferPool_t::MinimumBytes)
            ::operator delete(values);
        else
            BufferPool_t::Give(values);
    }

    /// A value made without one is left as it is, for its owner to write: a long series that is written as it is
    /// made is then written once rather than twice.
    template <class U>
    void construct(U* at) noexcept(std::is_nothrow_default_constructible_v<U>)
    {
        ::new (static_cast<void*>(at)) U;
    }

    template <class U>
    bool operator==(const PoolAllocator_t<U>&) const noexcept
    {
        return true;
    }

private:
    static constexpr std::size_t MaximumCount = static_cast<std::size_t>(-1) / 2 / sizeof(T);
};

} // namespace plt
