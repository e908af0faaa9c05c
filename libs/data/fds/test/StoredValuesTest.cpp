/*
 * Runs one damaging SQL statement per case against an account filled with sample data, then reads
 * the affected item back through Database_t. Each case pairs its statement with a function that
 * reads the item and tells whether the value is unset. The order matters: the samples are stored
 * first, then damaged, and only then read. A last test sets a damaged birth date anew and saves
 * the profile over it.
 */
#include "ModelSamples.h"

#include "fdb/course/CourseData.h"
#include "fdb/workout/collection/WorkoutData.h"
#include "fdi/Connection.h"
#include "fdi/testing/DatabaseTest.h"
#include "fds/Database.h"
#include "fds/nodes/Nodes.h"
#include "glo/Date.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

// Values that another program, a damaged page or a hostile hand left in an account, each outside what the model
// holds. The account still reads, the value is taken as unset, and the rest of the record stays.
namespace fds {
namespace {

Database_t& Store()
{
    return Database_t::Instance();
}

/// Writes as a program that keeps none of the schema's checks would.
void Damage(const std::string& statement)
{
    // With the checks in force, SQLite would refuse a statement that breaks one, and the damage
    // would never reach the table. The script has to run outside a transaction, because SQLite
    // ignores a change of foreign_keys within one.
    fdi::GetConnection()->ExecuteScript("pragma ignore_check_constraints = 1; pragma foreign_keys = 0; " + statement +
                                        "; pragma ignore_check_constraints = 0; pragma foreign_keys = 1;");
}

struct Case_t {
    const char* statement;
    /// Reads the item back, and says whether the damaged value came back unset.
    std::function<bool()> readsUnset;
};

// GoogleTest prints a parameter through this operator, so a failing case shows its SQL instead of
// the bytes of the struct.
std::ostream& operator<<(std::ostream& out, const Case_t& each)
{
    return out << each.statement;
}

bool ProfileWith(const std::function<bool(const fdb::UserProfileData_t&)>& unset)
{
    return unset(Store().GetUserProfile());
}

bool BirthDateUnset()
{
    // Year and day must both be unset, so a date that is wrong in one part is dropped as a whole.
    return ProfileWith([](const auto& profile) { return !profile.GetBirthYear() && !profile.GetBirthDay(); });
}

// Returns a function instead of a result, because the table of cases is built before any test has
// stored an activity. The id is looked up when the function runs, and the condition is captured by
// copy so that it outlives this call.
std::function<bool()> FirstLapWith(const std::function<bool(const fdb::Lap_t&)>& unset)
{
    return [unset] {
        const Id_t id = fdi::GetConnection()->SelectValues<Id_t>("select ActivityId from Activities").at(0);
        const fdb::History_t history = Store().GetFitnessData(*Store().GetNode(id, NodeType_t::Activity));
        return unset(*history.GetRunLaps(sample::At(0)).begin());
    };
}

// Dates are stored as the number yyyymmdd, so 20010231 is February 31, a plausible number but no
// real day. The large values also catch narrowing before the range check: 257 cut to 8 bits is 1,
// and 70000 cut to 16 bits is 4464. How unset looks depends on the field: calories and total time
// read as 0, while fat calories and distance read as absent.
const Case_t Cases[] = {
    {"update Profiles set DateOfBirth = -20000101", BirthDateUnset},
    {"update Profiles set DateOfBirth = 700000101", BirthDateUnset},
    {"update Profiles set DateOfBirth = -1", BirthDateUnset},
    {"update Profiles set DateOfBirth = 20010231", BirthDateUnset},
    {"update Profiles set Gender = 7",
     [] { return ProfileWith([](const auto& profile) { return !profile.GetGender(); }); }},
    {"update Profiles set Gender = 257",
     [] { return ProfileWith([](const auto& profile) { return !profile.GetGender(); }); }},
    {"update Profiles set Weight = 1e30",
     [] { return ProfileWith([](const auto& profile) { return !profile.GetWeight().IsSet(); }); }},
    {"update Profiles set Weight = 'abc'",
     [] { return ProfileWith([](const auto& profile) { return !profile.GetWeight().IsSet(); }); }},
    {"update Profiles set RestingHeartRate = 100000",
     [] { return ProfileWith([](const auto& profile) { return !profile.GetActivities().GetRestingHeartRate(); }); }},
    {"update ProfileActivities set MaxHeartRate = 70000",
     [] {
         return ProfileWith(
             [](const auto& profile) { return !profile.GetActivities().Get(ftx::Sport_t::Running).maximumHeartRate; });
     }},
    {"update ProfileActivities set HeartRateDisplayType = 9",
     [] {
         return ProfileWith(
             [](const auto& profile) { return !profile.GetActivities().Get(ftx::Sport_t::Running).heartRateType; });
     }},
    {"update Bikes set WheelSize = -5",
     [] {
         // Unset shows as a wheel size of 0 here, and at(0) also requires that the bike itself is
         // still there.
         return ProfileWith([](const auto& profile) {
             return profile.GetActivities().Get(ftx::Sport_t::Biking).bikes->bikes.at(0).wheel.size == 0;
         });
     }},
    {"update TotalsTable set TotalCalories = 100000",
     FirstLapWith([](const auto& lap) { return lap.GetCalories() == 0; })},
    {"update TotalsTable set TotalTime = 1e300",
     FirstLapWith([](const auto& lap) { return lap.GetTotalTime().GetSeconds() == 0; })},
    {"update TotalsTable set TotalFatCalories = -3",
     FirstLapWith([](const auto& lap) { return !lap.GetFatCalories(); })},
    {"update TrackPoints set DistanceFromStart = 1e300",
     FirstLapWith([](const auto& lap) { return !lap.GetTrack()->GetFirst().point.distance; })},
    {"insert into WorkoutSchedule (WorkoutId, WorkoutDate) select WorkoutId, 20011345 from Workouts",
     [] {
         // The added date 20011345 has month 13 and day 45. It must vanish without taking the
         // workout or its other dates with it.
         const Id_t id = fdi::GetConnection()->SelectValues<Id_t>("select WorkoutId from Workouts").at(0);
         const fdb::WorkoutData_t read = Store().GetWorkoutData(*Store().GetNode(id, NodeType_t::Workout));
         // The sample's own two dates stay.
         return read.GetCount() == 1 && read.Find(L"Hills")->GetSchedule().size() == 2;
     }},
};

class StoredValue : public fdi::DatabaseTest_t, public testing::WithParamInterface<Case_t> {};

TEST_P(StoredValue, ThatTheModelCannotHoldIsTakenAsUnset)
{
    // All three kinds of sample are stored for each case, so that any statement in the table finds
    // rows to change.
    Store().SaveUserProfile(sample::MakeProfile());
    Store().AddActivities(sample::MakeRun(), false);
    fdb::WorkoutData_t workouts;
    workouts.Insert(sample::MakeWorkout(L"Hills"));
    Store().AddWorkouts(workouts);
    Damage(GetParam().statement);
    // Starts as false, so a read that throws fails both expectations.
    bool unset = false;
    EXPECT_NO_THROW(unset = GetParam().readsUnset());
    EXPECT_TRUE(unset);
}

INSTANTIATE_TEST_SUITE_P(Damaged, StoredValue, testing::ValuesIn(Cases));

class DamagedBirthDate : public fdi::DatabaseTest_t {};

TEST_F(DamagedBirthDate, CanBeSetAgainAndTheProfileSaved)
{
    for (const char* stored : {"-20000101", "700000101", "-1"}) {
        SCOPED_TRACE(stored);
        // All passes share one database, so from the second on this save writes over the profile
        // that the pass before left.
        Store().SaveUserProfile(sample::MakeProfile());
        Damage(std::string{"update Profiles set DateOfBirth = "} + stored);
        fdb::UserProfileData_t profile = Store().GetUserProfile();
        profile.SetBirthDate(glo::Date_t{1980, 5, 17});
        ASSERT_NO_THROW(Store().SaveUserProfile(profile));
        // 1980 * 10000 + 5 * 100 + 17 is 19800517. Comparing the whole column also shows that
        // repeated saving leaves a single profile row.
        EXPECT_EQ(fdi::GetConnection()->SelectValues<int>("select DateOfBirth from Profiles"), std::vector{19800517});
        EXPECT_EQ(Store().GetUserProfile().GetBirthYear(), 1980);
    }
}

} // namespace
} // namespace fds
