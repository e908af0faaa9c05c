#include "mpl_access/MapCache.h"

#include "mdb/testing/Tile.h"
#include "mpl/MapsDatabase.h"
#include "mpl_access/Map.h"
#include "mpl_access/MapsDatabase.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace mpl {
namespace {

/// A database that runs a function when the last map opened from it has closed.
class ClosingDatabase_t : public MemoryMapsDatabase_t {
public:
    explicit ClosingDatabase_t(std::function<void()> closed) : MemoryMapsDatabase_t(false), closed_(std::move(closed))
    {
    }
    ~ClosingDatabase_t() override { closed_(); }

private:
    std::function<void()> closed_;
};

Map_t OpenTile(std::uint32_t productId, std::function<void()> closed)
{
    auto database = std::make_shared<ClosingDatabase_t>(std::move(closed));
    for (const auto& [file, bytes] : mapfixture::WriteTile(mapfixture::Tile_t{}).files)
        database->Add(file, bytes);
    return Map_t(productId, MapsDatabase_t(database), "12345678");
}

// A map that closes may reach the cache again (its engine's callbacks, a reader on its thread), so the maps that
// leave the cache close once its lock is let go, however they leave it.
TEST(MapCacheTest, MapsThatLeaveTheCacheCloseOutsideItsLock)
{
    MapCache_t& cache = MapCache_t::Instance();
    cache.Clear();
    std::vector<std::size_t> sizesWhenClosed;
    const auto keep = [&](std::uint32_t productId, std::uint32_t mapId) {
        cache.Get(productId, mapId,
                  [&] { return OpenTile(productId, [&] { sizesWhenClosed.push_back(cache.GetSize()); }); });
    };

    keep(1, 1);
    keep(2, 2);
    cache.RemoveProduct(1);
    cache.Clear();
    for (std::uint32_t mapId = 0; mapId <= MapCache_t::Capacity; ++mapId)
        keep(3, mapId);
    const std::vector<std::size_t> dropped{1, 0, MapCache_t::Capacity};
    EXPECT_EQ(sizesWhenClosed, dropped) << "a product's maps, all maps, and the least recently asked of too many";

    cache.Clear();
    EXPECT_EQ(sizesWhenClosed.size(), dropped.size() + MapCache_t::Capacity);
}

} // namespace
} // namespace mpl
