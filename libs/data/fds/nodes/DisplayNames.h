#pragma once

#include "glo/Optional.h"
#include "glo/Time.h"

#include <cstdint>
#include <string>

// What trees and lists call an item: its name when it has one that is not empty, else a text made of local times in
// the user's formats.
namespace fds {

using OptionalName_t = glo::Optional_t<std::wstring>;

/// "6/1/2021 10:00:00 AM"
std::wstring NameOrStartTime(const OptionalName_t& name, glo::Time_t startTime);
/// "10:00:00 AM"
std::wstring NameOrStartTimeOfDay(const OptionalName_t& name, glo::Time_t startTime);
/// "5/30/2021 - 6/5/2021"
std::wstring WeekName(glo::Time_t fromDate, glo::Time_t toDate);
/// "Lap 3 - 10:00:00 AM"
std::wstring LapNameOrNumber(const OptionalName_t& name, glo::Time_t startTime, std::int32_t lapNumber);
/// "Transition 1"
std::wstring TransitionNameOrNumber(const OptionalName_t& name, std::int32_t segmentNumber);

} // namespace fds
