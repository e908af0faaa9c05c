/*
 * Fills and queries the in-memory profile: zones are grouped by type, activities keyed by sport
 * category.
 */
#include "fdi/profile/Profile.h"

#include "glo/Assert.h"

namespace fdi {

void ProfileActivity_t::AddZoneGroup(glo::AutoPtr_t<ProfileActivityZone_t> zone)
{
    // Read before the move, which empties `zone`. The subscript below creates the group with its
    // first zone.
    const ZoneType_t type = zone->zoneType;
    zoneGroups[type].push_back(std::move(zone));
}

const ProfileActivityZoneGroup_t& ProfileActivity_t::GetZones(ZoneType_t type) const
{
    glo::Assert(HasZones(type));
    return zoneGroups.at(type);
}

void Profile_t::AddProfileActivity(ProfileActivity_t activity)
{
    const std::uint8_t sportCategoryId = activity.row.sportCategoryId;
    // Without this check, emplace would silently keep the old activity and drop the new one.
    glo::Assert(!HasProfileActivity(sportCategoryId));
    activities.emplace(sportCategoryId, std::move(activity));
}

const ProfileActivity_t& Profile_t::GetProfileActivity(std::uint8_t sportCategoryId) const
{
    glo::Assert(HasProfileActivity(sportCategoryId));
    return activities.at(sportCategoryId);
}

void Profile_t::ResetIds()
{
    row.ResetForInsert();
    for (auto& [sportCategoryId, activity] : activities)
        activity.ResetForInsert();
    for (BikeData_t& bike : bikes)
        bike.ResetForInsert();
}

} // namespace fdi
