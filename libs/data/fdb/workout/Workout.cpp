#include "fdb/workout/Workout.h"

#include "glo/Date.h"

#include <algorithm>

namespace fdb {

Workout_t::Workout_t(StepList_t steps, Creator_t creator, Schedule_t schedule)
    : CreatorHolder_t(std::move(creator)), schedule_(std::move(schedule)), steps_(std::move(steps))
{
}

Schedule_t Workout_t::GetScheduleFromToday() const
{
    // The day of a scheduled time is its UTC date: from UTC+12 eastward its local date is the next one.
    const glo::Date_t today{glo::Time_t{}.ToLocalTm()};
    const auto isPast = [&](glo::Time_t date) { return glo::Date_t{date.ToUtcTm()} < today; };
    return {std::ranges::find_if_not(schedule_, isPast), schedule_.end()};
}

bool Workout_t::Equals(const Workout_t& other) const
{
    return steps_ == other.steps_ && name_ == other.name_ && schedule_ == other.schedule_ && notes_ == other.notes_ &&
           creator_ == other.creator_;
}

} // namespace fdb
