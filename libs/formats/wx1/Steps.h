/*
 * Describes an XML document of workout steps that aim at a power. Each step joins a duration,
 * built from the shared workout types, with a power target; the target holds a zone, which is
 * either a numbered one or a pair of bounds, and each bound is in watts or in percent. The choices
 * are made by holders, whose alternatives are separate structs, and each struct's Members names
 * its XML elements for the binder.
 */
#pragma once

#include "glo/win/Resource.h"
#include "kwx_common/Workouts.h"
#include "xml/Element.h"
#include "xml/Holder.h"

namespace wx1 {

inline constexpr std::wstring_view Namespace = GLO_SCHEMA_ROOT L"WorkoutExtension/v1";
inline constexpr std::wstring_view SchemaLocation = GLO_SCHEMA_ROOT L"WorkoutExtensionv1.xsd";
inline constexpr win::Resource_t SchemaResource{"XSD", 25664, "kwx_common/WorkoutExtensionv1.xsd"};

using kwx::common::CaloriesBurned_t, kwx::common::Distance_t, kwx::common::HeartRateAsPercentOfMax_t,
    kwx::common::Time_t, kwx::common::UserInitiated_t;
using kwx::common::Intensity_t, kwx::common::PercentOfMax_t, kwx::common::positiveByte, kwx::common::PowerZoneNumbers_t,
    kwx::common::RestrictedToken_t, kwx::common::StepId_t, kwx::common::Token_t;
using xml::Extensions_t;

using HeartRateInBeatsPerMinute_t = kwx::common::HeartRateInBeatsPerMinute_t<positiveByte>;
using HeartRateValuePtr_t = xml::Holder_t<HeartRateInBeatsPerMinute_t, HeartRateAsPercentOfMax_t>;

using HeartRateAbove_t = kwx::common::HeartRateAbove_t<HeartRateValuePtr_t>;
using HeartRateBelow_t = kwx::common::HeartRateBelow_t<HeartRateValuePtr_t>;
using DurationPtr_t = kwx::common::DurationPtr_t<HeartRateValuePtr_t>;

using PowerPercentOfMax_t = xml::Range_t<xml::unsignedShortConverter_t, 0, 1000>;

struct PowerInWatts_t {
    // The structs that serve as alternatives in a holder each carry a TypeName. Power_t, which is
    // used directly, has none.
    static constexpr std::wstring_view TypeName = L"PowerInWatts_t";

    std::uint16_t value = 0;

    void Members(auto& bind) { bind.Child("Value", value); }
};

struct PowerAsPercentOfFTP_t {
    static constexpr std::wstring_view TypeName = L"PowerAsPercentOfFTP_t";

    // Limited to 0 to 1000, so values above 100 are allowed: 250 is two and a half times the
    // threshold power.
    PowerPercentOfMax_t value;

    void Members(auto& bind) { bind.Child("Value", value); }
};

using PowerValuePtr_t = xml::Holder_t<PowerInWatts_t, PowerAsPercentOfFTP_t>;

struct PredefinedPowerZone_t {
    static constexpr std::wstring_view TypeName = L"PredefinedPowerZone_t";

    PowerZoneNumbers_t number;

    void Members(auto& bind) { bind.Child("Number", number); }
};

// Each bound has its own holder, so the types allow one in watts and the other in percent. Code
// that compares the two has to look at the kind of each first.
struct CustomPowerZone_t {
    static constexpr std::wstring_view TypeName = L"CustomPowerZone_t";

    PowerValuePtr_t low;
    PowerValuePtr_t high;

    void Members(auto& bind)
    {
        bind.Child("Low", low);
        bind.Child("High", high);
    }
};

using ZonePtr_t = xml::Holder_t<PredefinedPowerZone_t, CustomPowerZone_t>;

// Stands directly in the target's place in Step_t below, not as one choice of a holder, so a step
// of this schema has no other kind of target.
struct Power_t {
    ZonePtr_t powerZone;

    void Members(auto& bind) { bind.Child("PowerZone", powerZone); }
};

using Step_t = kwx::common::Step_t<DurationPtr_t, Power_t>;

/// The steps of a workout that have a power target, which KWX v2 itself cannot express.
struct Steps_t : xml::Root_t<Steps_t, Namespace> {
    static constexpr std::wstring_view RootName = L"Steps";

    // The steps form a flat list: the element type is Step_t itself, which leaves no place for a
    // repeat.
    xml::Vector_t<Step_t> steps;
    glo::Optional_t<xml::Extensions_t> extensions;

    void Members(auto& bind)
    {
        bind.Child("Step", steps);
        bind.Child("Extensions", extensions);
    }
};

} // namespace wx1
