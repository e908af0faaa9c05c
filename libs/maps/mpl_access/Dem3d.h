#pragma once

#include "geo/Box.h"
#include "glo/NonCopyable.h"
#include "mdb/Dem3d.h"

#include <cstdint>
#include <map>
#include <utility>
#include <vector>

namespace mpl {

class Map_t;

/// What the vertex callback of a mesh built in floats needs: the divisor of its output units and the factor by
/// which heights are raised.
struct Dem3dConfig_t {
    std::int32_t divisor = 1;
    float exaggeration = 0;
};

/// The engine's vertex callback for a mesh in floats, called on each cell's vertices (three floats, the height
/// last) once they are converted; `config` is a `Dem3dConfig_t`. A height of no data becomes 0, and any other
/// height h becomes h + h x the exaggeration. A null pointer fails an assertion.
void AdjustDem3dVertices(void* vertices, std::uint32_t count, void* config);

/// Hands out the maps whose elevation covers an area: for `mapId` 0 the first, else the one after the map of that
/// id. 0 with `map` set, 1 when the id was never handed out, 3 when no map is left.
using ElevationMapCallback_t = int (*)(std::uint32_t mapId, const geo::Box_t& area, Map_t*& map, void* context);

/// The engine's three-dimensional elevation work over the box of a tile: one cell of samples, as many a side as the
/// tile's grid and its resolution allow, taken from the maps that the callback offers in turn. Owns the engine's
/// work area and its two tile caches, and the decoding buffers of the maps' elevation levels. One thread.
class Dem3d_t : glo::NonCopyable_t {
public:
    /// `samples`: the columns and rows of the grid to fill; `resolution`: map units per pixel of the tile, which
    /// bounds the samples to one a pixel; `unitScale` is the view's scene scale (2^-24 for tiles), carried for the
    /// caller: the grid holds whole metres whatever it is.
    Dem3d_t(std::pair<int, int> samples, double resolution, double unitScale, const geo::Box_t& box,
            ElevationMapCallback_t callback, void* context);
    ~Dem3d_t();

    /// Samples the elevations. Throws `MdbException_t` with the engine's status.
    void Compute();
    /// Copies the engine's result cells into `results` and gives their count. Throws `MdbException_t`.
    std::uint32_t GetResults(std::vector<MDB_dem3d_cell_type>& results);
    /// Fills a grid of `width` x `height` elevations in metres, rows from the north, from a result cell; places
    /// beyond the engine's samples are 0. Throws `MdbException_t`.
    void FillGrid(const MDB_dem3d_cell_type& result, std::vector<std::int32_t>& grid, int width, int height);

    int GetSamplesPerSide() const { return side_; }
    double GetUnitScale() const { return unitScale_; }

private:
    static MDB_status_type OfferMap(std::uint32_t previousMap, const MDB_dem3d_cell_type* cell,
                                    MDB_work_area_tag_type** workArea, void* data);
    MDB_status_type Offer(std::uint32_t previousMap, const geo::Box_t& area, MDB_work_area_tag_type** workArea);
    /// Makes the level of the map's elevation that fits the resolution current; false when it has none.
    bool PrepareElevation(Map_t& map);

    double resolution_;
    double unitScale_;
    geo::Box_t box_;
    ElevationMapCallback_t callback_;
    void* context_;
    int side_ = 0;
    MDB_dem_tile_cache_type cache_;
    MDB_dem_tile_cache_type secondCache_;
    std::vector<std::uint64_t> block_; ///< the area, 8-byte aligned
    std::map<std::uint32_t, std::vector<std::uint8_t>> levelBuffers_;
};

} // namespace mpl
