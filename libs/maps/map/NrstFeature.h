#pragma once

#include "geo/Box.h"
#include "geo/Position.h"
#include "glo/Optional.h"
#include "mpl_access/Map.h"

#include <cstdint>
#include <string>
#include <vector>

namespace gdi {
class DynamicImageList_t;
}

namespace map {

/// What a feature found at a spot of the map is, for the window that shows it.
enum class FeatureKind_t : std::uint8_t {
    Point = 3,
    Intersection = 4,
    /// A line with a street address.
    Address = 5,
    Line = 6,
    Area = 7,
    None = 8
};

/// A feature that the map window picked, found or shows in a popup: its name, where it lies, its symbol and, for an
/// area, its outline. A plain value; the symbol list is not owned and lives as long as the program.
struct NrstFeature_t {
    FeatureKind_t kind = FeatureKind_t::None;
    std::wstring name;
    /// Shown right after the name, with nothing between.
    std::wstring secondText;
    /// Where the feature lies, when it is one spot.
    glo::Optional_t<geo::Position_t> mapPoint;
    const gdi::DynamicImageList_t* imageList = nullptr;
    int imageIndex = -1;
    std::uint16_t type = 0;
    std::uint8_t subtype = 0;
    /// The outline of an area, one list of positions for each piece.
    glo::Optional_t<std::vector<std::vector<geo::Position_t>>> shape;
    /// The stretch of an address's street.
    glo::Optional_t<geo::Box_t> extent;

    // Where the properties of the feature are read: its map, and its record there.
    glo::Optional_t<mpl::Map_t> map;
    glo::Optional_t<mpl::Point_t> point;
    glo::Optional_t<mpl::Feature_t> record;
    glo::Optional_t<MDB_address_side_type> houseNumbers;

    bool IsEmpty() const { return kind == FeatureKind_t::None; }
};

} // namespace map
