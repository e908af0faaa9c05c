#pragma once

#include "fdi/profile/ProfileActivityZone.h"
#include "fdi/tables/ProfileTables.h"
#include "glo/AutoPtr.h"
#include "glo/Optional.h"
#include "glo/PointerVector.h"

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace fdi {

/// The zones of one type, in the order in which they were added.
using ProfileActivityZoneGroup_t = glo::PointerVector_t<ProfileActivityZone_t>;

/// The profile's settings and zones for one sport category. The profile holds its activities, and each activity its
/// zone groups, by value: nothing outside the profile keeps one, so there is no owner to share them with.
struct ProfileActivity_t {
    explicit ProfileActivity_t(ProfileActivityData_t activityRow) : row(activityRow) {}

    /// Appends the zone to the group of its type.
    void AddZoneGroup(glo::AutoPtr_t<ProfileActivityZone_t> zone);
    bool HasZones(ZoneType_t type) const { return zoneGroups.contains(type); }
    /// There must be zones of this type.
    const ProfileActivityZoneGroup_t& GetZones(ZoneType_t type) const;
    /// Turns the row into a new one; the zones hold no row of their own.
    void ResetForInsert() { row.ResetForInsert(); }

    ProfileActivityData_t row;
    std::map<ZoneType_t, ProfileActivityZoneGroup_t> zoneGroups;
};

/// The user's profile with its settings for each sport category and the user's bikes.
struct Profile_t {
    Profile_t(glo::Optional_t<std::wstring> name, ProfileData_t profileRow) : userName(std::move(name)), row(profileRow)
    {
    }

    /// The profile must not have an activity of that sport category yet.
    void AddProfileActivity(ProfileActivity_t activity);
    bool HasProfileActivity(std::uint8_t sportCategoryId) const { return activities.contains(sportCategoryId); }
    /// The profile must have an activity of this sport category.
    const ProfileActivity_t& GetProfileActivity(std::uint8_t sportCategoryId) const;

    void AddBike(BikeData_t bike) { bikes.push_back(std::move(bike)); }

    /// Turns every row into a new one.
    void ResetIds();

    glo::Optional_t<std::wstring> userName; ///< When absent, saving leaves the stored name alone.
    ProfileData_t row;
    std::map<std::uint8_t, ProfileActivity_t> activities; ///< By sport category.
    std::vector<BikeData_t> bikes;
};

} // namespace fdi
