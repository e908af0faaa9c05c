#pragma once

#include "geo/Position.h"
#include "map/Nearest.h"
#include "map/Projector.h"

#include <cstdint>

namespace tdb {
class ProductSelection_t;
}

// What the installed maps of a display hold at a spot. User-interface thread only.
namespace map {

class MapCache_t;

/// The searches that a display answers for what lies at a spot of the map. Results are appended to the caller's
/// queue, which owns them.
class NearestSearchIntf_t {
public:
    virtual ~NearestSearchIntf_t() = default;
    /// What lies at the position, within a few pixels of it.
    virtual void FindNearest(const geo::Position_t& position, NearestResultQueue_t& results) = 0;
    /// What lies inside the circle: the points and the areas.
    virtual void FindInCircle(const SearchCircle_t& circle, NearestResultQueue_t& results) = 0;
};

/// The searches of the selected product's maps: the detail maps that the map cache has covering the spot, then the
/// base map as the product wants it, at the level of detail that the display shows. Each search leaves out what the
/// user switched off among the display features, and points that the view's level of detail does not show. A
/// missing medium or a map that the engine cannot read empties the caller's queue, what others put there before
/// included: what lies at the spot is then not known.
class MapDisplayLayer_t : public NearestSearchIntf_t {
public:
    /// How far from the position, in pixels, `FindNearest` looks.
    static constexpr double SearchPixels = 14;

    /// Nothing is owned.
    MapDisplayLayer_t(MapCache_t& cache, tdb::ProductSelection_t& selection, const ProjectorIntf_t& projector);

    void FindNearest(const geo::Position_t& position, NearestResultQueue_t& results) override;
    void FindInCircle(const SearchCircle_t& circle, NearestResultQueue_t& results) override;

private:
    /// The search of the circle over the maps that cover it; none without an installed product.
    glo::Optional_t<NearestSearch_t> MakeSearch(const geo::Position_t& centre, std::uint32_t radius);

    MapCache_t& cache_;
    tdb::ProductSelection_t& selection_;
    const ProjectorIntf_t& projector_;
};

} // namespace map
