/*
 * Describes an XML user profile as nested structs: personal data at the root and below it a list
 * of activities, each either the general kind or the bike kind. The two kinds are built from
 * templates shared with other schemas, filled in with this schema's own activity base and bike
 * data. Each struct's Members pairs its fields with their XML names for whatever binder is passed
 * in.
 */
#pragma once

#include "glo/win/Resource.h"
#include "kwx_common/Profile.h"
#include "xml/Element.h"
#include "xml/Holder.h"

namespace up1 {

inline constexpr std::wstring_view Namespace = GLO_SCHEMA_ROOT L"UserProfile/v1";
inline constexpr win::Resource_t SchemaResource{"XSD", 25657, "kwx_common/UserProfilev1.xsd"};

using kwx::common::CustomSpeedZone_t, kwx::common::ProfileHeartRateZone_t, kwx::common::ProfileSpeedZone_t,
    kwx::common::WheelData_t;
using kwx::common::Gender_t, kwx::common::HeartRateType_t, kwx::common::HeartRateZoneNumbers_t,
    kwx::common::positiveByte, kwx::common::RestrictedToken_t, kwx::common::SpeedInMetersPerSecond_t,
    kwx::common::SpeedType_t, kwx::common::SpeedZoneNumbers_t, kwx::common::Sport_t, kwx::common::Token_t;
using xml::Extensions_t;

using HeartRateInBeatsPerMinute_t = kwx::common::ProfileHeartRate_t;

// One bike of a bike activity. The numbers start at 0 and have no unset state, so a 0 does not
// tell whether a value was ever given.
struct BikeData_t {
    RestrictedToken_t name;
    double odometerMeters = 0;
    double weightKilograms = 0;
    WheelData_t wheelSize;
    glo::Optional_t<xml::Extensions_t> extensions;
    bool hasCadenceSensor = false;

    void Members(auto& bind)
    {
        bind.Child("Name", name);
        bind.Child("OdometerMeters", odometerMeters);
        bind.Child("WeightKilograms", weightKilograms);
        bind.Child("WheelSize", wheelSize);
        bind.Child("Extensions", extensions);
        // Bound as an attribute of the bike's element, while the other fields are child elements.
        bind.Attribute("HasCadenceSensor", hasCadenceSensor);
    }
};

/// What every sport has; a valid one has five heart-rate zones and ten speed zones.
struct AbstractProfileActivity_t {
    HeartRateInBeatsPerMinute_t maximumHeartRateBpm;
    double gearWeightKilograms = 0;
    // Both zone lists start empty. Whoever creates an activity has to fill in all five and ten
    // zones for it to be valid.
    xml::Vector_t<ProfileHeartRateZone_t> heartRateZones;
    xml::Vector_t<ProfileSpeedZone_t> speedZones;
    glo::Optional_t<xml::Extensions_t> extensions;

    void Members(auto& bind)
    {
        bind.Child("MaximumHeartRateBpm", maximumHeartRateBpm);
        bind.Child("GearWeightKilograms", gearWeightKilograms);
        bind.Child("HeartRateZones", heartRateZones);
        bind.Child("SpeedZones", speedZones);
        bind.Child("Extensions", extensions);
    }
};

using ProfileActivity_t = kwx::common::ProfileActivity_t<AbstractProfileActivity_t>;

using BikeProfileActivity_t = kwx::common::BikeProfileActivity_t<AbstractProfileActivity_t, BikeData_t>;

using AbstractProfileActivityPtr_t = xml::Holder_t<ProfileActivity_t, BikeProfileActivity_t>;

// Passes itself to Root_t as a template argument, which gives the base access to RootName and
// Members without virtual calls.
struct ProfileData_t : xml::Root_t<ProfileData_t, Namespace> {
    static constexpr std::wstring_view RootName = L"Profile";

    glo::Date_t birthDate;
    double weightKilograms = 0;
    Gender_t gender;
    // Each entry is a holder for one of the two activity kinds, so general and bike activities can
    // stand in one list, in any order.
    xml::Vector_t<AbstractProfileActivityPtr_t> activities;
    glo::Optional_t<xml::Extensions_t> extensions;

    void Members(auto& bind)
    {
        bind.Child("BirthDate", birthDate);
        bind.Child("WeightKilograms", weightKilograms);
        bind.Child("Gender", gender);
        bind.Child("Activities", activities);
        bind.Child("Extensions", extensions);
    }
};

} // namespace up1
