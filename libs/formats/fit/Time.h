#pragma once

#include "glo/Optional.h"
#include "glo/Time.h"

#include <cstdint>

namespace fit {

/// The instant of a date-time field. A device that has not found the time yet counts from a base of its own; such
/// small values are moved by `timeOffset` seconds. Empty for the values that mean no time, and when out of range.
glo::Optional_t<glo::Time_t> ToTime(std::uint32_t dateTime, double timeOffset);

} // namespace fit
