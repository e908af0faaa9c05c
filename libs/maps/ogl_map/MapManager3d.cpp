#include "ogl_map/MapManager3d.h"

#include "glo/Assert.h"
#include "mpl/Errors.h"
#include "mpl_access/Map.h"
#include "mpl_access/MapCaching.h"

namespace ogl {
namespace {

constexpr int Found = 0;
constexpr int UnknownId = 1;
constexpr int NoneLeft = 3;

} // namespace

MapManager3d_t::MapManager3d_t(mpl::MapCachingIntf_t& cache, mpl::Map_t& primary) : primary_(primary)
{
    // A map is taken when it holds elevation data itself, not when its product says it has some: the descriptions
    // of installed products carry no such mark here (tdb::Product_t::HasElevationData is always false), and going by
    // it no map but the tile's own would ever be offered to the engine.
    for (const auto& reference : cache) {
        if (reference->HasDemData())
            elevationMaps_.emplace(reference->GetMapId(), reference.get()); // the first for an id stays
    }
}

void MapManager3d_t::BuildElevationGrid(std::pair<int, int> samples, double resolution, double unitScale,
                                        const geo::Box_t& box, ElevationGrid_t& grid)
{
    grid = {};
    glo::Assert(primary_.IsOpen());
    primary_.SelectLevelByBits(primary_.GetCurrentLevelBits());
    mpl::Dem3d_t elevation(samples, resolution, unitScale, box, &MapManager3d_t::FindElevationMap, this);
    try {
        elevation.Compute();
        std::vector<MDB_dem3d_cell_type> results;
        elevation.GetResults(results);
        glo::Assert(results.size() == 1);
        elevation.FillGrid(results.front(), grid.values, samples.first, samples.second);
        grid.width = samples.first;
        grid.height = samples.second;
    } catch (const mpl::MdbException_t&) {
        // A map that cannot give its elevations leaves the tile without them; the tile is drawn all the same.
    }
}

int MapManager3d_t::FindElevationMap(std::uint32_t mapId, const geo::Box_t& area, mpl::Map_t*& map, void* context)
{
    glo::Assert(context != nullptr);
    map = nullptr;
    auto& self = *static_cast<MapManager3d_t*>(context);
    const std::uint32_t primaryId = self.primary_.GetMapId();
    auto next = self.elevationMaps_.begin();
    if (mapId != 0) {
        if (mapId == primaryId)
            return NoneLeft;
        const auto given = self.elevationMaps_.find(mapId);
        if (given == self.elevationMaps_.end())
            return UnknownId;
        next = std::next(given);
    }
    for (; next != self.elevationMaps_.end(); ++next) {
        mpl::MapReference_t& reference = *next->second;
        mpl::Map_t& candidate = reference.GetMap();
        if (candidate.GetBounds().Intersects(area)) {
            reference.ApplyLevel();
            map = &candidate;
            return Found;
        }
    }
    if (self.primary_.GetBounds().Intersects(area)) {
        map = &self.primary_;
        return Found;
    }
    return NoneLeft;
}

} // namespace ogl
