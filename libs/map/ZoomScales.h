#pragma once

#include "mat/UnitTypes.h"

#include <span>
#include <string_view>

// The steps by which a map zooms, one table for each system of measurement: each step is a distance with a round
// value in that system, which a scale bar of `ScaleBarPixels` then shows.
namespace map {

inline constexpr double ScaleBarPixels = 100;

struct ZoomStep_t {
    double metres = 0;       ///< What the scale bar stands for.
    std::wstring_view label; ///< The same as the bar writes it.

    /// Semicircles of latitude per pixel at this step.
    double GetResolution() const;
};

/// From the widest step to the finest; every table has `MinZoomSteps` or more.
using ZoomTable_t = std::span<const ZoomStep_t>;

inline constexpr std::size_t MinZoomSteps = 24;

/// Custom systems take the table of their units of distance.
ZoomTable_t GetZoomTable(mat::DistUnitsTypes_t distanceUnits);
/// The table of the units that the user has chosen.
ZoomTable_t GetCurrentZoomTable();

} // namespace map
