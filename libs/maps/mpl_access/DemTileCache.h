#pragma once

#include "glo/NonCopyable.h"
#include "mdb/Dem.h"

#include <cstdint>

namespace mpl {

/// The engine's cache of decoded elevation tiles, of a capacity in tiles. One thread at a time.
class DemTileCache_t : glo::NonCopyable_t {
public:
    /// Throws `MdbException_t` with the engine's status when the cache cannot be made.
    explicit DemTileCache_t(std::uint32_t capacity);
    ~DemTileCache_t();

    /// Frees what the cache holds and makes it anew with the capacity. Throws as the constructor.
    void Initialize(std::uint32_t capacity);

    std::uint32_t GetCapacity() const { return cache_.capacity; }
    MDB_dem_tile_cache_type* Get() { return &cache_; }

private:
    MDB_dem_tile_cache_type cache_;
};

} // namespace mpl
