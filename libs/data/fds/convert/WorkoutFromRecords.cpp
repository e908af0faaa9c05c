/*
 * Builds workouts of the fdb model from stored workout records. GetFdbWorkoutData gathers the
 * schedule, the steps and the creator into a workout and files it under its sport. GetFdbSteps
 * calls itself for repeat steps, so the nesting of the records becomes the nesting of the model;
 * durations and targets are made by helpers that switch on the stored type and then cast to the
 * matching record class.
 */
#include "fds/convert/ConvertFdiToFdb.h"

#include "fdb/workout/step/Step.h"
#include "fdi/account/SportQueries.h"
#include "fds/impl/StoredValues.h"
#include "glo/Assert.h"
#include "glo/win/DebugServer.h"
#include "glo/win/ScopedTrace.h"
#include "glo/win/StopWatch.h"

#include <utility>

namespace fds {
namespace {

// The three overloads test for one value and treat any other as the second kind, so a further
// display type would silently become a percentage or a pace until it is handled here.
fdb::HRType_t ToType(fdi::HeartRateDisplayType_t type)
{
    return type == fdi::HeartRateDisplayType_t::BeatsPerMinute ? fdb::HRType_t::BeatsPerMinute
                                                               : fdb::HRType_t::PercentMax;
}

fdb::PowerType_t ToType(fdi::PowerDisplayType_t type)
{
    return type == fdi::PowerDisplayType_t::Watts ? fdb::PowerType_t::Watts : fdb::PowerType_t::PercentFtp;
}

fdb::SpeedType_t ToType(fdi::SpeedDisplayType_t type)
{
    return type == fdi::SpeedDisplayType_t::Speed ? fdb::SpeedType_t::Speed : fdb::SpeedType_t::Pace;
}

// Being a reference cast, this throws std::bad_cast when the object is not of the class named,
// rather than giving null. Callers therefore check the type field first and name the class that
// belongs to it.
template <class Record>
const Record& As(const auto& base)
{
    return dynamic_cast<const Record&>(base);
}

// The stored type has more kinds than the model has classes: above and below share one model
// class, told apart by its first argument, which is true for above.
glo::AutoPtr_t<fdb::Duration_t> GetFdbDuration(const fdi::WorkoutStepDuration_t& duration)
{
    using enum fdi::DurationType_t;
    switch (duration.type) {
    case Distance:
        // The model keeps the distance in 16 bits. An amount up to 65535 passes unchanged, while
        // one such as 70000 does not fit and becomes 0, so the step itself survives.
        return glo::MakeAuto<fdb::DurationDistance_t>(
            FitOrUnset<std::uint16_t>(As<fdi::WorkoutStepDurationDistance_t>(duration).amount,
                                      "WorkoutStepDurations.Amount")
                .GetOr(0));
    case Time:
        return glo::MakeAuto<fdb::DurationTime_t>(As<fdi::WorkoutStepDurationTime_t>(duration).amount);
    case HeartRateAbove: {
        const auto& level = As<fdi::WorkoutStepDurationHRAbove_t>(duration);
        return glo::MakeAuto<fdb::DurationHR_t>(true, ToType(level.displayType), level.level);
    }
    case HeartRateBelow: {
        const auto& level = As<fdi::WorkoutStepDurationHRBelow_t>(duration);
        return glo::MakeAuto<fdb::DurationHR_t>(false, ToType(level.displayType), level.level);
    }
    case Calories:
        return glo::MakeAuto<fdb::DurationCalories_t>(As<fdi::WorkoutStepDurationAfterCalories_t>(duration).amount);
    case LapPressed:
        return glo::MakeAuto<fdb::DurationOpen_t>();
    case PowerAbove: {
        const auto& level = As<fdi::WorkoutStepDurationPowerAbove_t>(duration);
        return glo::MakeAuto<fdb::DurationPower_t>(true, ToType(level.displayType),
                                                   static_cast<std::uint16_t>(level.level));
    }
    case PowerBelow: {
        const auto& level = As<fdi::WorkoutStepDurationPowerBelow_t>(duration);
        return glo::MakeAuto<fdb::DurationPower_t>(false, ToType(level.displayType),
                                                   static_cast<std::uint16_t>(level.level));
    }
    }
    // Reached just by a type that no case handles. If Assert returns, the caller gets an empty
    // pointer.
    glo::Assert(false);
    return {};
}

// Speed, heart rate and power targets share this shape: either a numbered zone or a range of their
// own. Model and Record must be the pair for the same quantity, because the cast and the choice of
// ToType depend on Record.
template <class Model, class Record>
glo::AutoPtr_t<fdb::Target_t> GetZoneTarget(const fdi::WorkoutStepTarget_t& target)
{
    const auto& zoned = As<Record>(target);
    // CustomRange in the zone field means that low, high and the display type hold the target;
    // with any other value the zone number alone is passed on.
    if (zoned.zone != Record::CustomRange)
        return glo::MakeAuto<Model>(zoned.zone);
    return glo::MakeAuto<Model>(ToType(zoned.displayType), zoned.low, zoned.high);
}

glo::AutoPtr_t<fdb::Target_t> GetFdbTarget(const fdi::WorkoutStepTarget_t& target)
{
    using enum fdi::TargetType_t;
    switch (target.type) {
    case None:
        return glo::MakeAuto<fdb::TargetOpen_t>();
    case Speed:
        return GetZoneTarget<fdb::TargetSpeed_t, fdi::WorkoutStepTargetSpeed_t>(target);
    case Cadence: {
        const auto& cadence = As<fdi::WorkoutStepTargetCadence_t>(target);
        return glo::MakeAuto<fdb::TargetCadence_t>(cadence.low, cadence.high);
    }
    case HeartRate:
        return GetZoneTarget<fdb::TargetHR_t, fdi::WorkoutStepTargetHR_t>(target);
    case Power:
        return GetZoneTarget<fdb::TargetPower_t, fdi::WorkoutStepTargetPower_t>(target);
    }
    glo::Assert(false);
    return {};
}

} // namespace

// Steps keep the order in which the container returns them. A run followed by a repeat of two
// steps gives a list of two, where the second entry holds the inner two. A step type outside the
// three cases adds nothing.
fdb::StepList_t ConvertFdiToFdb_t::GetFdbSteps(const fdi::WorkoutStepContainerIntf_t& container)
{
    fdb::StepList_t steps;
    for (const auto& step : container.GetSteps()) {
        switch (step->type) {
        case fdi::WorkoutStepType_t::Normal: {
            const auto& leaf = As<fdi::WorkoutStepNormal_t>(*step);
            steps.push_back(glo::MakeAuto<fdb::LeafStep_t>(
                GetFdbDuration(*leaf.duration), GetFdbTarget(*leaf.target),
                leaf.isRestingStep ? ftx::Intensity_t::Resting : ftx::Intensity_t::Active, leaf.customName));
            break;
        }
        case fdi::WorkoutStepType_t::RepeatNTimes: {
            const auto& repeat = As<fdi::WorkoutStepRepeatNTimes_t>(*step);
            // A counted repeat has no end condition, which the model expresses as an open
            // duration.
            steps.push_back(glo::MakeAuto<fdb::RepeatStep_t>(
                repeat.numberOfRepetitions, glo::MakeAuto<fdb::DurationOpen_t>(), GetFdbSteps(repeat)));
            break;
        }
        case fdi::WorkoutStepType_t::RepeatUntil: {
            const auto& repeat = As<fdi::WorkoutStepRepeatUntil_t>(*step);
            // Here the condition ends the repeat, so the count is filled with the model's default
            // value.
            steps.push_back(glo::MakeAuto<fdb::RepeatStep_t>(fdb::RepeatStep_t::DefaultRepetitions,
                                                             GetFdbDuration(*repeat.duration), GetFdbSteps(repeat)));
            break;
        }
        }
    }
    return steps;
}

fdb::WorkoutData_t ConvertFdiToFdb_t::GetFdbWorkoutData(const fdi::Workout_t& record)
{
    // The object needs its name: an unnamed temporary would be destroyed at once, instead of
    // living until the conversion returns.
    const win::ScopedTrace_t trace{"fds::ConvertFdiToFdb_t::Start Convert Workout\n",
                                   "fds::ConvertFdiToFdb_t::End Convert Workout: Elapsed Time: "};
    // A stored date becomes 12:00 UTC of it, the model's form of a scheduled day, which storing turns back by its UTC
    // date.
    fdb::Schedule_t schedule;
    for (const glo::Date_t& date : record.scheduleDates) {
        // A date that fails the check is left out, and the workout keeps its other dates.
        if (!RealDateOrUnset(date, "WorkoutScheduleDates.ScheduleDate"))
            continue;
        try {
            // A date can be real and still lie outside what Time_t can hold. The exception is
            // caught inside the loop, so it costs this one date and not the workout.
            schedule.insert(glo::Time_t{date.GetYear(), date.GetMonth(), date.GetDay(), 12, 0, 0});
        } catch (const glo::OutOfRange_t& failure) {
            LogUnsetValue("WorkoutScheduleDates.ScheduleDate", failure.GetMessage());
        }
    }
    fdb::Workout_t workout{GetFdbSteps(record), GetFdbCreator(record.dataSource), std::move(schedule)};
    workout.SetName(record.row.name);
    workout.SetNotes(record.row.notes.GetOr({}));
    fdb::WorkoutData_t data;
    // The record holds a sport id, while the model wants the category, so it is looked up first.
    // An unknown category becomes Other, which keeps the workout instead of dropping it.
    data.Add(std::move(workout), KnownOrUnset(fdi::GetSportCategoryId(record.row.sportId), ftx::Sport_t::Other,
                                              "SportCategories.SportCategoryId")
                                     .GetOr(ftx::Sport_t::Other));
    return data;
}

} // namespace fds
