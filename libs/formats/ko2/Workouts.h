/*
 * Builds the v2 workout types by filling the shared templates. A heart rate is held as
 * HeartRateValuePtr_t, either beats per minute or a percentage of the maximum, and that choice
 * passes through durations and zones into targets and steps. Changing it therefore changes the
 * whole chain, and the aliases have to stay in this order because later ones use earlier ones.
 * Workout_t puts the steps together with a name, a sport and dates, and WorkoutList_t is the flat
 * list that folders refer to.
 */
#pragma once

#include "ko2/Sources.h"
#include "ko2/Values.h"
#include "kwx_common/Workouts.h"
#include "xml/Element.h"
#include "xml/Holder.h"

namespace ko2 {

using kwx::common::Cadence_t, kwx::common::CustomSpeedZone_t, kwx::common::None_t,
    kwx::common::PredefinedHeartRateZone_t, kwx::common::PredefinedSpeedZone_t;
using kwx::common::CaloriesBurned_t, kwx::common::Distance_t, kwx::common::HeartRateAsPercentOfMax_t,
    kwx::common::Time_t, kwx::common::UserInitiated_t;
using kwx::common::Repetitions_t;

using HeartRateValuePtr_t = xml::Holder_t<HeartRateInBeatsPerMinute_t, HeartRateAsPercentOfMax_t>;

using HeartRateAbove_t = kwx::common::HeartRateAbove_t<HeartRateValuePtr_t>;
using HeartRateBelow_t = kwx::common::HeartRateBelow_t<HeartRateValuePtr_t>;
using DurationPtr_t = kwx::common::DurationPtr_t<HeartRateValuePtr_t>;

using CustomHeartRateZone_t = kwx::common::CustomHeartRateZone_t<HeartRateValuePtr_t>;
using ZonePtr_t = kwx::common::ZonePtr_t<HeartRateValuePtr_t>;

using Speed_t = kwx::common::Speed_t<ZonePtr_t>;
using HeartRate_t = kwx::common::HeartRate_t<ZonePtr_t>;
using TargetPtr_t = xml::Holder_t<Speed_t, HeartRate_t, Cadence_t, None_t>;

using Step_t = kwx::common::Step_t<DurationPtr_t, TargetPtr_t>;
using Repeat_t = kwx::common::Repeat_t<Step_t>;
using AbstractStepPtr_t = kwx::common::AbstractStepPtr_t<Step_t>;

struct Workout_t {
    RestrictedToken_t name; ///< What folders refer to it by, unique in the file.
    // The order of the vector is the order of the steps.
    xml::Vector_t<AbstractStepPtr_t> steps;
    // Dates without a time of day; a workout may be planned for several days or, with an empty
    // vector, for none.
    xml::Vector_t<glo::Date_t> scheduledOn;
    glo::Optional_t<std::wstring> notes;
    glo::Optional_t<AbstractSourcePtr_t> creator;
    glo::Optional_t<xml::Extensions_t> extensions;
    // Not optional, and bound as an attribute, as in Activity_t.
    Sport_t sport;

    void Members(auto& bind)
    {
        bind.Child("Name", name);
        bind.Child("Step", steps);
        bind.Child("ScheduledOn", scheduledOn);
        bind.Child("Notes", notes);
        bind.Child("Creator", creator);
        bind.Child("Extensions", extensions);
        bind.Attribute("Sport", sport);
    }
};

// Holds the workouts themselves; the folders hold just their names.
struct WorkoutList_t {
    xml::Vector_t<Workout_t> workouts;

    void Members(auto& bind) { bind.Child("Workout", workouts); }
};

} // namespace ko2
