#pragma once

#include "ftx/Cadence.h"
#include "geo/Position.h"
#include "glo/Optional.h"
#include "glo/TimeSpan.h"
#include "ko2/Forward.h"

#include <cstdint>
#include <string>

// Single values between the model and KWX elements. What is absent stays absent.
namespace fdb {

/// The text with each bare line feed, one at its very start too, made a carriage return and a line feed.
std::wstring ReadNotesText(const std::wstring& text);

/// The same for an element that may be missing, which gives empty notes.
std::wstring ReadOptionalNotes(const glo::Optional_t<std::wstring>& element);

/// Absent for empty notes.
glo::Optional_t<std::wstring> ToKwxNotes(const std::wstring& notes);

/// Throws glo::OutOfRange_t for a latitude beyond a pole.
glo::Optional_t<geo::Position_t> ToOptionalPosition(const glo::Optional_t<ko2::Position_t>& element);
glo::Optional_t<ko2::Position_t> ToKwxPosition(const glo::Optional_t<geo::Position_t>& position);

glo::Optional_t<std::uint8_t> ToOptionalByte(const glo::Optional_t<ko2::HeartRateInBeatsPerMinute_t>& element);

ftx::Cadence_t ToCadence(const glo::Optional_t<kwx::common::CadenceValue_t>& element);
glo::Optional_t<kwx::common::CadenceValue_t> ToKwxCadence(ftx::Cadence_t cadence);

glo::Optional_t<float> ToOptionalFloat(const glo::Optional_t<double>& value);

// Measures as a file gives them. One that is no number, infinite, or beyond what any activity on the earth could
// show is missing at that point, so that the totals and graphs of the rest still hold.

glo::Optional_t<double> ToPlausibleAltitude(const glo::Optional_t<double>& metres);
glo::Optional_t<float> ToPlausibleDistance(const glo::Optional_t<double>& metres);
glo::Optional_t<float> ToPlausibleSpeed(const glo::Optional_t<double>& metresPerSecond);

/// The time of a lap, negative ones too: glo::OutOfRange_t, naming the element and the value, for one that is no
/// number or longer than the clock runs.
glo::TimeSpan_t ToLapTime(double seconds);
glo::Optional_t<double> ToOptionalDouble(const glo::Optional_t<float>& value);

} // namespace fdb
