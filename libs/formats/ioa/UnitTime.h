#pragma once

#include "glo/Optional.h"
#include "glo/Time.h"

#include <cstdint>

namespace ioa {

/// Units count time in seconds from this instant: 1989-12-31 00:00:00 UTC.
glo::Time_t GetUnitEpoch();

/// Throws glo::OutOfRange_t for a time before the epoch.
std::uint32_t ToUnitTime(glo::Time_t time);

/// Empty for 0, 0x7FFFFFFF and 0xFFFFFFFF, with which units say "no time", and beyond the range of glo::Time_t.
glo::Optional_t<glo::Time_t> FromUnitTime(std::uint32_t unitTime);

} // namespace ioa
