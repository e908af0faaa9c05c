/*
 * Holds the zoom steps for metric, statute and nautical units as constant tables, from the widest
 * to the finest, and picks one by the unit of distance. A step stores the metres that the scale
 * bar spans, and its resolution is worked out from them on request. The tables differ in length,
 * so a step's index means something only together with its table.
 */
#include "map/ZoomScales.h"

#include "geo/Semicircles.h"
#include "mat/Units.h"

#include <array>

namespace map {
namespace {

// The length on the ground of one semicircle of latitude, by which `GetResolution` turns metres
// into semicircles.
constexpr double MetresPerSemicircle = geo::EarthCircumference / geo::SemicirclesPerCircle;
constexpr double Foot = 0.3048;
constexpr double Mile = 1609.344;
constexpr double NauticalMile = 1852;

constexpr std::array MetricSteps{
    ZoomStep_t{5000e3, L"5000 km"}, ZoomStep_t{3000e3, L"3000 km"}, ZoomStep_t{2000e3, L"2000 km"},
    ZoomStep_t{1200e3, L"1200 km"}, ZoomStep_t{800e3, L"800 km"},   ZoomStep_t{500e3, L"500 km"},
    ZoomStep_t{300e3, L"300 km"},   ZoomStep_t{200e3, L"200 km"},   ZoomStep_t{120e3, L"120 km"},
    ZoomStep_t{80e3, L"80 km"},     ZoomStep_t{50e3, L"50 km"},     ZoomStep_t{30e3, L"30 km"},
    ZoomStep_t{20e3, L"20 km"},     ZoomStep_t{12e3, L"12 km"},     ZoomStep_t{8e3, L"8 km"},
    ZoomStep_t{5e3, L"5 km"},       ZoomStep_t{3e3, L"3 km"},       ZoomStep_t{2e3, L"2 km"},
    ZoomStep_t{1.2e3, L"1.2 km"},   ZoomStep_t{800, L"800 m"},      ZoomStep_t{500, L"500 m"},
    ZoomStep_t{300, L"300 m"},      ZoomStep_t{200, L"200 m"},      ZoomStep_t{120, L"120 m"},
    ZoomStep_t{80, L"80 m"},        ZoomStep_t{50, L"50 m"},        ZoomStep_t{30, L"30 m"},
    ZoomStep_t{20, L"20 m"},
};

// Below 0.2 miles, about 322 m, the labels change to feet, starting at 500 ft or 152.4 m. `metres`
// has to go on falling across that change.
constexpr std::array StatuteSteps{
    ZoomStep_t{3000 * Mile, L"3000 mi"}, ZoomStep_t{2000 * Mile, L"2000 mi"}, ZoomStep_t{1200 * Mile, L"1200 mi"},
    ZoomStep_t{800 * Mile, L"800 mi"},   ZoomStep_t{500 * Mile, L"500 mi"},   ZoomStep_t{300 * Mile, L"300 mi"},
    ZoomStep_t{200 * Mile, L"200 mi"},   ZoomStep_t{120 * Mile, L"120 mi"},   ZoomStep_t{80 * Mile, L"80 mi"},
    ZoomStep_t{50 * Mile, L"50 mi"},     ZoomStep_t{30 * Mile, L"30 mi"},     ZoomStep_t{20 * Mile, L"20 mi"},
    ZoomStep_t{12 * Mile, L"12 mi"},     ZoomStep_t{8 * Mile, L"8 mi"},       ZoomStep_t{5 * Mile, L"5 mi"},
    ZoomStep_t{3 * Mile, L"3 mi"},       ZoomStep_t{2 * Mile, L"2 mi"},       ZoomStep_t{1.2 * Mile, L"1.2 mi"},
    ZoomStep_t{0.8 * Mile, L"0.8 mi"},   ZoomStep_t{0.5 * Mile, L"0.5 mi"},   ZoomStep_t{0.3 * Mile, L"0.3 mi"},
    ZoomStep_t{0.2 * Mile, L"0.2 mi"},   ZoomStep_t{500 * Foot, L"500 ft"},   ZoomStep_t{300 * Foot, L"300 ft"},
    ZoomStep_t{200 * Foot, L"200 ft"},   ZoomStep_t{120 * Foot, L"120 ft"},   ZoomStep_t{80 * Foot, L"80 ft"},
};

constexpr std::array NauticalSteps{
    ZoomStep_t{3000 * NauticalMile, L"3000 nm"}, ZoomStep_t{2000 * NauticalMile, L"2000 nm"},
    ZoomStep_t{1200 * NauticalMile, L"1200 nm"}, ZoomStep_t{800 * NauticalMile, L"800 nm"},
    ZoomStep_t{500 * NauticalMile, L"500 nm"},   ZoomStep_t{300 * NauticalMile, L"300 nm"},
    ZoomStep_t{200 * NauticalMile, L"200 nm"},   ZoomStep_t{120 * NauticalMile, L"120 nm"},
    ZoomStep_t{80 * NauticalMile, L"80 nm"},     ZoomStep_t{50 * NauticalMile, L"50 nm"},
    ZoomStep_t{30 * NauticalMile, L"30 nm"},     ZoomStep_t{20 * NauticalMile, L"20 nm"},
    ZoomStep_t{12 * NauticalMile, L"12 nm"},     ZoomStep_t{8 * NauticalMile, L"8 nm"},
    ZoomStep_t{5 * NauticalMile, L"5 nm"},       ZoomStep_t{3 * NauticalMile, L"3 nm"},
    ZoomStep_t{2 * NauticalMile, L"2 nm"},       ZoomStep_t{1.2 * NauticalMile, L"1.2 nm"},
    ZoomStep_t{0.8 * NauticalMile, L"0.8 nm"},   ZoomStep_t{0.5 * NauticalMile, L"0.5 nm"},
    ZoomStep_t{0.3 * NauticalMile, L"0.3 nm"},   ZoomStep_t{0.2 * NauticalMile, L"0.2 nm"},
    ZoomStep_t{0.12 * NauticalMile, L"0.12 nm"}, ZoomStep_t{0.08 * NauticalMile, L"0.08 nm"},
    ZoomStep_t{0.05 * NauticalMile, L"0.05 nm"}, ZoomStep_t{0.03 * NauticalMile, L"0.03 nm"},
};

// The tables have 28, 27 and 26 steps, so an index below `MinZoomSteps` is valid in each. Index 27
// exists in the metric table alone.
static_assert(MetricSteps.size() >= MinZoomSteps && StatuteSteps.size() >= MinZoomSteps &&
              NauticalSteps.size() >= MinZoomSteps);

} // namespace

// Metres per pixel come first: the 5 km step over a bar of 100 pixels is 50 m per pixel, which is
// then divided by the metres in a semicircle.
double ZoomStep_t::GetResolution() const
{
    return metres / ScaleBarPixels / MetresPerSemicircle;
}

// The span refers to a constant table, so it stays valid for the whole run. Both nautical systems
// share a table, which keeps to nautical miles down to its last step, and a value that the switch
// does not list gets the statute table.
ZoomTable_t GetZoomTable(mat::DistUnitsTypes_t distanceUnits)
{
    switch (distanceUnits) {
    case mat::DistUnitsTypes_t::Metric:
        return MetricSteps;
    case mat::DistUnitsTypes_t::NauticalFeet:
    case mat::DistUnitsTypes_t::NauticalMeters:
        return NauticalSteps;
    case mat::DistUnitsTypes_t::Statute:
        break;
    }
    return StatuteSteps;
}

// The units are read at each call; a table obtained earlier does not follow a later change of
// units.
ZoomTable_t GetCurrentZoomTable()
{
    return GetZoomTable(mat::Units_t::Get().GetDistanceUnits());
}

} // namespace map
