#include "fdb/conversion/KwxValues.h"

#include "glo/Exception.h"
#include "glo/Time.h"
#include "ko2/Activities.h"

#include <fmt/xchar.h>

#include <cmath>

namespace fdb {
namespace {

/// Below any ocean's floor and above any flight.
constexpr double MostAltitudeMetres = 1e5;
/// Far beyond the way of any activity, and within what a float holds.
constexpr double MostMetres = 1e9;
/// Far beyond any speed on the earth's surface.
constexpr double MostMetresPerSecond = 1e4;

/// A measure in a file that is no number, infinite or beyond any activity is taken as missing: kept, it would run
/// through the totals and graphs of everything that holds it. A lap's distance is then 0, as when it is not known.
glo::Optional_t<double> WithinRange(const glo::Optional_t<double>& value, double lowest, double highest)
{
    if (!value || !std::isfinite(*value) || *value < lowest || *value > highest)
        return {};
    return value;
}

} // namespace

std::wstring ReadNotesText(const std::wstring& text)
{
    std::wstring notes;
    notes.reserve(text.size());
    // A line feed at the very start stays bare: it has no character before it to follow.
    for (const wchar_t character : text) {
        if (character == L'\n' && !notes.empty() && notes.back() != L'\r')
            notes += L'\r';
        notes += character;
    }
    return notes;
}

std::wstring ReadOptionalNotes(const glo::Optional_t<std::wstring>& element)
{
    return element ? ReadNotesText(*element) : std::wstring{};
}

glo::Optional_t<std::wstring> ToKwxNotes(const std::wstring& notes)
{
    if (notes.empty())
        return {};
    return notes;
}

glo::Optional_t<geo::Position_t> ToOptionalPosition(const glo::Optional_t<ko2::Position_t>& element)
{
    if (!element)
        return {};
    return geo::Position_t::FromDegrees(element->latitudeDegrees, element->longitudeDegrees);
}

glo::Optional_t<ko2::Position_t> ToKwxPosition(const glo::Optional_t<geo::Position_t>& position)
{
    if (!position)
        return {};
    return ko2::Position_t{ko2::DegreesLatitude_t{position->GetLatitudeDegrees()},
                           ko2::DegreesLongitude_t{position->GetLongitudeDegrees()}};
}

glo::Optional_t<std::uint8_t> ToOptionalByte(const glo::Optional_t<ko2::HeartRateInBeatsPerMinute_t>& element)
{
    if (!element)
        return {};
    return element->value.Get();
}

ftx::Cadence_t ToCadence(const glo::Optional_t<ko2::CadenceValue_t>& element)
{
    return element ? ftx::Cadence_t{element->Get()} : ftx::Cadence_t{};
}

glo::Optional_t<ko2::CadenceValue_t> ToKwxCadence(ftx::Cadence_t cadence)
{
    if (!cadence.HasValue())
        return {};
    return ko2::CadenceValue_t{cadence.GetValue()};
}

glo::Optional_t<float> ToOptionalFloat(const glo::Optional_t<double>& value)
{
    if (!value)
        return {};
    return static_cast<float>(*value);
}

glo::Optional_t<double> ToOptionalDouble(const glo::Optional_t<float>& value)
{
    if (!value)
        return {};
    return static_cast<double>(*value);
}

glo::Optional_t<double> ToPlausibleAltitude(const glo::Optional_t<double>& metres)
{
    return WithinRange(metres, -MostAltitudeMetres, MostAltitudeMetres);
}

glo::Optional_t<float> ToPlausibleDistance(const glo::Optional_t<double>& metres)
{
    return ToOptionalFloat(WithinRange(metres, 0, MostMetres));
}

glo::Optional_t<float> ToPlausibleSpeed(const glo::Optional_t<double>& metresPerSecond)
{
    return ToOptionalFloat(WithinRange(metresPerSecond, 0, MostMetresPerSecond));
}

// A lap's time places its end and every total after it, so one that is no number or longer than the clock counts
// cannot be stood in for: the lap is refused, with the element and the value in the message. A negative time is
// taken as the file gives it; a span has a sign, and the lap's end and totals cope with one.
glo::TimeSpan_t ToLapTime(double seconds)
{
    if (!std::isfinite(seconds) || std::abs(seconds) > glo::Time_t::MaxSeconds)
        throw glo::OutOfRange_t{
            fmt::format(L"Lap with TotalTimeSeconds {}: no time that the clock can count", seconds)};
    return glo::TimeSpan_t{seconds};
}

} // namespace fdb
