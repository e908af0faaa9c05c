/*
 * Models a workout as a tree: a Step_t joins its duration, which is what ends it, with the target
 * to keep meanwhile, and a Repeat_t holds steps or further repeats. Where a schema allows one of
 * several types, the field is an xml::Holder_t over them or a template parameter that stands for
 * one. Members hands the fields to the binder by element name, so a field that is not named there
 * takes no part in binding.
 */
#pragma once

#include "kwx_common/Values.h"
#include "kwx_common/Zones.h"
#include "xml/Element.h"
#include "xml/Holder.h"

namespace kwx::common {

// The steps of a workout. The schemas differ in how a heart rate is held and in the targets that they allow.

using Repetitions_t = xml::Range_t<xml::positiveIntegerConverter_t, 2, 99>;

// Durations: what ends a step.

struct Time_t {
    static constexpr std::wstring_view TypeName = L"Time_t";

    // At most 65535, so a step by time can last a little over 18 hours.
    std::uint16_t seconds = 0;

    void Members(auto& bind) { bind.Child("Seconds", seconds); }
};

struct Distance_t {
    static constexpr std::wstring_view TypeName = L"Distance_t";

    std::uint16_t meters = 0;

    void Members(auto& bind) { bind.Child("Meters", meters); }
};

// The limit is of a type that the schema supplies, so that it can be a holder of beats per minute
// or of a percentage of the maximum.
template <class HeartRateValuePtr>
struct HeartRateAbove_t {
    static constexpr std::wstring_view TypeName = L"HeartRateAbove_t";

    HeartRateValuePtr heartRate;

    void Members(auto& bind) { bind.Child("HeartRate", heartRate); }
};

template <class HeartRateValuePtr>
struct HeartRateBelow_t {
    static constexpr std::wstring_view TypeName = L"HeartRateBelow_t";

    HeartRateValuePtr heartRate;

    void Members(auto& bind) { bind.Child("HeartRate", heartRate); }
};

struct CaloriesBurned_t {
    static constexpr std::wstring_view TypeName = L"CaloriesBurned_t";

    std::uint16_t calories = 0;

    void Members(auto& bind) { bind.Child("Calories", calories); }
};

// Has nothing to bind: that a holder contains this type is the whole content.
struct UserInitiated_t {
    static constexpr std::wstring_view TypeName = L"UserInitiated_t";

    void Members(auto&) {}
};

template <class HeartRateValuePtr>
using DurationPtr_t = xml::Holder_t<Time_t, Distance_t, HeartRateAbove_t<HeartRateValuePtr>,
                                    HeartRateBelow_t<HeartRateValuePtr>, CaloriesBurned_t, UserInitiated_t>;

// Targets: what the athlete keeps within during a step.

template <class ZonePtr>
struct Speed_t {
    static constexpr std::wstring_view TypeName = L"Speed_t";

    ZonePtr speedZone;

    void Members(auto& bind) { bind.Child("SpeedZone", speedZone); }
};

template <class ZonePtr>
struct HeartRate_t {
    static constexpr std::wstring_view TypeName = L"HeartRate_t";

    ZonePtr heartRateZone;

    void Members(auto& bind) { bind.Child("HeartRateZone", heartRateZone); }
};

struct Cadence_t {
    static constexpr std::wstring_view TypeName = L"Cadence_t";

    double low = 0;
    double high = 0;

    void Members(auto& bind)
    {
        bind.Child("Low", low);
        bind.Child("High", high);
    }
};

struct None_t {
    static constexpr std::wstring_view TypeName = L"None_t";

    void Members(auto&) {}
};

template <class DurationPtr, class Target>
struct Step_t {
    static constexpr std::wstring_view TypeName = L"Step_t";

    StepId_t stepId; ///< Unique among the steps and repeats of a workout.
    glo::Optional_t<RestrictedToken_t> name;
    DurationPtr duration;
    Intensity_t intensity;
    Target target;

    void Members(auto& bind)
    {
        bind.Child("StepId", stepId);
        bind.Child("Name", name);
        bind.Child("Duration", duration);
        bind.Child("Intensity", intensity);
        bind.Child("Target", target);
    }
};

// Declared ahead because AbstractStepPtr_t has to name it, while its own children are a list of
// those pointers.
template <class Step>
struct Repeat_t;

template <class Step>
using AbstractStepPtr_t = xml::Holder_t<Repeat_t<Step>, Step>;

template <class Step>
struct Repeat_t {
    static constexpr std::wstring_view TypeName = L"Repeat_t";

    // Shares its numbers with the steps: as ids run from 1 to 20 without duplicates, a workout has
    // room for 20 steps and repeats together.
    StepId_t stepId;
    // From 2 to 99; both 1 and 100 are refused.
    Repetitions_t repetitions;
    // Can hold repeats as well, so code that walks a workout has to recurse.
    xml::Vector_t<AbstractStepPtr_t<Step>> children;

    void Members(auto& bind)
    {
        bind.Child("StepId", stepId);
        bind.Child("Repetitions", repetitions);
        bind.Child("Child", children);
    }
};

/// The three top folders of the workouts.
template <class Folder>
struct Workouts_t {
    Folder running;
    Folder biking;
    Folder other;
    glo::Optional_t<xml::Extensions_t> extensions;

    void Members(auto& bind)
    {
        bind.Child("Running", running);
        bind.Child("Biking", biking);
        bind.Child("Other", other);
        bind.Child("Extensions", extensions);
    }
};

} // namespace kwx::common
