#pragma once

#include "glo/win/Resource.h"
#include "ko1/Workouts.h"
#include "xml/Element.h"
#include "xml/Holder.h"

namespace wd1 {

inline constexpr std::wstring_view Namespace = GLO_SCHEMA_ROOT L"WorkoutDatabase/v1";
inline constexpr win::Resource_t SchemaResource{"XSD", 25650, "kwx_common/WorkoutDatabasev1.xsd"};

// The steps are those of KWX v1, less the cadence target. Every element class of them is a type of this file,
// though it reads and writes the same elements as its KWX v1 namesake (and the namespace it is written in is the
// document's): no holder of one schema takes the other's elements, a cadence target cannot get into a workout of
// this file, and the conversions tell a step of this file from one of KWX v1 by its type. The simple values are
// shared, as they are plain values of the same restrictions.
using ko1::Intensity_t, ko1::Repetitions_t, ko1::RestrictedToken_t, ko1::StepId_t;
using kwx::common::HeartRateZoneNumbers_t, kwx::common::PercentOfMax_t, kwx::common::SpeedInMetersPerSecond_t,
    kwx::common::SpeedType_t, kwx::common::SpeedZoneNumbers_t;

struct HeartRateInBeatsPerMinute_t : ko1::HeartRateInBeatsPerMinute_t {};
struct HeartRateAsPercentOfMax_t : ko1::HeartRateAsPercentOfMax_t {};
using HeartRateValuePtr_t = xml::Holder_t<HeartRateInBeatsPerMinute_t, HeartRateAsPercentOfMax_t>;

struct Time_t : ko1::Time_t {};
struct Distance_t : ko1::Distance_t {};
using HeartRateAbove_t = kwx::common::HeartRateAbove_t<HeartRateValuePtr_t>;
using HeartRateBelow_t = kwx::common::HeartRateBelow_t<HeartRateValuePtr_t>;
struct CaloriesBurned_t : ko1::CaloriesBurned_t {};
struct UserInitiated_t : ko1::UserInitiated_t {};
using DurationPtr_t =
    xml::Holder_t<Time_t, Distance_t, HeartRateAbove_t, HeartRateBelow_t, CaloriesBurned_t, UserInitiated_t>;

struct PredefinedSpeedZone_t : ko1::PredefinedSpeedZone_t {};
struct CustomSpeedZone_t : ko1::CustomSpeedZone_t {};
struct PredefinedHeartRateZone_t : ko1::PredefinedHeartRateZone_t {};
using CustomHeartRateZone_t = kwx::common::CustomHeartRateZone_t<HeartRateValuePtr_t>;
using ZonePtr_t =
    xml::Holder_t<PredefinedSpeedZone_t, CustomSpeedZone_t, PredefinedHeartRateZone_t, CustomHeartRateZone_t>;

using Speed_t = kwx::common::Speed_t<ZonePtr_t>;
using HeartRate_t = kwx::common::HeartRate_t<ZonePtr_t>;
struct None_t : ko1::None_t {};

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
