/*
 * Ties the engine's cache of elevation tiles to the lifetime of one object, and turns a refused
 * initialisation into an exception.
 */
#include "mpl_access/DemTileCache.h"

#include "mpl/Errors.h"

namespace mpl {

DemTileCache_t::DemTileCache_t(std::uint32_t capacity)
{
    Initialize(capacity);
}

DemTileCache_t::~DemTileCache_t()
{
    MDB_dem_tile_cache_free(&cache_);
}

void DemTileCache_t::Initialize(std::uint32_t capacity)
{
    MDB_dem_tile_cache_free(&cache_);
    if (const auto status = MDB_dem_tile_cache_init(&cache_, capacity))
        throw MdbException_t(status);
}

} // namespace mpl
