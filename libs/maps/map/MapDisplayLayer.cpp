#include "map/MapDisplayLayer.h"

#include "glo/fil/FileError.h"
#include "glo/win/DebugServer.h"
#include "map/DisplayFeatureSettings.h"
#include "map/DisplaySettings.h"
#include "map/MapCache.h"
#include "mpl/Errors.h"
#include "tdb/Product.h"
#include "tdb/ProductSelection.h"

namespace map {
namespace {

/// Runs the collector; when the medium has gone or the engine fails, nothing is known of the spot, and the queue
/// is emptied of everything, also of what others found before.
template <typename Collect_t>
void CollectOrNothing(NearestResultQueue_t& results, Collect_t collect)
{
    try {
        collect();
    } catch (const fil::MediaUnavailable_t& error) {
        win::DebugServer_t::Instance() << "map::MapDisplayLayer_t: medium gone: " << error.GetMessage() << "\n";
        ClearResults(results);
    } catch (const mpl::MdbException_t& error) {
        win::DebugServer_t::Instance() << "map::MapDisplayLayer_t: map not read: " << error.GetMessage() << "\n";
        ClearResults(results);
    }
}

} // namespace

MapDisplayLayer_t::MapDisplayLayer_t(MapCache_t& cache, tdb::ProductSelection_t& selection,
                                     const ProjectorIntf_t& projector)
    : cache_(cache), selection_(selection), projector_(projector)
{
}

glo::Optional_t<NearestSearch_t> MapDisplayLayer_t::MakeSearch(const geo::Position_t& centre, std::uint32_t radius)
{
    // Without a product, or with the null product, there are no maps to list: the search would find nothing, and
    // the product's settings that choose the maps are not there to ask.
    if (!selection_.HasProduct() || selection_.GetProduct().GetProductId() == 0)
        return {};
    const auto box = geo::Box_t::FromCenter(centre, radius, radius);
    return NearestSearch_t{centre, radius, GatherNearestMaps(cache_, box, selection_.GetProduct()),
                           ComputeResolutionBits(projector_)};
}

void MapDisplayLayer_t::FindNearest(const geo::Position_t& position, NearestResultQueue_t& results)
{
    CollectOrNothing(results, [&] {
        const auto radius = static_cast<std::uint32_t>(projector_.PixelsToMapDistance(SearchPixels));
        auto search = MakeSearch(position, radius);
        if (!search)
            return;
        const auto& features = GetDisplayFeatureSettings();
        mpl::Criteria_t points = features.GetPointExclusions();
        points.Merge(MakeViewCriteria(projector_));
        CollectNearest(*search, position, results, features.GetAreaExclusions(), features.GetLineExclusions(), points);
    });
}

void MapDisplayLayer_t::FindInCircle(const SearchCircle_t& circle, NearestResultQueue_t& results)
{
    CollectOrNothing(results, [&] {
        auto search = MakeSearch(circle.centre, static_cast<std::uint32_t>(circle.radius));
        if (!search)
            return;
        const auto& features = GetDisplayFeatureSettings();
        mpl::Criteria_t points = features.GetPointExclusions();
        points.Merge(MakeViewCriteria(projector_));
        CollectInRadius(*search, circle.centre, results, features.GetAreaExclusions(), features.GetLineExclusions(),
                        points);
    });
}

} // namespace map
