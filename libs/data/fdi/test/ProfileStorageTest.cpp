/*
 * Checks how a profile with its activities, zones and bikes is saved, loaded, replaced and
 * deleted, and which rules the objects keep in memory. Tests on the database fixture go through a
 * connection; the plain ones below them do not. MakeProfile supplies the common sample, and
 * GetZoneRows flattens the polymorphic zones into plain rows, so that a loaded profile can be
 * compared with the saved one.
 */
#include "fdi/Connection.h"
#include "fdi/profile/ProfileQueries.h"
#include "fdi/testing/DatabaseTest.h"
#include "glo/Exception.h"
#include "sql/SqlException.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <limits>
#include <utility>

namespace fdi {
namespace {

constexpr std::uint8_t Biking = 1;

Profile_t MakeProfile()
{
    ProfileActivity_t biking{{.sportCategoryId = Biking, .maxHeartRate = 188}};
    // Heart rate zone 2 goes in before zone 1, which gives the check of the load order below
    // something to prove.
    biking.AddZoneGroup(glo::MakeAuto<ProfileActivityZoneHR_t>(2, 140, 160));
    biking.AddZoneGroup(glo::MakeAuto<ProfileActivityZoneSpeed_t>(1, L"Easy", 5.5F, 7.5F));
    biking.AddZoneGroup(glo::MakeAuto<ProfileActivityZoneHR_t>(1, 120, 140));
    biking.AddZoneGroup(glo::MakeAuto<ProfileActivityZonePower_t>(1, 300, 1000));
    biking.AddZoneGroup(glo::MakeAuto<ProfileActivityZoneMet_t>(1, 100, 120, 4, 900));

    Profile_t profile{L"Ada", {.dateOfBirth = glo::Date_t{1975, 3, 21}}};
    profile.AddProfileActivity(std::move(biking));
    profile.AddBike({.name = L"Road"});
    return profile;
}

// The same 0 is passed for each zone, so rows from two profiles differ only by the zones' own
// values. The profile needs a biking activity with zones of this type, since both lookups assert
// otherwise.
std::vector<ProfileActivityZoneData_t> GetZoneRows(const Profile_t& profile, ZoneType_t type)
{
    std::vector<ProfileActivityZoneData_t> rows;
    for (const auto& zone : profile.GetProfileActivity(Biking).GetZones(type))
        rows.push_back(zone->MakeRow(0));
    return rows;
}

using ProfileStorageTest = DatabaseTest_t;

TEST_F(ProfileStorageTest, SavingReplacesTheProfileWithItsZonesAndBikes)
{
    EXPECT_FALSE(LoadProfile() || CurrentProfileExists());
    Profile_t profile = MakeProfile();
    SaveProfile(profile);
    // A save without a user name must leave the stored one alone: the load below still finds Ada.
    profile.userName.Reset();
    SaveProfile(profile);

    const auto loaded = LoadProfile();
    EXPECT_EQ(loaded->userName, L"Ada");
    EXPECT_EQ(loaded->bikes.size(), 1U);
    // Dates are stored as one number, year * 10000 + month * 100 + day: 19750000 + 300 + 21. The
    // single element also shows that the second save added no second profile.
    EXPECT_EQ(GetConnection()->SelectValues<int>("select DateOfBirth from Profiles"), std::vector{19750321});
    for (const ZoneType_t type : {ZoneType_t::Speed, ZoneType_t::Power, ZoneType_t::MetRate})
        EXPECT_EQ(GetZoneRows(*loaded, type), GetZoneRows(profile, type));
    EXPECT_EQ(GetZoneRows(*loaded, ZoneType_t::HeartRate).at(0).lowInt, 120) << "zones load by number";
}

TEST_F(ProfileStorageTest, FailedSaveKeepsTheStoredProfile)
{
    Profile_t profile = MakeProfile();
    SaveProfile(profile);
    profile.userName = L"Bob";
    // The new name and the refused category go into the same save, so finding Ada afterwards shows
    // that the save was undone as a whole.
    profile.AddProfileActivity(ProfileActivity_t{{.sportCategoryId = 77}});

    EXPECT_THROW(SaveProfile(profile), sql::SqlException_t);
    EXPECT_EQ(LoadProfile()->userName, L"Ada");
    EXPECT_EQ(GetZoneRows(*LoadProfile(), ZoneType_t::HeartRate).size(), 2U);
}

TEST_F(ProfileStorageTest, DeletingAProfileTakesItsActivitiesAndZonesAndUnknownCodesAreRefused)
{
    Profile_t profile = MakeProfile();
    SaveProfile(profile);
    const auto connection = GetConnection();
    const sql::Bindings_t stored{{"@ProfileId", profile.row.id}};
    // Column names cannot be bound as parameters, so column and value are formatted into the
    // statement and only the profile id is bound. Returns the number of rows inserted.
    const auto insertActivity = [&](const char* columns, const char* values) {
        return connection->Execute(fmt::format("insert into ProfileActivities (ProfileId, SportCategoryId, {}) "
                                               "values (@ProfileId, 0, {})",
                                               columns, values),
                                   stored);
    };
    EXPECT_EQ(insertActivity("PowerDisplayType", "NULL"), 1);
    EXPECT_THROW(insertActivity("PowerDisplayType", "2"), sql::SqlException_t);
    EXPECT_THROW(insertActivity("HeartRateDisplayType", "2"), sql::SqlException_t);
    EXPECT_THROW(connection->Execute("update Profiles set Gender = 2 where ProfileId = @ProfileId", stored),
                 sql::SqlException_t);
    connection->Execute("update Profiles set Gender = 1 where ProfileId = @ProfileId", stored);
    EXPECT_EQ(connection->SelectValue<std::string>("select Description from Profiles join Genders using (Gender)"),
              "Male");

    // The counts cover the sample's biking activity with its five zones as well as the row
    // inserted by hand above. Counts cannot be negative, so a sum of 0 means that both tables are
    // empty.
    connection->Execute("delete from Profiles where ProfileId = @ProfileId", stored);
    EXPECT_EQ(CountRows("ProfileActivities") + CountRows("ProfileActivityZones"), 0);
    EXPECT_EQ(CountRows("Bikes"), 1) << "bikes belong to the database, not to a profile";
}

TEST(ProfileZone, MissingOrOversizedValuesReadAsZeroAndMarkItIncomplete)
{
    // Without a type the zone reads as heart rate. 300 is too large for one and becomes 0, while
    // 150 stays; the name does not reach the row.
    const auto heartRate = MakeProfileActivityZone({.name = L"Dropped", .lowInt = 300, .highInt = 150});
    EXPECT_TRUE(heartRate->isIncomplete);
    EXPECT_EQ(heartRate->MakeRow(0), (ProfileActivityZoneData_t{.lowInt = 0, .highInt = 150}));

    // Two whole numbers complete a power zone. A speed zone takes its limits from the float
    // fields, and a MET zone needs more than these two values.
    const auto isIncomplete = [](ZoneType_t type) {
        return MakeProfileActivityZone({.profileActivityZoneType = type, .lowInt = 100, .highInt = 200})->isIncomplete;
    };
    EXPECT_FALSE(isIncomplete(ZoneType_t::Power));
    EXPECT_TRUE(isIncomplete(ZoneType_t::Speed));
    EXPECT_TRUE(isIncomplete(ZoneType_t::MetRate));

    // A speed beyond either end of the float range (as a stored double far out of it reads) is no speed.
    constexpr float Infinity = std::numeric_limits<float>::infinity();
    // Each pair spoils one end only: {-inf, 5} must give 0 and 5, and {5, inf} must give 5 and 0.
    for (const auto& [low, high] : {std::pair{-Infinity, 5.0F}, std::pair{5.0F, Infinity}}) {
        const auto speed =
            MakeProfileActivityZone({.profileActivityZoneType = ZoneType_t::Speed, .lowFloat = low, .highFloat = high});
        EXPECT_TRUE(speed->isIncomplete) << low << " " << high;
        const auto row = speed->MakeRow(0);
        EXPECT_EQ(*row.lowFloat, low == -Infinity ? 0.0F : low);
        EXPECT_EQ(*row.highFloat, high == Infinity ? 0.0F : high);
    }
}

TEST(Profile, HoldsOneActivityForEachSportCategory)
{
    Profile_t profile = MakeProfile();
    EXPECT_THROW(profile.AddProfileActivity(ProfileActivity_t{{.sportCategoryId = Biking}}), glo::Assert_t);
    EXPECT_THROW(profile.GetProfileActivity(0), glo::Assert_t);

    const ProfileActivity_t& biking = profile.GetProfileActivity(Biking);
    EXPECT_EQ(biking.GetZones(ZoneType_t::Speed).at(0)->name, L"Easy");
    EXPECT_FALSE(biking.GetZones(ZoneType_t::HeartRate).at(0)->name);
    const ProfileActivity_t running{{.sportCategoryId = 0}};
    // HasZones is the question to ask first: GetZones asserts for a type without zones instead of
    // returning an empty list.
    EXPECT_FALSE(running.HasZones(ZoneType_t::Power));
    EXPECT_THROW(running.GetZones(ZoneType_t::Power), glo::Assert_t);
}

TEST(Profile, ResetIdsLeavesEveryRowNewAndKeepsItsValues)
{
    Profile_t profile = MakeProfile();
    profile.AddProfileActivity(ProfileActivity_t{{.sportCategoryId = 0}});
    const auto stored = [](Row_t& row, Id_t id) {
        row.id = id;
        row.modified = row.deleted = true;
    };
    stored(profile.row, 3);
    for (auto& [sportCategoryId, activity] : profile.activities)
        stored(activity.row, 10 + sportCategoryId);
    stored(profile.bikes.at(0), 7);

    profile.ResetIds();
    std::vector<const Row_t*> rows{&profile.row, &profile.bikes.at(0)};
    for (const auto& [sportCategoryId, activity] : profile.activities)
        rows.push_back(&activity.row);
    for (const Row_t* row : rows)
        EXPECT_EQ(std::tuple(row->id, row->modified, row->deleted), std::tuple(0, false, false));
    EXPECT_EQ(profile.GetProfileActivity(Biking).row.maxHeartRate, 188);
    EXPECT_EQ(profile.bikes.at(0).name, L"Road");
}

} // namespace
} // namespace fdi
