#pragma once

#include "glo/win/Resource.h"
#include "ko1/Workouts.h"
#include "xml/Element.h"
#include "xml/Holder.h"

namespace wd1 {

inline constexpr std::wstring_view Namespace = GLO_SCHEMA_ROOT L"WorkoutDatabase/v1";
inline constexpr win::Resource_t SchemaResource{"XSD", 25650, "kwx_common/WorkoutDatabasev1.xsd"};

// The steps are those of KWX v1, less the cadence target. Durations, zones, heart rates, the speed, heart-rate and
// open targets and the simple values are the very types of KWX v1: they read and write the same elements, and the
// namespace they are written in is the document's. The target holder and the steps are this file's own types, so a
// cadence target cannot get into a workout of it, and the conversions tell a step of this file from one of KWX v1
// by its type.
using ko1::CaloriesBurned_t, ko1::Distance_t, ko1::DurationPtr_t, ko1::HeartRateAbove_t, ko1::HeartRateBelow_t,
    ko1::Time_t, ko1::UserInitiated_t;
using ko1::CustomHeartRateZone_t, ko1::CustomSpeedZone_t, ko1::PredefinedHeartRateZone_t, ko1::PredefinedSpeedZone_t,
    ko1::ZonePtr_t;
using ko1::HeartRate_t, ko1::None_t, ko1::RestrictedToken_t, ko1::Speed_t;
using ko1::HeartRateAsPercentOfMax_t, ko1::HeartRateInBeatsPerMinute_t, ko1::HeartRateValuePtr_t;
using ko1::Intensity_t, ko1::Repetitions_t, ko1::StepId_t;
using kwx::common::HeartRateZoneNumbers_t, kwx::common::PercentOfMax_t, kwx::common::SpeedInMetersPerSecond_t,
    kwx::common::SpeedType_t, kwx::common::SpeedZoneNumbers_t;

using TargetPtr_t = xml::Holder_t<Speed_t, HeartRate_t, None_t>;
using Step_t = kwx::common::Step_t<DurationPtr_t, TargetPtr_t>;
using Repeat_t = kwx::common::Repeat_t<Step_t>;
using AbstractStepPtr_t = kwx::common::AbstractStepPtr_t<Step_t>;

struct Workout_t {
    RestrictedToken_t name;
    xml::Vector_t<AbstractStepPtr_t> steps;
    xml::Vector_t<glo::Date_t> scheduledOn;
    glo::Optional_t<std::wstring> notes;

    void Members(auto& bind)
    {
        bind.Child("Name", name);
        bind.Child("Step", steps);
        bind.Child("ScheduledOn", scheduledOn);
        bind.Child("Notes", notes);
    }
};

struct Folder_t {
    xml::Vector_t<Folder_t> folders;
    xml::Vector_t<Workout_t> workouts;
    std::wstring name;

    void Members(auto& bind)
    {
        bind.Child("Folder", folders);
        bind.Child("Workout", workouts);
        bind.Attribute("Name", name);
    }
};

/// A file of workouts alone, from before KWX.
struct WorkoutDatabase_t : xml::Root_t<WorkoutDatabase_t, Namespace> {
    static constexpr std::wstring_view RootName = L"WorkoutDatabase";

    Folder_t running;
    Folder_t biking;
    Folder_t other;

    void Members(auto& bind)
    {
        bind.Child("Running", running);
        bind.Child("Biking", biking);
        bind.Child("Other", other);
    }
};

} // namespace wd1
