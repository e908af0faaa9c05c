/*
 * Checks workouts from the parts of a single step up to rows in a real database. The WorkoutStep
 * tests need no database: they make durations, targets and steps from stored rows and compare the
 * rows written back. The WorkoutStorageTest ones start from a saved sample workout, change it
 * through the workout functions or by plain SQL, as another writer might, and then load, find or
 * count it. Several rely on the shape of the sample: five steps, of which two are at the top level
 * and two are repeats.
 */
#include "fdi/Connection.h"
#include "fdi/testing/DatabaseTest.h"
#include "fdi/testing/SampleRecords.h"
#include "fdi/workout/WorkoutQueries.h"
#include "fdi/workout/WorkoutSchedule.h"
#include "glo/Exception.h"
#include "support/Environment.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <algorithm>

namespace fdi {
namespace {

using Step_t = WorkoutStepData_t;

/// The names of the steps, with the children of a repeat in brackets.
std::wstring Outline(const WorkoutStepContainerIntf_t& container)
{
    std::wstring outline;
    // Steps that are not repeats need a name here, since customName is dereferenced. A repeat
    // shows only its brackets, so its name may be null.
    for (const auto& step : container.GetSteps())
        outline += step->IsRepeat() ? L"[" + Outline(static_cast<const WorkoutStepRepeatBase_t&>(*step)) + L"]"
                                    : *step->MakeRow().customName + L";";
    return outline;
}

// Serves durations and targets alike, as both have a WriteRow that fills their own columns of a
// step row.
template <class Part>
Step_t Written(const Part& part)
{
    Step_t row;
    part.WriteRow(row);
    // Cleared so that rows compare by their columns, whatever WriteRow did to the flag.
    row.modified = false;
    return row;
}

Step_t Duration(DurationType_t type, glo::Optional_t<std::int32_t> value, glo::Optional_t<std::uint8_t> display = {})
{
    return {.durationType = type, .durationValue = value, .durationDisplayType = display};
}

Step_t Target(TargetType_t type, glo::Optional_t<std::uint8_t> zone, glo::Optional_t<float> from,
              glo::Optional_t<float> to, glo::Optional_t<std::uint8_t> display)
{
    return {.targetType = type, .targetZone = zone, .targetFrom = from, .targetTo = to, .targetDisplayType = display};
}

TEST(WorkoutStep, DurationsWriteBackTheColumnsOfTheirKind)
{
    using enum DurationType_t;
    // Each pair holds a stored row and the row written back. Heart rates keep 8 bits, so 300
    // becomes 300 - 256 = 44, and calories keep 16, so 70000 becomes 70000 - 65536 = 4464, while
    // power keeps 70000. For heart rate and power a display type of 0 stays, and a missing one or
    // 5 becomes 1. Kinds without a display type write none, a missing distance becomes 0, and a
    // lap press drops its value too.
    const std::pair<Step_t, Step_t> cases[] = {
        {Duration(Distance, {}, 1), Duration(Distance, 0)},
        {Duration(Time, -1), Duration(Time, -1)},
        {Duration(HeartRateAbove, 300), Duration(HeartRateAbove, 44, 1)},
        {Duration(HeartRateBelow, 80, 0), Duration(HeartRateBelow, 80, 0)},
        {Duration(Calories, 70000), Duration(Calories, 4464)},
        {Duration(LapPressed, 5, 1), Duration(LapPressed, {})},
        {Duration(PowerAbove, 70000, 5), Duration(PowerAbove, 70000, 1)},
        {Duration(PowerBelow, 90, 0), Duration(PowerBelow, 90, 0)},
    };
    for (const auto& [stored, expected] : cases)
        EXPECT_EQ(Written(*MakeWorkoutStepDuration(stored)), expected) << static_cast<int>(*stored.durationType);

    // The fraction of a second is cut, not rounded.
    EXPECT_EQ(Written(WorkoutStepDurationTime_t{90.9}), Duration(Time, 90));
    // A kind that is not known and a row without any kind both fail, so neither turns into some
    // default duration.
    EXPECT_THROW(MakeWorkoutStepDuration(Duration(static_cast<DurationType_t>(8), 0)), glo::Assert_t);
    EXPECT_THROW(MakeWorkoutStepDuration({}), glo::Assert_t);
}

TEST(WorkoutStep, TargetsKeepARangeOnlyWithoutAZone)
{
    using enum TargetType_t;
    // A range survives only with zone 0; with another zone it is written as zeros, and the display
    // type as 0. Heart rate without a zone becomes zone 1, whereas cadence has neither zone nor
    // display type and keeps its range, with 0 for a missing end. Heart rate and power lose their
    // fractions, 120.7 becoming 120. Heart rate limits are clamped to 0 to 255, so 300 becomes 255
    // and -5 becomes 0, unlike the durations above, which wrap.
    const std::pair<Step_t, Step_t> cases[] = {
        {Target(None, 2, 1, 2, 1), Target(None, {}, {}, {}, {})},
        {Target(Speed, 0, 2.5F, 3.5F, 0), Target(Speed, 0, 2.5F, 3.5F, 0)},
        {Target(Speed, 3, 2.5F, 3.5F, 1), Target(Speed, 3, 0, 0, 0)},
        {Target(Cadence, 1, 80.5F, {}, 1), Target(Cadence, {}, 80.5F, 0, {})},
        {Target(HeartRate, {}, 120, 150, 1), Target(HeartRate, 1, 0, 0, 0)},
        {Target(HeartRate, 0, 120.7F, 150, {}), Target(HeartRate, 0, 120, 150, 1)},
        {Target(Power, 0, 300.9F, 1000, 0), Target(Power, 0, 300, 1000, 0)},
        {Target(HeartRate, 0, 300, -5, 0), Target(HeartRate, 0, 255, 0, 0)},
    };
    for (const auto& [stored, expected] : cases)
        EXPECT_EQ(Written(*MakeWorkoutStepTarget(stored)), expected) << static_cast<int>(*stored.targetType);

    // Made directly from a zone, the target writes display type 1, where the stored row with zone
    // 3 above gave 0.
    EXPECT_EQ(Written(WorkoutStepTargetSpeed_t{3}), Target(Speed, 3, 0, 0, 1));
    // Zone 0 marks a range in the rows above, so a target made from a zone alone refuses it.
    EXPECT_THROW(WorkoutStepTargetHR_t{0}, glo::Assert_t);
}

TEST(WorkoutStep, RepeatsWriteOnlyTheColumnsOfTheirKind)
{
    const auto made = [](const Step_t& stored) {
        Step_t row = MakeWorkoutStep(stored)->MakeRow();
        row.modified = false;
        return row;
    };
    Step_t until = Duration(DurationType_t::HeartRateAbove, 150, 0);
    until.workoutStepType = WorkoutStepType_t::RepeatUntil;
    until.sortOrder = 3;
    until.numberOfRepetitions = 7;
    Step_t expected = until;
    // A repeat until a condition keeps its duration and sort order, but the stored count of 7
    // gives way to 1.
    expected.numberOfRepetitions = 1;
    EXPECT_EQ(made(until), expected);

    Step_t times = Duration(DurationType_t::Time, 5);
    times.workoutStepType = WorkoutStepType_t::RepeatNTimes;
    times.numberOfRepetitions = 7;
    times.targetType = TargetType_t::Cadence;
    // A repeat by count is the reverse: the 7 stays, and the stray duration and target are
    // dropped.
    EXPECT_EQ(made(times), (Step_t{.workoutStepType = WorkoutStepType_t::RepeatNTimes, .numberOfRepetitions = 7}));

    EXPECT_THROW(MakeWorkoutStep({.workoutStepType = static_cast<WorkoutStepType_t>(3)}), glo::Assert_t);
    EXPECT_THROW(MakeWorkoutStepTarget({.targetType = static_cast<TargetType_t>(5)}), glo::Assert_t);
}

class WorkoutStorageTest : public DatabaseTest_t {
protected:
    // Saving leaves the new id in workout_.row.id, which the tests use as their key. The base
    // class has already provided an empty database by the time this runs.
    void SetUp() override { SaveWorkout(workout_); }

    Workout_t workout_ = sample::MakeWorkout(L"Intervals");
};

TEST_F(WorkoutStorageTest, NestedRepeatsSurviveSavingTwiceInTheirSortOrder)
{
    // Added last and without a sort order, this step still has to load ahead of the warm-up, whose
    // order is 1.
    workout_.AddStep(MakeWorkoutStep(
        {.customName = L"First", .durationType = DurationType_t::LapPressed, .targetType = TargetType_t::None}));
    workout_.row.notes = L"Hard";
    SaveWorkout(workout_);

    const auto loaded = LoadWorkout(workout_.row.id);
    EXPECT_EQ(Outline(*loaded), L"First;Warm-up;[Tempo;[Sprint;]]");
    EXPECT_EQ(loaded->GetSteps()[2]->MakeRow().numberOfRepetitions, 4);
    EXPECT_EQ(loaded->row.notes, L"Hard");
    // The second save updates the same workout instead of adding another.
    EXPECT_EQ(GetAllWorkoutIds(), std::vector{workout_.row.id});
}

TEST_F(WorkoutStorageTest, StepsOfAnotherWriterLoadByParentInTheirSortOrder)
{
    // The ids run against the sort order on purpose: B has the lowest id but comes second, and D
    // precedes C by id but follows it by order. Loading by id would give B first.
    GetConnection()->Execute(
        "insert into WorkoutSteps (WorkoutStepId, WorkoutId, ParentStepId, SortOrder, CustomName, WorkoutStepType,"
        " DurationType, TargetType) values (20, @Id, null, 1, 'B', 0, 5, 0), (21, @Id, null, 0, null, 1, null, null),"
        " (22, @Id, 21, 1, 'D', 0, 5, 0), (23, @Id, 21, 0, 'C', 0, 5, 0)",
        {{"@Id", workout_.row.id}});
    // The sample's own steps have ids below 20 and go, which leaves just the four rows inserted
    // above.
    GetConnection()->Execute("delete from WorkoutSteps where WorkoutId = @Id and WorkoutStepId < 20",
                             {{"@Id", workout_.row.id}});
    EXPECT_EQ(Outline(*LoadWorkout(workout_.row.id)), L"[C;D;]B;");
}

TEST_F(WorkoutStorageTest, EndlessNestingInADamagedFileIsAnError)
{
    // Inserts 301 repeats with the ids 100 to 400, each the child of the one before. For the
    // first, nullif(99, 99) yields null and makes it the top-level step. Loading has to end in an
    // exception instead of following such a chain all the way down.
    GetConnection()->Execute(
        "with recursive n(id) as (select 100 union all select id + 1 from n where id < 400) "
        "insert into WorkoutSteps (WorkoutStepId, WorkoutId, ParentStepId, SortOrder, WorkoutStepType) "
        "select id, @WorkoutId, nullif(id - 1, 99), 0, 1 from n",
        {{"@WorkoutId", workout_.row.id}});
    EXPECT_THROW(LoadWorkout(workout_.row.id), glo::Exception_t);
}

TEST_F(WorkoutStorageTest, MatchNeedsTheExactNameAndCountsNestedSteps)
{
    // Five counts the nested steps as well; the two at the top level alone do not match.
    EXPECT_EQ(FindWorkoutsByNameAndStepCount(L"Intervals", 5)->size(), 1U);
    // The two kinds of failure differ: a known name with another step count gives an empty result,
    // while an unknown name, here one that differs only in case, gives no result at all.
    EXPECT_TRUE(FindWorkoutsByNameAndStepCount(L"Intervals", 2)->empty());
    EXPECT_FALSE(FindWorkoutsByNameAndStepCount(L"intervals", 5));
    DeleteWorkout(workout_.row.id);
    EXPECT_FALSE(AnyWorkoutExists());
}

TEST_F(WorkoutStorageTest, ScheduleUsesLocalDatesAndSurvivesASave)
{
    const support::ScopedTimeZone_t zone{"Europe/Berlin"};
    // This is 22:01 UTC on June 1, which is 00:01 on June 2 in Berlin, so a date taken from UTC
    // would be a day early. It is passed twice below and has to be stored once.
    const glo::Time_t justAfterLocalMidnight = sample::At(12 * 3600 + 60);
    const glo::Date_t second{2021, 6, 2};
    const glo::Date_t ninth{2021, 6, 9};
    ScheduleWorkout(workout_.row.id, {justAfterLocalMidnight, justAfterLocalMidnight});
    // The workout in memory knows nothing of June 2, which was scheduled past it. Saving adds its
    // dates to the stored ones and does not replace them.
    workout_.scheduleDates = {ninth};
    SaveWorkout(workout_);

    EXPECT_EQ(LoadWorkout(workout_.row.id)->scheduleDates, (std::set{second, ninth}));
    EXPECT_EQ(GetWorkoutSchedule({}, {}).size(), 2U);
    // Both bounds are inclusive, so a range from a day to the same day finds that day.
    EXPECT_EQ(GetWorkoutSchedule(ninth, ninth).size(), 1U);
    // In a tm, month 5 is June and year 121 is 2021. Noon in Berlin is 10:00 UTC in summer, and
    // this result is expected although tm_isdst is left at 0.
    EXPECT_EQ(TimeFromLocalTm({.tm_hour = 12, .tm_mday = 1, .tm_mon = 5, .tm_year = 121}), sample::At(0));

    UnscheduleWorkout(workout_.row.id, justAfterLocalMidnight);
    EXPECT_FALSE(IsWorkoutScheduled(workout_.row.id, second));
    EXPECT_TRUE(IsWorkoutScheduled(workout_.row.id, ninth));
}

TEST_F(WorkoutStorageTest, UnboundedScheduleSpansTheDatesOf32BitTimes)
{
    // The dates just outside the range of signed 32-bit seconds, which runs from 1970-01-01 to
    // 2038-01-19, are added too, but a query without bounds leaves them out.
    AddWorkoutScheduleDates(workout_.row.id, {{1969, 12, 31}, {1970, 1, 1}, {2038, 1, 19}, {2038, 1, 20}});
    std::vector<glo::Date_t> dates;
    for (const WorkoutScheduleView_t& entry : GetWorkoutSchedule({}, {}))
        dates.push_back(entry.workoutDate);
    // Sorted so that the comparison does not depend on the order in which the entries come back.
    std::ranges::sort(dates);
    EXPECT_EQ(dates, (std::vector<glo::Date_t>{{1970, 1, 1}, {2038, 1, 19}}));
}

TEST_F(WorkoutStorageTest, DataSourceIsStoredOnceAndDroppedWithTheWorkoutsLink)
{
    workout_.dataSource = DataSourceData_t{.dataSourceType = DataSourceType_t::Device,
                                           .name = L"Unit",
                                           .serialNumber = L"1",
                                           .productId = L"2",
                                           .manufacturerId = 51};
    SaveWorkout(workout_);
    SaveWorkout(workout_);
    // The row is looked for with manufacturer 0, not with the 51 set above; two saves leave
    // exactly one.
    EXPECT_EQ(CountRows("DataSources where ManufacturerId = 0"), 1);
    auto stored = LoadWorkout(workout_.row.id)->dataSource;
    stored->modified = false;
    EXPECT_EQ(stored, workout_.dataSource);

    // Saving without a data source removes the link, so that the next load finds none.
    workout_.dataSource.Reset();
    SaveWorkout(workout_);
    EXPECT_FALSE(LoadWorkout(workout_.row.id)->dataSource);
}

TEST_F(WorkoutStorageTest, StepsAndDatesGoWithTheirWorkoutAndStepsWithTheirRepeat)
{
    const auto connection = GetConnection();
    const sql::Bindings_t workout{{"@WorkoutId", workout_.row.id}};
    // The table name is put into the text because SQL parameters can stand for values only.
    const auto count = [&](const char* table) {
        return *connection->SelectValue<int>(fmt::format("select count(*) from {} where WorkoutId = @WorkoutId", table),
                                             workout);
    };
    const auto stepRow = [&](int sortOrder, int repetitions) {
        return fmt::format("insert into WorkoutSteps (WorkoutId, SortOrder, WorkoutStepType, NumberOfRepetitions) "
                           "values (@WorkoutId, {}, 0, {})",
                           sortOrder, repetitions);
    };
    // Sort order and repetitions each accept at most 255, and the table itself refuses 256. The
    // row that is accepted is a plain top-level step, so it outlives the deletion of the repeat
    // below.
    EXPECT_THROW(connection->Execute(stepRow(256, 1), workout), glo::Exception_t);
    EXPECT_THROW(connection->Execute(stepRow(0, 256), workout), glo::Exception_t);
    EXPECT_EQ(connection->Execute(stepRow(255, 255), workout), 1);

    // The repeat of the sample holds two steps, one of them a repeat with a step of its own: four rows go.
    const int steps = count("WorkoutSteps");
    // Only the top-level repeat matches; the rows below it have a parent and must go by cascade.
    // Of six steps, the warm-up and the row added above remain.
    connection->Execute("delete from WorkoutSteps where WorkoutId = @WorkoutId and ParentStepId is null and "
                        "WorkoutStepType <> 0",
                        workout);
    EXPECT_EQ(count("WorkoutSteps"), steps - 4);

    const char* schedule = "insert into WorkoutSchedule (WorkoutId, WorkoutDate) values (@WorkoutId, 20210602)";
    connection->Execute(schedule, workout);
    EXPECT_THROW(connection->Execute(schedule, workout), glo::Exception_t);
    // Cutting the first six characters, "insert", leaves " into WorkoutSchedule ...", so the same
    // statement becomes an "insert or replace". The plain form fails on a date that is already
    // there, while this one leaves a single row.
    connection->Execute(fmt::format("insert or replace{}", std::string_view{schedule}.substr(6)), workout);
    EXPECT_EQ(count("WorkoutSchedule"), 1);

    DeleteWorkout(workout_.row.id);
    EXPECT_EQ(count("WorkoutSteps"), 0);
    EXPECT_EQ(count("WorkoutSchedule"), 0);
}

} // namespace
} // namespace fdi
