/*
 * Builds a user profile, a calorie table and two activity goals from fixed values. The profile
 * starts as the default one and is then changed in place through references into it, so what is
 * not set here keeps its default. Its running activity uses the same calorie table that callers
 * can get separately.
 */
#include "fdb/testing/SampleProfile.h"

#include "fdb/profile/Defaults.h"

namespace fdb::testing {

UserProfileData_t MakeSampleProfile()
{
    UserProfileData_t profile = MakeDefaultUserProfile();
    profile.SetBirthDate({1980, 6, 15});
    profile.SetWeight(61.5F);
    profile.SetGender(UserProfileData_t::Gender_t::Female);
    profile.SetTimeStamp(glo::Time_t{2010, 3, 14, 9, 30, 0});

    UserProfileActivities_t& activities = profile.GetActivities();
    activities.SetRestingHeartRate(52);
    activities.Get(ftx::Sport_t::Running).calorieBurn = MakeSampleCalorieTable();

    UserProfileActivity_t& biking = activities.Get(ftx::Sport_t::Biking);
    // The default profile must already hold power data and at least one bike for biking, since
    // both are used unchecked.
    biking.powerData->functionalThresholdPower = 230;
    biking.powerType = PowerType_t::Watts;
    // This replaces the whole bike, so members not named here do not keep the default profile's
    // values.
    biking.bikes->bikes.front() = {.name = L"V\u00e9lo de route",
                                   .odometer = 1'250'400.5,
                                   .weight = 7.5,
                                   .wheel = {.size = 2096, .isAutomatic = true},
                                   .hasCadenceSensor = true,
                                   .hasPowerSensor = true};
    return profile;
}

ftx::CalorieBurnData_t::ValueList_t MakeSampleCalorieTable()
{
    ftx::CalorieBurnData_t::ValueList_t table;
    ftx::CalorieBurnData_t::Entry_t entry{.total = 40, .lowHeartRate = 80, .fat = 45};
    for (ftx::CalorieBurnData_t::Entry_t& band : table) {
        // Storing before stepping gives the first band 40, 80 and 45, and the second 52, 85 and
        // 43.
        band = entry;
        entry.total += 12;
        entry.lowHeartRate += 5;
        entry.fat -= 2;
    }
    return table;
}

ActivityGoals_t MakeSampleGoals()
{
    using Goal_t = ftx::ActivityGoal_t;
    const glo::Time_t start{2010, 3, 1, 0, 0, 0};
    // The weekly goal leaves its two optional arguments empty, while the custom one fills them
    // with 10 and an end time.
    return {{Goal_t{Goal_t::Sport_t::Running, Goal_t::Measure_t::DistanceMeters, Goal_t::RecurrenceCode_t::Weekly,
                    std::nullopt, start, std::nullopt, L"Base miles", 40'000, 12'500},
             Goal_t{Goal_t::Sport_t::All, Goal_t::Measure_t::NumberOfSessions, Goal_t::RecurrenceCode_t::Custom, 10,
                    start, glo::Time_t{2010, 10, 1, 0, 0, 0}, L"Keep moving", 6, 2}}};
}

} // namespace fdb::testing
