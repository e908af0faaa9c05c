#pragma once

#include "kwx_common/Values.h"
#include "kwx_common/Zones.h"
#include "xml/Element.h"

#include <utility>

namespace kwx::common {

// What both versions of the user profile have in common.

using HeartRateType_t = xml::TokenOf_t<L"Percent Max", L"Beats Per Minute">;
using ProfileHeartRate_t = HeartRateInBeatsPerMinute_t<positiveByte>;

struct ProfileHeartRateZone_t {
    HeartRateZoneNumbers_t number;
    HeartRateType_t viewAs;
    ProfileHeartRate_t low;
    ProfileHeartRate_t high;

    void Members(auto& bind)
    {
        bind.Child("Number", number);
        bind.Child("ViewAs", viewAs);
        bind.Child("Low", low);
        bind.Child("High", high);
    }
};

struct ProfileSpeedZone_t {
    SpeedZoneNumbers_t number;
    glo::Optional_t<RestrictedToken_t> name;
    CustomSpeedZone_t value;

    void Members(auto& bind)
    {
        bind.Child("Number", number);
        bind.Child("Name", name);
        bind.Child("Value", value);
    }
};

struct WheelData_t {
    std::uint32_t sizeMillimeters = 0;
    glo::Optional_t<xml::Extensions_t> extensions;
    bool autoWheelSize = false;

    void Members(auto& bind)
    {
        bind.Child("SizeMillimeters", sizeMillimeters);
        bind.Child("Extensions", extensions);
        bind.Attribute("AutoWheelSize", autoWheelSize);
    }
};

/// The settings of one sport.
template <class Base>
struct ProfileActivity_t : Base {
    static constexpr std::wstring_view TypeName = L"ProfileActivity_t";

    Sport_t sport;

    void Members(auto& bind)
    {
        Base::Members(bind);
        bind.Attribute("Sport", sport);
    }
};

/// The sport of the settings for cycling, which the schemas fix to "Biking". A file that was never held against
/// the schema may give another; it is kept as read, but a copy is for cycling again, so that settings copied from
/// such a file are written back valid.
struct BikingSport_t : Sport_t {
    BikingSport_t() : Sport_t{L"Biking"} {}
    /// As read or assigned.
    BikingSport_t(Sport_t sport) : Sport_t{std::move(sport)} {}
    BikingSport_t(const BikingSport_t&) : BikingSport_t{} {}
    BikingSport_t(BikingSport_t&&) noexcept = default;
    ~BikingSport_t() = default;

    BikingSport_t& operator=(const BikingSport_t&)
    {
        Sport_t::operator=(Sport_t{L"Biking"});
        return *this;
    }
    BikingSport_t& operator=(BikingSport_t&&) noexcept = default;
};

/// The settings for cycling; a valid one has three bikes.
template <class Base, class Bike>
struct BikeProfileActivity_t : Base {
    static constexpr std::wstring_view TypeName = L"BikeProfileActivity_t";

    xml::Vector_t<Bike> bikes;
    BikingSport_t sport;

    void Members(auto& bind)
    {
        Base::Members(bind);
        bind.Child("Bike", bikes);
        bind.Attribute("Sport", sport);
    }
};

} // namespace kwx::common
