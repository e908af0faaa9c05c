#pragma once

#include "geo/Box.h"
#include "mpl_access/Dem3d.h"

#include <cstdint>
#include <map>
#include <utility>
#include <vector>

namespace mpl {
class Map_t;
class MapCachingIntf_t;
class MapReference_t;
} // namespace mpl

namespace ogl {

/// The elevations of a tile: `width` x `height` values in metres, rows from the north; empty when there are none.
struct ElevationGrid_t {
    std::vector<std::int32_t> values;
    int width = 0;
    int height = 0;
};

/// Fills a tile's elevation grid from the elevation models of the maps open for it: those of products with
/// elevation data in ascending map id, then the tile's own map. Lives for one tile rendering, on its thread.
class MapManager3d_t {
public:
    /// Collects the maps with elevation data of the caching. Both must outlive the manager.
    MapManager3d_t(mpl::MapCachingIntf_t& cache, mpl::Map_t& primary);

    /// Empties the grid and fills it for the tile's box at the resolution (map units per pixel), `samples` giving
    /// its columns and rows. Errors of the map engine leave the grid as they found it; the primary map must be
    /// open, and the engine must give one cell (assertions otherwise).
    void BuildElevationGrid(std::pair<int, int> samples, double resolution, double unitScale, const geo::Box_t& box,
                            ElevationGrid_t& grid);

    /// The callback of the engine's elevation work, with the manager as its context: for id 0 the first map with
    /// elevation data whose box overlaps the area, else the next one after that id; the primary map last. 0 with
    /// `map` set, 1 for an id never handed out, 3 when no map is left.
    static int FindElevationMap(std::uint32_t mapId, const geo::Box_t& area, mpl::Map_t*& map, void* manager);

    const std::map<std::uint32_t, mpl::MapReference_t*>& GetElevationMaps() const { return elevationMaps_; }

private:
    mpl::Map_t& primary_;
    std::map<std::uint32_t, mpl::MapReference_t*> elevationMaps_;
};

} // namespace ogl
