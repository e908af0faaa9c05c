/*
 * Composes the texts that stand in for a missing name. An item's own name wins when it is present
 * and not empty; otherwise the start time, the number or both are used. A week has no name to
 * prefer and is built from its two dates. Dates and times are formatted separately and joined
 * here, and the words come from string resources.
 */
#include "fds/nodes/DisplayNames.h"

#include "fds/Strings.h"
#include "glo/win/LocalizedTime.h"
#include "glo/win/ResourceString.h"

namespace fds {
namespace {

bool IsPresent(const OptionalName_t& name)
{
    return name && !name->empty();
}

std::wstring FormatDate(glo::Time_t time)
{
    return win::LocalizedTime_t{time}.FormatDate();
}

std::wstring FormatTime(glo::Time_t time)
{
    return win::LocalizedTime_t{time}.FormatTime();
}

} // namespace

// A start time of 0 is formatted like any other, here and for a segment below: an imported file may well carry it.
std::wstring NameOrStartTime(const OptionalName_t& name, glo::Time_t startTime)
{
    return IsPresent(name) ? *name : FormatDate(startTime) + L" " + FormatTime(startTime);
}

std::wstring NameOrStartTimeOfDay(const OptionalName_t& name, glo::Time_t startTime)
{
    return IsPresent(name) ? *name : FormatTime(startTime);
}

std::wstring WeekName(glo::Time_t fromDate, glo::Time_t toDate)
{
    return FormatDate(fromDate) + L" - " + FormatDate(toDate);
}

std::wstring LapNameOrNumber(const OptionalName_t& name, glo::Time_t startTime, std::int32_t lapNumber)
{
    if (IsPresent(name))
        return *name;
    // The number follows LapPrefix directly, so the resource text must bring the space in "Lap 3";
    // for a transition the space is added in code.
    return win::ResourceString_t{strings::LapPrefix}.GetText() + std::to_wstring(lapNumber) + L" - " +
           FormatTime(startTime);
}

std::wstring TransitionNameOrNumber(const OptionalName_t& name, std::int32_t segmentNumber)
{
    if (IsPresent(name))
        return *name;
    return win::ResourceString_t{strings::Transition}.GetText() + L" " + std::to_wstring(segmentNumber);
}

} // namespace fds
