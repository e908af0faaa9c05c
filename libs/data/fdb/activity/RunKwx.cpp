#include "fdb/activity/MultisportRun.h"
#include "fdb/activity/MultisportSession.h"
#include "fdb/conversion/KwxValues.h"
#include "fdb/conversion/Tokens.h"
#include "fdb/workout/WorkoutType.h"
#include "glo/Assert.h"
#include "glo/Numeric.h"
#include "ko2/Activities.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace fdb {
namespace {

/// The schema requires a lap. The element's id is only what folders refer to it by.
glo::Time_t GetStartOf(const ko2::Activity_t& element)
{
    glo::Assert(!element.laps.empty());
    return element.laps.front().startTime;
}

glo::Optional_t<WorkoutType_t> ToTrainingPlan(const ko2::Plan_t& element)
{
    if (!element.name || element.name->Get().empty())
        return {};
    Workout_t workout;
    workout.SetName(*element.name);
    return WorkoutType_t{FromToken<ProgramType_t>(element.type), std::move(workout)};
}

/// The schema lets the distance be any double too. Like the time, one that is no number is kept at 0 and one past what
/// single precision holds (or infinite) at the greatest such distance: the run is compared by its distance within a
/// centimetre, and either would leave it unequal to itself.
float ToQuickWorkoutDistance(double metres)
{
    constexpr auto Greatest = static_cast<double>(std::numeric_limits<float>::max());
    if (std::isnan(metres))
        return 0;
    return static_cast<float>(std::clamp(metres, -Greatest, Greatest));
}

void ReadTraining(const ko2::Training_t& element, AbstractRun_t& run)
{
    run.SetPacePartner(element.pacePartner);
    if (const auto& results = element.quickWorkoutResults) {
        // The schema lets the time be any double. One past what 32 bits of seconds hold is kept at the greatest such
        // time and one that is no number at 0, rather than refusing the activity for a value only shown beside it.
        run.SetQuickWorkoutResults(QuickWorkoutResults_t{glo::Round(std::trunc(results->totalTimeSeconds)),
                                                         ToQuickWorkoutDistance(results->distanceMeters)});
    }
    if (element.plan) {
        run.SetIntervalWorkout(element.plan->intervalWorkout);
        run.SetTrainingPlan(ToTrainingPlan(*element.plan));
    }
}

} // namespace

AbstractRun_t::AbstractRun_t(const ko2::Activity_t& element)
    : CreatorHolder_t(Creator_t{element.creator}), startTime_(GetStartOf(element))
{
    notes_ = ReadOptionalNotes(element.notes);
    if (element.training)
        ReadTraining(*element.training, *this);
}

MultisportRun_t::MultisportRun_t(const ko2::Activity_t& element)
    : AbstractRun_t(element), sport_(FromToken<ftx::Sport_t>(element.sport))
{
}

MultisportSession_t::MultisportSession_t(const ko2::MultiSportSession_t& element)
    : startTime_(GetStartOf(element.firstSport.activity))
{
    notes_ = ReadOptionalNotes(element.notes);
}

} // namespace fdb
