#include "fdb/graph/GraphData.h"
#include "fdb/graph/Strings.h"
#include "glo/Assert.h"
#include "plt_scale/LinearXScale.h"
#include "plt_scale/LinearYScale.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace fdb {
namespace {

/// Times print wider than distances, so their axis has fewer ticks.
constexpr int TimeAxisDensity = -2;
/// How much white, in percent, a graph's colour takes on a dark sheet.
constexpr double DarkSheetWhite = 0.4;
/// The least brightness (0 to 255, as the eye weighs red, green and blue) of a colour on a dark sheet: a dark colour,
/// as navy, takes more white to reach it.
constexpr double DarkSheetBrightness = 170;

double Brightness(double red, double green, double blue)
{
    return 0.299 * red + 0.587 * green + 0.114 * blue;
}

struct Look_t {
    win::String_t title;
    gdi::Color colour;
};

Look_t GetLook(GraphKind_t kind)
{
    switch (kind) {
    case GraphKind_t::Pace:
    case GraphKind_t::SplitPace:
        return {strings::PaceGraph, {0xFF0000FF}};
    case GraphKind_t::Speed:
        return {strings::SpeedGraph, {0xFF000080}};
    case GraphKind_t::Elevation:
        return {strings::ElevationGraph, {0xFF008000}};
    case GraphKind_t::HeartRate:
        return {strings::HeartRateAxis, {0xFFFF0000}};
    case GraphKind_t::HeartRatePercent:
        return {strings::HeartRateAxis, {0xFF800000}};
    case GraphKind_t::Cadence:
        return {strings::CadenceGraph, {0xFFFF8000}};
    case GraphKind_t::Power:
        return {strings::PowerGraph, {0xFF8000FF}};
    case GraphKind_t::Grade:
        return {strings::GradeGraph, {0xFFA8A800}};
    }
    glo::FailAssertion();
}

/// The styles, and the titles in them, are made afresh at each call rather than kept from the first: the language is
/// chosen once at start-up, so they come out the same all the same, and a style asked for before that choice is not
/// left in English for the rest of the run.
plt::ScaleSettings_t MakeStyle(const win::String_t& title, gdi::Color colour = gdi::Black)
{
    return {.title = win::ResourceString_t{title}.GetText(), .axisColour = colour, .textColour = colour};
}

template <class PaceScale, class OtherScale>
std::unique_ptr<plt::ScaleIntf_t> MakeVerticalScale(const std::wstring& graphName, bool coloured, bool darkSheet,
                                                    const auto&... arguments)
{
    plt::ScaleSettings_t style = GraphData_t::GetScaleStyle(graphName, coloured, darkSheet);
    if (FindGraphKind(graphName) == GraphKind_t::Pace)
        return std::make_unique<PaceScale>(std::move(style), arguments...);
    return std::make_unique<OtherScale>(std::move(style), arguments...);
}

} // namespace

plt::ScaleSettings_t GraphData_t::GetScaleStyle(const std::wstring& graphName, bool coloured, bool darkSheet)
{
    const auto kind = FindGraphKind(graphName);
    if (!kind)
        return {};
    const Look_t look = GetLook(*kind);
    if (!coloured)
        return MakeStyle(look.title);
    return MakeStyle(look.title, darkSheet ? ForDarkSheet(look.colour) : look.colour);
}

gdi::Color GraphData_t::ForDarkSheet(gdi::Color colour)
{
    // Mixing with white raises the brightness in step with the share of white.
    const double own = Brightness(colour.Red(), colour.Green(), colour.Blue());
    const double share = own >= 0xFF ? 0 : std::max(DarkSheetWhite, (DarkSheetBrightness - own) / (0xFF - own));
    const auto lift = [share](std::uint8_t part) {
        return static_cast<std::uint8_t>(std::lround(part + (0xFF - part) * std::min(share, 1.0)));
    };
    return gdi::Color::FromArgb(colour.Alpha(), lift(colour.Red()), lift(colour.Green()), lift(colour.Blue()));
}

plt::ScaleSettings_t GraphData_t::GetDistanceAxisStyle()
{
    return MakeStyle(strings::DistanceAxis);
}

plt::ScaleSettings_t GraphData_t::GetTimeAxisStyle()
{
    plt::ScaleSettings_t style = MakeStyle(strings::TimeAxis);
    style.densityAdjust = TimeAxisDensity;
    return style;
}

std::unique_ptr<plt::ScaleIntf_t> GraphData_t::MakeXScale(SeriesList_t series, gdi::Color ink) const
{
    plt::ScaleSettings_t style = IsDistanceAxis() ? GetDistanceAxisStyle() : GetTimeAxisStyle();
    style.axisColour = style.textColour = ink;
    if (IsDistanceAxis())
        return std::make_unique<plt::LinearXScalePositive_t>(std::move(style), std::move(series), GetMaximumDistance());
    return std::make_unique<plt::TimeSpanXScale_t>(std::move(style), std::move(series), GetMaximumTime());
}

std::unique_ptr<plt::ScaleIntf_t> GraphData_t::MakeYScale(const std::wstring& graphName, bool coloured,
                                                          bool darkSheet) const
{
    return MakeSharedYScale(graphName, {GetYSeries(graphName)}, coloured, darkSheet);
}

std::unique_ptr<plt::ScaleIntf_t> GraphData_t::MakeSlaveYScale(const std::wstring& graphName,
                                                               const plt::ScaleDataIntf_t& master, bool coloured,
                                                               bool darkSheet) const
{
    const plt::SeriesIntf_t* series = GetYSeries(graphName);
    if (!series)
        return nullptr;
    return MakeVerticalScale<plt::TimeSpanYScaleSlave_t, plt::LinearYScaleSlave_t>(graphName, coloured, darkSheet,
                                                                                   *series, master);
}

std::unique_ptr<plt::ScaleIntf_t>
GraphData_t::MakeSharedYScale(const std::wstring& graphName, const SeriesList_t& series, bool coloured, bool darkSheet)
{
    if (!FindGraphKind(graphName))
        return nullptr;
    return MakeVerticalScale<plt::TimeSpanYScale_t, plt::LinearYScale_t>(graphName, coloured, darkSheet, series);
}

} // namespace fdb
