/*
 * Holds the zoom steps of the metric, statute and nautical systems as compile-time tables and
 * hands them out as spans. A step carries its distance twice: in metres, from which its resolution
 * is computed, and in its own unit, from which its label is written. GetCurrentZoomTable only
 * looks up the user's distance units and leaves the choice of table to GetZoomTable.
 */
#include "map/ZoomScales.h"

#include "geo/Semicircles.h"
#include "glo/win/Locale.h"
#include "mat/Strings.h"
#include "mat/Units.h"

#include <array>
#include <charconv>

namespace map {
namespace {

constexpr double MetresPerSemicircle = geo::EarthCircumference / geo::SemicirclesPerCircle;
constexpr double Foot = 0.3048;
constexpr double Mile = 1609.344;
constexpr double NauticalMile = 1852;

// The helpers from here on keep both forms of the distance in step: Kilometres(1.2) stores 1200
// metres beside the 1.2 that the label shows.
constexpr ZoomStep_t Metres(double value)
{
    return {value, value, ScaleUnit_t::Metre};
}
constexpr ZoomStep_t Kilometres(double value)
{
    return {value * 1000, value, ScaleUnit_t::Kilometre};
}
constexpr ZoomStep_t Feet(double value)
{
    return {value * Foot, value, ScaleUnit_t::Foot};
}
constexpr ZoomStep_t Miles(double value)
{
    return {value * Mile, value, ScaleUnit_t::Mile};
}
constexpr ZoomStep_t NauticalMiles(double value)
{
    return {value * NauticalMile, value, ScaleUnit_t::NauticalMile};
}

// Entries must stay in descending order of distance, across the change of unit too: 1.2 km is
// followed by 800 m.
constexpr std::array MetricSteps{
    Kilometres(5000), Kilometres(3000), Kilometres(2000), Kilometres(1200), Kilometres(800), Kilometres(500),
    Kilometres(300),  Kilometres(200),  Kilometres(120),  Kilometres(80),   Kilometres(50),  Kilometres(30),
    Kilometres(20),   Kilometres(12),   Kilometres(8),    Kilometres(5),    Kilometres(3),   Kilometres(2),
    Kilometres(1.2),  Metres(800),      Metres(500),      Metres(300),      Metres(200),     Metres(120),
    Metres(80),       Metres(50),       Metres(30),       Metres(20),
};

// Feet take over below 0.2 miles, which is about 1056 feet, so the next step of 500 feet is still
// a finer one.
constexpr std::array StatuteSteps{
    Miles(3000), Miles(2000), Miles(1200), Miles(800), Miles(500), Miles(300), Miles(200), Miles(120), Miles(80),
    Miles(50),   Miles(30),   Miles(20),   Miles(12),  Miles(8),   Miles(5),   Miles(3),   Miles(2),   Miles(1.2),
    Miles(0.8),  Miles(0.5),  Miles(0.3),  Miles(0.2), Feet(500),  Feet(300),  Feet(200),  Feet(120),  Feet(80),
};

constexpr std::array NauticalSteps{
    NauticalMiles(3000), NauticalMiles(2000), NauticalMiles(1200), NauticalMiles(800),  NauticalMiles(500),
    NauticalMiles(300),  NauticalMiles(200),  NauticalMiles(120),  NauticalMiles(80),   NauticalMiles(50),
    NauticalMiles(30),   NauticalMiles(20),   NauticalMiles(12),   NauticalMiles(8),    NauticalMiles(5),
    NauticalMiles(3),    NauticalMiles(2),    NauticalMiles(1.2),  NauticalMiles(0.8),  NauticalMiles(0.5),
    NauticalMiles(0.3),  NauticalMiles(0.2),  NauticalMiles(0.12), NauticalMiles(0.08), NauticalMiles(0.05),
    NauticalMiles(0.03),
};

// A table cut below the promised minimum stops the build here.
static_assert(MetricSteps.size() >= MinZoomSteps && StatuteSteps.size() >= MinZoomSteps &&
              NauticalSteps.size() >= MinZoomSteps);

} // namespace

// A step of 800 metres makes a pixel 8 metres, which is then divided by the metres of one
// semicircle.
double ZoomStep_t::GetResolution() const
{
    return metres / ScaleBarPixels / MetresPerSemicircle;
}

std::wstring ZoomStep_t::GetLabel() const
{
    char digits[32];
    // std::to_chars ignores the locale and writes the shortest form that reads back as the same
    // value, such as "1.2" or "5000". It adds no terminating zero, so the string is built up to
    // `written.ptr`.
    const auto written = std::to_chars(std::begin(digits), std::end(digits), value);
    const std::wstring number = win::ToLocalNumber(std::wstring(digits, written.ptr));
    // Metres are the starting choice, so the pointer is valid whatever the unit.
    const win::String_t* abbreviation = &mat::strings::Meters;
    switch (unit) {
    case ScaleUnit_t::Metre:
        break;
    case ScaleUnit_t::Kilometre:
        abbreviation = &mat::strings::Kilometers;
        break;
    case ScaleUnit_t::Foot:
        abbreviation = &mat::strings::Feet;
        break;
    case ScaleUnit_t::Mile:
        abbreviation = &mat::strings::Miles;
        break;
    case ScaleUnit_t::NauticalMile:
        abbreviation = &mat::strings::NauticalMiles;
        break;
    }
    return number + L" " + win::ResourceString_t{*abbreviation}.GetText();
}

// The spans point at constants that live as long as the program, so callers may keep them. Both
// nautical systems share a table because it holds neither feet nor metres. A value without a case
// of its own ends at the statute table.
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

// The units are asked for on each call and nothing is cached here, so a table kept by a caller
// does not follow a later change of units.
ZoomTable_t GetCurrentZoomTable()
{
    return GetZoomTable(mat::Units_t::Get().GetDistanceUnits());
}

} // namespace map
