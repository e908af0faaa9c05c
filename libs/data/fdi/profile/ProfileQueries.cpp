/*
 * Loads the current profile, the Profiles row whose DateReplaced is null, together with its
 * activities, zones and bikes, and saves one by replacing it whole. Loading goes from the profile
 * row to the activities and then the zones, as each step hangs its rows on the one before. Saving
 * goes down the same way, because each child row needs the new id of its parent.
 */
#include "fdi/profile/ProfileQueries.h"

#include "fdi/Connection.h"
#include "fdi/account/UserQueries.h"
#include "fdi/impl/SelectRows.h"
#include "glo/Assert.h"
#include "sql/Query.h"
#include "sql/Savepoint.h"

#include <cstdint>
#include <string>
#include <utility>

namespace fdi {
namespace {

void LoadProfileActivities(Profile_t& profile)
{
    for (const ProfileActivityData_t& row : SelectRows<ProfileActivityDataManager_t>(
             "from ProfileActivities where ProfileId = @ProfileId", {{"@ProfileId", profile.row.id}}))
        profile.AddProfileActivity(ProfileActivity_t{row});
}

void LoadProfileActivityZones(Profile_t& profile)
{
    // A zone row names its activity by row id, while the profile keys activities by sport
    // category, so the join fetches that key too. Sorting by ZoneNumber sets the order within each
    // group, since zones are appended as they are read.
    const std::string select =
        MakeSelect<ProfileActivityZoneDataManager_t>("", "z.") +
        ", a.SportCategoryId as SportCategoryId from ProfileActivityZones z, ProfileActivities a "
        "where z.ProfileActivityId = a.ProfileActivityId and a.ProfileId = @ProfileId "
        "order by z.ProfileActivityId, z.ProfileActivityZoneType, z.ZoneNumber";
    GetConnection()->ForEachRow(select, {{"@ProfileId", profile.row.id}}, [&](const sql::Query_t& query) {
        const auto sportCategoryId = static_cast<std::uint8_t>(query.GetInt("SportCategoryId"));
        auto zone = MakeProfileActivityZone(ProfileActivityZoneDataManager_t::ReadRow(query));
        // Holds only if LoadProfileActivities has run for this same profile.
        glo::Assert(profile.HasProfileActivity(sportCategoryId));
        profile.activities.at(sportCategoryId).AddZoneGroup(std::move(zone));
    });
}

// Bikes are not tied to a profile row, so the whole table is read.
void LoadBikes(Profile_t& profile)
{
    profile.bikes = SelectRows<BikeDataManager_t>("from Bikes order by BikeId");
}

void SaveProfileActivityZones(Id_t profileActivityId, const ProfileActivityZoneGroup_t& zones)
{
    std::vector<ProfileActivityZoneData_t> rows;
    for (const auto& zone : zones)
        rows.push_back(zone->MakeRow(profileActivityId));
    ProfileActivityZoneDataManager_t::SaveAll(rows);
}

} // namespace

glo::Optional_t<Profile_t> LoadProfile()
{
    auto userName = GetUserName();
    const auto row = GetCurrentProfileData();
    if (!row)
        return {};

    Profile_t profile{std::move(userName), *row};
    LoadProfileActivities(profile);
    LoadProfileActivityZones(profile);
    LoadBikes(profile);
    return profile;
}

// Changes the caller's profile as well: its rows are reset and then take the ids of the newly
// saved ones.
void SaveProfile(Profile_t& profile)
{
    const auto connection = GetConnection();
    // Spans the deletion and all the inserts, and is released only after the last of them.
    sql::Savepoint_t savepoint{*connection};
    DeleteCurrentProfile();
    if (profile.userName)
        UpdateUserName(profile.userName);

    profile.ResetIds();
    // Profiles counts no ids of its own (no AUTOINCREMENT, as the file's schema has it): with the old row gone,
    // the new one may well take its id again. Nothing may tell profiles apart by their ids.
    ProfileDataManager_t::Save(profile.row);
    for (auto& [sportCategoryId, activity] : profile.activities) {
        // Must follow the save of the profile row. If that row gets id 4 and the activity then
        // gets 9, the activity stores 4 and its zones store 9.
        activity.row.profileId = profile.row.id;
        ProfileActivityDataManager_t::Save(activity.row);
        for (const auto& [type, zones] : activity.zoneGroups)
            SaveProfileActivityZones(activity.row.id, zones);
    }

    DeleteAllBikes();
    BikeDataManager_t::SaveAll(profile.bikes);
    savepoint.Release();
}

bool CurrentProfileExists()
{
    return GetConnection()->HasRow("select ProfileId from Profiles where DateReplaced is null limit 1");
}

glo::Optional_t<ProfileData_t> GetCurrentProfileData()
{
    return SelectFirstRow<ProfileDataManager_t>("from Profiles where DateReplaced is null limit 1");
}

// Rows with a DateReplaced are kept.
void DeleteCurrentProfile()
{
    GetConnection()->Execute("delete from Profiles where DateReplaced is null");
}

void DeleteAllBikes()
{
    GetConnection()->Execute("delete from Bikes");
}

} // namespace fdi
