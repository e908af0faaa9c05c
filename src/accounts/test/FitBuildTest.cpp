/*
 * Converts FIT files held in memory into histories, workouts and courses with the static build
 * functions of Database_t, with no account opened. A result tells three outcomes apart: something
 * was stored, the bytes could not be read, or they could be read but held nothing of the wanted
 * kind. The collection passed in is the output, and the tests also check what a failed conversion
 * leaves in it.
 */
#include "accounts/Database.h"
#include "accounts/testing/FitFiles.h"

#include "fdb/course/CourseData.h"
#include "fdb/history/History.h"
#include "fdb/workout/collection/WorkoutData.h"
#include "fit/profile/Fields.h"
#include "fit/testing/FileBuilder.h"
#include "glo/bin/fstream.h"
#include "glo/bin/memstream.h"

#include <gtest/gtest.h>

namespace ko {
namespace {

using testing::SampleStart;

// The stream is made anew on each call, so each conversion starts at the first byte.
ImportResult_t BuildActivities(const glo::Bytes_t& bytes, fdb::History_t& history)
{
    bin::imemstream stream{bytes};
    return Database_t::BuildFdbActivitiesFromFit(history, stream);
}

TEST(BuildFromFit, TakesTheActivityWithItsLaps)
{
    fdb::History_t history;
    // 900 seconds in laps of 300 give the three laps expected below.
    ASSERT_EQ(BuildActivities(testing::MakeFitRun(SampleStart, 900, 300), history), ImportResult_t::Stored);
    ASSERT_EQ(history.CountActivities(), 1U);
    EXPECT_EQ(history.GetRunLaps(SampleStart).size(), 3U);
}

TEST(BuildFromFit, TellsAnUnreadableFileFromOneWithoutActivities)
{
    // The protocol byte holds the major version in its upper four bits and the minor in its lower
    // four, so 0x20 is the 2.0 that the expected reason names.
    fit::testing::FileBuilder_t laterProtocol;
    laterProtocol.SetProtocolVersion(0x20).Add(fit::testing::Message_t::FileId,
                                               {{fit::testing::file_id::Type, fit::FileType_t::Activity}});
    const glo::Bytes_t garbage{'n', 'o', 't', ' ', 'F', 'I', 'T', '!', '!', '!', '!', '!', '!', '!'};
    const glo::Bytes_t workout = testing::MakeFitWorkout("Tempo");

    // Only the unreadable cases come with a reason. A workout file is valid FIT without
    // activities, so it counts as Empty and gives no text.
    const struct {
        const char* what;
        glo::Bytes_t bytes;
        ImportResult_t result;
        std::wstring reason;
    } cases[] = {
        {"empty", {}, ImportResult_t::Empty, L""},
        {"a later protocol", laterProtocol.Build(), ImportResult_t::Unreadable,
         L"It is written in version 2.0 of the FIT protocol, which is later than this program reads."},
        {"no FIT at all", garbage, ImportResult_t::Unreadable, L"Not one of its records can be read."},
        {"a workout", workout, ImportResult_t::Empty, L""},
        {"a session without a length", testing::MakeBrokenFitRun(SampleStart), ImportResult_t::Empty, L""},
    };
    for (const auto& each : cases) {
        fdb::History_t history;
        bin::imemstream stream{each.bytes};
        std::wstring reason;
        EXPECT_EQ(Database_t::BuildFdbActivitiesFromFit(history, stream, &reason), each.result) << each.what;
        EXPECT_EQ(reason, each.reason) << each.what;
        EXPECT_TRUE(history.IsEmpty()) << each.what;
    }
}

TEST(BuildFromFit, AFailedConversionKeepsNothingOfTheCollection)
{
    // The history is filled first on purpose: the failed second conversion must also drop the run
    // that was there before, not just add nothing. The second run starts an hour later, so the two
    // do not share a start time.
    fdb::History_t history;
    ASSERT_EQ(BuildActivities(testing::MakeFitRun(SampleStart, 60, 60), history), ImportResult_t::Stored);
    EXPECT_EQ(BuildActivities(testing::MakeBrokenFitRun(SampleStart + glo::TimeSpan_t{3600}), history),
              ImportResult_t::Empty);
    EXPECT_TRUE(history.IsEmpty());
}

TEST(BuildFromFit, AStreamWithoutAFileIsUnreadable)
{
    // One stream serves all three builders, since there is no file behind it from which the first
    // could use anything up. The result must be Unreadable and not Empty, or a missing file would
    // look like one without content.
    bin::ifstream missing{L"/nonexistent/Morning Run.fit"};
    fdb::History_t history;
    EXPECT_EQ(Database_t::BuildFdbActivitiesFromFit(history, missing), ImportResult_t::Unreadable);
    fdb::WorkoutData_t workouts;
    EXPECT_EQ(Database_t::BuildFdbWorkoutsFromFit(workouts, missing), ImportResult_t::Unreadable);
    fdb::CourseData_t courses;
    EXPECT_EQ(Database_t::BuildFdbCoursesFromFit(courses, missing), ImportResult_t::Unreadable);
}

TEST(BuildFromFit, TakesWorkoutsByNameAndRefusesOneWithout)
{
    fdb::WorkoutData_t workouts;
    const glo::Bytes_t named = testing::MakeFitWorkout("Tempo");
    bin::imemstream stream{named};
    ASSERT_EQ(Database_t::BuildFdbWorkoutsFromFit(workouts, stream), ImportResult_t::Stored);
    ASSERT_NE(workouts.Find(L"Tempo"), nullptr);

    // The collection still holds "Tempo" here, so the check for emptiness shows that the refused
    // file cleared it.
    const glo::Bytes_t nameless = testing::MakeFitWorkout("");
    bin::imemstream namelessStream{nameless};
    EXPECT_EQ(Database_t::BuildFdbWorkoutsFromFit(workouts, namelessStream), ImportResult_t::Empty);
    EXPECT_TRUE(workouts.IsEmpty());
}

TEST(BuildFromFit, TakesCoursesByName)
{
    fdb::CourseData_t courses;
    const glo::Bytes_t bytes = testing::MakeFitCourse("Hill Loop");
    bin::imemstream stream{bytes};
    ASSERT_EQ(Database_t::BuildFdbCoursesFromFit(courses, stream), ImportResult_t::Stored);
    EXPECT_NE(courses.Find(L"Hill Loop"), nullptr);

    // A run is readable FIT but holds no course, hence Empty.
    const glo::Bytes_t run = testing::MakeFitRun(SampleStart, 60, 60);
    bin::imemstream runStream{run};
    fdb::CourseData_t none;
    EXPECT_EQ(Database_t::BuildFdbCoursesFromFit(none, runStream), ImportResult_t::Empty);
}

} // namespace
} // namespace ko
