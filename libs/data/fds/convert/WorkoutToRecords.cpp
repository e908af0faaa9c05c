/*
 * Builds stored workout records from workouts of the fdb model, the reverse of GetFdbWorkoutData.
 * ConvertWorkout fills the row, lets ConvertSteps add the step records to it, then adds the data
 * source and the scheduled dates. ConvertSteps works on any step container, so it calls itself to
 * fill a repeat with its inner steps. ConvertDuration and ConvertTarget pick the record class by
 * the kind that the model object reports.
 */
#include "fds/convert/ConvertFdbToFdi.h"

#include "fdb/workout/collection/FitWorkoutData.h"
#include "fdb/workout/step/Step.h"
#include "fds/impl/RecordValues.h"
#include "glo/Assert.h"
#include "glo/Date.h"

#include <cmath>
#include <utility>

namespace fds {
namespace {

using fdi::HeartRateDisplayType_t;
using fdi::PowerDisplayType_t;
using fdi::SpeedDisplayType_t;

// These overloads mirror the ToType functions used for reading. A change to one side needs the
// same change on the other, or a workout would come back with another unit.
HeartRateDisplayType_t ToDisplayType(fdb::HRType_t type)
{
    return type == fdb::HRType_t::BeatsPerMinute ? HeartRateDisplayType_t::BeatsPerMinute
                                                 : HeartRateDisplayType_t::PercentOfMax;
}

PowerDisplayType_t ToDisplayType(fdb::PowerType_t type)
{
    return type == fdb::PowerType_t::Watts ? PowerDisplayType_t::Watts : PowerDisplayType_t::PercentOfThreshold;
}

SpeedDisplayType_t ToDisplayType(fdb::SpeedType_t type)
{
    return type == fdb::SpeedType_t::Speed ? SpeedDisplayType_t::Speed : SpeedDisplayType_t::Pace;
}

// The two constructors of Record separate the cases: one number means a zone, two limits and a
// display type mean a custom range. Limits are not read when a zone is set.
template <class Record, class Target>
glo::AutoPtr_t<fdi::WorkoutStepTarget_t> ConvertZoneTarget(const Target& target)
{
    if (target.HasZone())
        return glo::MakeAuto<Record>(static_cast<std::uint8_t>(target.GetZone()));
    return glo::MakeAuto<Record>(target.GetLow(), target.GetHigh(), ToDisplayType(target.GetType()));
}

} // namespace

fdi::Workout_t ConvertFdbToFdi_t::ConvertWorkout(const fdb::FitWorkoutData_t& entry)
{
    const fdb::Workout_t& workout = entry.GetWorkout();
    fdi::WorkoutData_t row;
    row.name = workout.GetName();
    // The creator matters here as well as the sport, since a device may have its own sport id
    // within the category.
    row.sportId = GetSportId(entry.GetSport(), workout.GetCreator());
    row.notes = NotesOrNone(workout.GetNotes());
    // The row is moved from here, so its fields must be complete before this line. The steps need
    // the finished record, as it is their container.
    fdi::Workout_t record{std::move(row)};
    ConvertSteps(workout.GetSteps(), record);
    record.dataSource = MakeDataSource(workout.GetCreator());
    // The model keeps a scheduled day as 12:00 UTC of it, as KWX and FIT files and the reading of these rows do, so
    // its day is the UTC date. The local date would name the next day from UTC+12 eastward, and each save would move
    // the workout by one day there.
    for (const glo::Time_t time : workout.GetSchedule())
        record.scheduleDates.insert(glo::Date_t{time.ToUtcTm()});
    return record;
}

// The order numbers start at 1 in each container, so the steps inside a repeat have a count of
// their own. A run followed by a repeat of two steps gives 1 and 2 outside, and again 1 and 2
// inside. The counter has 8 bits, which limits a container to 255 distinct numbers.
void ConvertFdbToFdi_t::ConvertSteps(const fdb::StepList_t& steps, fdi::WorkoutStepContainerIntf_t& container)
{
    std::uint8_t sortOrder = 0;
    for (const auto& step : steps) {
        ++sortOrder;
        if (const auto* leaf = dynamic_cast<const fdb::LeafStep_t*>(step.get())) {
            container.AddStep(glo::MakeAuto<fdi::WorkoutStepNormal_t>(sortOrder, leaf->GetName(), leaf->IsResting(),
                                                                      ConvertDuration(leaf->GetDuration()),
                                                                      ConvertTarget(leaf->GetTarget())));
        } else if (const auto* repeat = dynamic_cast<const fdb::RepeatStep_t*>(step.get())) {
            // The pointer is to the common base of both repeat records, so that the inner steps
            // can be added below in the same way for either kind.
            glo::AutoPtr_t<fdi::WorkoutStepRepeatBase_t> record;
            if (repeat->HasRepeatCondition())
                record =
                    glo::MakeAuto<fdi::WorkoutStepRepeatUntil_t>(sortOrder, ConvertDuration(repeat->GetDuration()));
            else
                record = glo::MakeAuto<fdi::WorkoutStepRepeatNTimes_t>(sortOrder, repeat->GetRepetitions());
            // The inner steps go in before the record is handed over, because the move in the next
            // statement leaves this pointer empty.
            ConvertSteps(repeat->GetSteps(), *record);
            container.AddStep(std::move(record));
        }
    }
}

// The casts rely on GetKind agreeing with the class of the object; a mismatch throws
// std::bad_cast.
glo::AutoPtr_t<fdi::WorkoutStepDuration_t> ConvertFdbToFdi_t::ConvertDuration(const fdb::Duration_t& duration)
{
    using enum fdb::DurationKind_t;
    switch (duration.GetKind()) {
    case Distance:
        return glo::MakeAuto<fdi::WorkoutStepDurationDistance_t>(
            dynamic_cast<const fdb::DurationDistance_t&>(duration).GetMeters());
    case Time:
        // The table keeps whole seconds; the record says so at once, so that it compares with a stored one.
        return glo::MakeAuto<fdi::WorkoutStepDurationTime_t>(
            std::trunc(dynamic_cast<const fdb::DurationTime_t&>(duration).GetSeconds()));
    // Both kinds share one model class, so IsAbove, and not the case label, chooses between the
    // two record classes. Power below works the same way.
    case HeartRateAbove:
    case HeartRateBelow: {
        const auto& level = dynamic_cast<const fdb::DurationHR_t&>(duration);
        if (level.IsAbove())
            return glo::MakeAuto<fdi::WorkoutStepDurationHRAbove_t>(ToDisplayType(level.GetType()), level.GetValue());
        return glo::MakeAuto<fdi::WorkoutStepDurationHRBelow_t>(ToDisplayType(level.GetType()), level.GetValue());
    }
    case Calories:
        return glo::MakeAuto<fdi::WorkoutStepDurationAfterCalories_t>(
            dynamic_cast<const fdb::DurationCalories_t&>(duration).GetCalories());
    // An open duration is stored as a step that lasts until the lap button is pressed, which
    // GetFdbDuration turns back into an open one.
    case Open:
        return glo::MakeAuto<fdi::WorkoutStepDurationLapPressed_t>();
    case PowerAbove:
    case PowerBelow: {
        const auto& level = dynamic_cast<const fdb::DurationPower_t&>(duration);
        if (level.IsAbove())
            return glo::MakeAuto<fdi::WorkoutStepDurationPowerAbove_t>(ToDisplayType(level.GetType()),
                                                                       level.GetValue());
        return glo::MakeAuto<fdi::WorkoutStepDurationPowerBelow_t>(ToDisplayType(level.GetType()), level.GetValue());
    }
    }
    // No handled kind gets here. If Assert returns, the step would receive an empty duration.
    glo::Assert(false);
    return {};
}

glo::AutoPtr_t<fdi::WorkoutStepTarget_t> ConvertFdbToFdi_t::ConvertTarget(const fdb::Target_t& target)
{
    using enum fdb::TargetKind_t;
    switch (target.GetKind()) {
    case HeartRate:
        return ConvertZoneTarget<fdi::WorkoutStepTargetHR_t>(dynamic_cast<const fdb::TargetHR_t&>(target));
    // An open target has a record of its own, so a stored step has a target object even when there
    // is nothing to aim for.
    case Open:
        return glo::MakeAuto<fdi::WorkoutStepTargetNone_t>();
    case Speed:
        return ConvertZoneTarget<fdi::WorkoutStepTargetSpeed_t>(dynamic_cast<const fdb::TargetSpeed_t&>(target));
    case Cadence: {
        const auto& cadence = dynamic_cast<const fdb::TargetCadence_t&>(target);
        // Cadence has neither zones nor a choice of unit, so it bypasses ConvertZoneTarget and
        // stores its two limits directly.
        return glo::MakeAuto<fdi::WorkoutStepTargetCadence_t>(cadence.GetLow(), cadence.GetHigh());
    }
    case Power:
        return ConvertZoneTarget<fdi::WorkoutStepTargetPower_t>(dynamic_cast<const fdb::TargetPower_t&>(target));
    }
    glo::Assert(false);
    return {};
}

} // namespace fds
