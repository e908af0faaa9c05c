#pragma once

#include "mat/UnitTypes.h"

#include <span>
#include <string>

// The steps by which a map zooms, one table for each system of measurement: each step is a distance with a round
// value in that system, which a scale bar of `ScaleBarPixels` then shows.
namespace map {

inline constexpr double ScaleBarPixels = 100;

/// The unit in which a step's distance is a round number.
enum class ScaleUnit_t { Metre, Kilometre, Foot, Mile, NauticalMile };

struct ZoomStep_t {
    double metres = 0; ///< What the scale bar stands for.
    double value = 0;  ///< The same distance in `unit`.
    ScaleUnit_t unit = ScaleUnit_t::Metre;

    /// Semicircles of latitude per pixel at this step.
    double GetResolution() const;
    /// The distance as the scale bar writes it: the value with the decimal sign of the user's locale, then the
    /// unit's abbreviation in the language of the program's texts, such as "0,8 mi" or "1.2 km".
    std::wstring GetLabel() const;
};

/// From the widest step to the finest; every table has `MinZoomSteps` or more.
using ZoomTable_t = std::span<const ZoomStep_t>;

inline constexpr std::size_t MinZoomSteps = 24;

/// Custom systems take the table of their units of distance.
ZoomTable_t GetZoomTable(mat::DistUnitsTypes_t distanceUnits);
/// The table of the units that the user has chosen.
ZoomTable_t GetCurrentZoomTable();

} // namespace map
