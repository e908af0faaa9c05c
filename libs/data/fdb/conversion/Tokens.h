#pragma once

#include "fdb/Enumerations.h"
#include "ftx/Intensity.h"
#include "glo/TwoWayLookupTable.h"

#include <string>

// The fixed English words with which KWX files spell enumerations. Any thread may look them up.
namespace fdb {

// A token is the plain wide text that the XML layer's string type holds; callers copy it into that type.
template <class Enum>
using TokenTable_t = glo::TwoWayLookupTable_t<Enum, std::wstring>;

/// There is one for each enumeration of "fdb/Enumerations.h", and for the sport, intensity, lap trigger, course point
/// type, sensor state and gender of `ftx`.
template <class Enum>
const TokenTable_t<Enum>& TokenTable();

/// Asserts that the value has a token; the assertion names this module's source file.
template <class Enum>
const std::wstring& ToToken(Enum value);

/// The token must match exactly. An unknown sport throws UnknownSportType_t; any other unknown token, which no valid
/// document holds, fails an assertion.
template <class Enum>
const Enum& FromToken(const std::wstring& token);

/// The flag gives the value straight away: "Resting" is 1 and "Active" 0 in the intensity table, so a round trip
/// through the token would give the same value and could not fail.
constexpr ftx::Intensity_t ToIntensity(bool resting)
{
    return resting ? ftx::Intensity_t::Resting : ftx::Intensity_t::Active;
}

inline const std::wstring& IntensityToken(bool resting)
{
    return ToToken(ToIntensity(resting));
}

} // namespace fdb
