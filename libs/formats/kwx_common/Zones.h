/*
 * Defines heart rates and the zones that targets refer to, either by the number of a zone in the
 * user's profile or by bounds of their own. ZonePtr_t gathers the four zone types in one holder,
 * and its template parameter decides how the bounds of a custom heart-rate zone are held.
 */
#pragma once

#include "kwx_common/Values.h"
#include "xml/Element.h"
#include "xml/Holder.h"

namespace kwx::common {

template <class Bpm>
struct HeartRateInBeatsPerMinute_t {
    static constexpr std::wstring_view TypeName = L"HeartRateInBeatsPerMinute_t";

    // The braces matter when Bpm is a built-in number, which could otherwise start out
    // indeterminate.
    Bpm value{};

    void Members(auto& bind) { bind.Child("Value", value); }
};

struct HeartRateAsPercentOfMax_t {
    static constexpr std::wstring_view TypeName = L"HeartRateAsPercentOfMax_t";

    PercentOfMax_t value;

    void Members(auto& bind) { bind.Child("Value", value); }
};

/// One of the speed zones of the user's profile.
struct PredefinedSpeedZone_t {
    static constexpr std::wstring_view TypeName = L"PredefinedSpeedZone_t";

    SpeedZoneNumbers_t number;

    void Members(auto& bind) { bind.Child("Number", number); }
};

struct CustomSpeedZone_t {
    static constexpr std::wstring_view TypeName = L"CustomSpeedZone_t";

    SpeedType_t viewAs;
    // In meters per second even when viewAs says Pace, and above 0.
    SpeedInMetersPerSecond_t lowInMetersPerSecond;
    SpeedInMetersPerSecond_t highInMetersPerSecond;

    void Members(auto& bind)
    {
        bind.Child("ViewAs", viewAs);
        bind.Child("LowInMetersPerSecond", lowInMetersPerSecond);
        bind.Child("HighInMetersPerSecond", highInMetersPerSecond);
    }
};

/// One of the heart-rate zones of the user's profile.
struct PredefinedHeartRateZone_t {
    static constexpr std::wstring_view TypeName = L"PredefinedHeartRateZone_t";

    HeartRateZoneNumbers_t number;

    void Members(auto& bind) { bind.Child("Number", number); }
};

template <class HeartRateValuePtr>
struct CustomHeartRateZone_t {
    static constexpr std::wstring_view TypeName = L"CustomHeartRateZone_t";

    HeartRateValuePtr low;
    HeartRateValuePtr high;

    void Members(auto& bind)
    {
        bind.Child("Low", low);
        bind.Child("High", high);
    }
};

// Serves speed and heart-rate targets alike, so who takes a zone out has to ask which type it
// holds.
template <class HeartRateValuePtr>
using ZonePtr_t = xml::Holder_t<PredefinedSpeedZone_t, CustomSpeedZone_t, PredefinedHeartRateZone_t,
                                CustomHeartRateZone_t<HeartRateValuePtr>>;

} // namespace kwx::common
