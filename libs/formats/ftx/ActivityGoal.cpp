/*
 * Builds a goal from its values and makes sure that a custom recurrence ends up with a usable
 * number of days.
 */
#include "ftx/ActivityGoal.h"

#include <utility>

namespace ftx {

ActivityGoal_t::ActivityGoal_t(Sport_t sport, Measure_t measure, RecurrenceCode_t recurrence,
                               glo::Optional_t<std::uint16_t> recurrenceDays, glo::Time_t startDate,
                               glo::Optional_t<glo::Time_t> endDate, std::wstring name, std::uint32_t target,
                               std::uint32_t current)
    : sport(sport),
      measure(measure),
      recurrence(recurrence),
      recurrenceDays(recurrenceDays),
      startDate(startDate),
      endDate(endDate),
      name(std::move(name)),
      target(target),
      current(current)
{
    constexpr std::uint16_t DaysPerWeek = 7;
    // Presence is tested first, since the comparisons dereference. 1 and 365 pass; 0 and 366 do
    // not.
    const bool hasUsableDays = recurrenceDays && *recurrenceDays > 0 && *recurrenceDays <= MaxRecurrenceDays;
    // The parameter hides the member, hence this->. Other recurrences keep their days as given.
    if (recurrence == RecurrenceCode_t::Custom && !hasUsableDays)
        this->recurrenceDays = DaysPerWeek;
}

} // namespace ftx
