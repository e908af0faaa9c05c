#pragma once

#include "ftx/Cadence.h"
#include "geo/Position.h"
#include "glo/Optional.h"
#include "kwx/ko2/Forward.h"

#include <cstdint>
#include <string>

// Single values between the model and KWX elements. What is absent stays absent.
namespace fdb {

/// The text with each bare line feed, except one at its very start, made a carriage return and a line feed.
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
glo::Optional_t<double> ToOptionalDouble(const glo::Optional_t<float>& value);

} // namespace fdb
