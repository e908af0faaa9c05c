#pragma once

#include "geo/Polyline.h"
#include "glo/Optional.h"

#include <vector>

namespace zgb {
class Route_t;
class Track_t;
} // namespace zgb

namespace ogl {

/// What the scene shows of one route or track of the GPS data store.
struct LineDisplayData_t {
    /// The default colour number of a record made without an item: white.
    static constexpr int DefaultColorIndex = 16;

    LineDisplayData_t() = default;
    /// The track's lines at the resolution (0 for full detail), in its colour.
    LineDisplayData_t(zgb::Track_t& track, bool selected, double resolution);
    /// The route's line, with the shape stored with it as the alternative path.
    LineDisplayData_t(const zgb::Route_t& route, bool selected);

    /// Drawn highlighted, with direction markers.
    bool selected = false;
    /// A colour number of the store, 0 to 17.
    int colorIndex = DefaultColorIndex;
    std::vector<geo::Polyline_t> segments;
    /// A part of the item drawn highlighted.
    glo::Optional_t<geo::Polyline_t> section;
    /// A second line of a route.
    glo::Optional_t<geo::Polyline_t> alternativePath;
};

} // namespace ogl
