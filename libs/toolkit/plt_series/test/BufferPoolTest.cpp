#include "plt_series/BufferPool.h"
#include "plt_series/ConverterDataType.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <set>
#include <vector>

namespace plt {
namespace {

constexpr std::size_t Large = BufferPool_t::MinimumBytes;

/// Each test starts on an empty pool; what other tests left there goes back in at the end.
class BufferPool : public ::testing::Test {
protected:
    BufferPool()
    {
        while (BufferPool_t::GetPooledBytes() > 0)
            left_.push_back(BufferPool_t::Take(Large));
    }
    ~BufferPool() override
    {
        for (void* buffer : left_)
            BufferPool_t::Give(buffer);
    }

private:
    std::vector<void*> left_;
};

TEST_F(BufferPool, HandsAFreedBufferToTheNextThatFitsInIt)
{
    void* small = BufferPool_t::Take(Large);
    void* big = BufferPool_t::Take(4 * Large);
    BufferPool_t::Give(big);
    BufferPool_t::Give(small);

    // The smallest that is large enough, so that the big one stays for a big request.
    EXPECT_EQ(BufferPool_t::Take(Large), small);
    void* fresh = BufferPool_t::Take(8 * Large);
    EXPECT_NE(fresh, big);
    EXPECT_EQ(BufferPool_t::Take(3 * Large), big);
    for (void* buffer : {small, big, fresh})
        BufferPool_t::Give(buffer);
}

TEST_F(BufferPool, ReturnsWhatItHasNoRoomForToTheSystem)
{
    std::vector<void*> buffers;
    for (std::size_t held = 0; held <= BufferPool_t::MaximumBytes; held += 4 * Large)
        buffers.push_back(BufferPool_t::Take(4 * Large));
    for (void* buffer : buffers)
        BufferPool_t::Give(buffer);
    EXPECT_LE(BufferPool_t::GetPooledBytes(), BufferPool_t::MaximumBytes);
    EXPECT_GT(BufferPool_t::GetPooledBytes(), BufferPool_t::MaximumBytes - 4 * Large);
}

TEST_F(BufferPool, KeepsTheValuesOfLongSeriesOnly)
{
    const auto poolGrowsBy = [](std::size_t count) {
        const std::size_t before = BufferPool_t::GetPooledBytes();
        {
            Coordinates_t values;
            for (std::size_t i = 0; i < count; ++i)
                values.emplace_back(static_cast<double>(i));
            // A buffer from the pool holds what was written, like any other.
            EXPECT_EQ(values[count - 1].GetValue(), static_cast<double>(count - 1));
        }
        return BufferPool_t::GetPooledBytes() > before;
    };
    EXPECT_FALSE(poolGrowsBy(1000));
    EXPECT_TRUE(poolGrowsBy(10 * Large / sizeof(double)));
}

TEST_F(BufferPool, StartsNewBuffersAtDifferentPlacesInAPageAlignedForAnyValue)
{
    constexpr std::uintptr_t PageBytes = 4096;
    std::vector<void*> buffers;
    std::set<std::uintptr_t> places;
    for (int i = 0; i < 8; ++i) {
        buffers.push_back(BufferPool_t::Take(Large + static_cast<std::size_t>(i)));
        const auto address = reinterpret_cast<std::uintptr_t>(buffers.back());
        EXPECT_EQ(address % alignof(std::max_align_t), 0U);
        places.insert(address % PageBytes);
    }
    // Curves written side by side would otherwise fall on the same sets of the processor's cache.
    EXPECT_EQ(places.size(), buffers.size());
    for (void* buffer : buffers)
        BufferPool_t::Give(buffer);
}

} // namespace
} // namespace plt
