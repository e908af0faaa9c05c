/*
 * Imports sample files through the static import functions of Database_t and reads back from the
 * account what was stored. Each import hands out a tree node, and the history, workouts or courses
 * are fetched through that node, so a check covers reading, storing and loading together. The
 * expected counts describe the files in the examples folder and have to change with them.
 */
#include "accounts/test/FrontTest.h"

#include "fdb/course/CourseData.h"
#include "fdb/workout/collection/WorkoutData.h"
#include "glo/win/Path.h"
#include "support/Sandbox.h"

#include <gtest/gtest.h>

#include <filesystem>

// The sample files that the README's tour imports, into a real account, as a newcomer would.
namespace ko::testing {
namespace {

class Examples_t : public FrontTest_t {
protected:
    static std::filesystem::path PathOf(const std::filesystem::path& name)
    {
        return support::SourceFolder() / "examples" / name;
    }

    // Only the extension ".fit" selects the FIT import; the .gpx walk and the .kwx file both go
    // through ImportKwxActivities. A wrong result does not stop the function, so a missing node
    // gives an empty history, which then fails the count in ExpectActivity instead of being
    // dereferenced.
    fdb::History_t ImportActivities(const std::filesystem::path& path)
    {
        TreeNodePtr_t node;
        const ImportResult_t result = path.extension() == ".fit"
                                          ? Database_t::ImportFitActivities(win::FromFilesystemPath(path), node)
                                          : Database_t::ImportKwxActivities(win::FromFilesystemPath(path), node);
        EXPECT_EQ(result, ImportResult_t::Stored) << path;
        return node ? Front().GetFitnessData(node) : fdb::History_t{};
    }
};

/// One activity of the sport, with laps that each have a track with a heart rate, and a cadence unless it is a walk.
void ExpectActivity(const fdb::History_t& history, ftx::Sport_t sport, std::size_t laps, bool cadence,
                    const std::string& what)
{
    // A failed ASSERT leaves only this helper, so a loop over several files goes on with the next
    // one; the text in what tells them apart.
    ASSERT_EQ(history.CountActivities(), 1U) << what;
    const auto& runs = history.RunsBySport().at(sport);
    ASSERT_EQ(runs.size(), 1U) << what;
    const auto start = runs.begin()->GetStartTime();
    // The start is the key by which the laps are looked up, so it must be present before it is
    // dereferenced.
    ASSERT_TRUE(start) << what;
    const auto& found = history.GetRunLaps(*start);
    ASSERT_EQ(found.size(), laps) << what;
    for (const auto& lap : found) {
        EXPECT_EQ(lap.GetCadence().HasValue(), cadence) << what;
        ASSERT_TRUE(lap.GetTrack()) << what;
        EXPECT_GT(lap.GetTrack()->GetPointCount(), 1U) << what;
        for (const auto& timed : *lap.GetTrack())
            ASSERT_TRUE(timed.point.heartRate) << what;
    }
}

TEST_F(Examples_t, TheRunTheRideAndTheWalkComeInWithTheirLaps)
{
    const struct {
        const char* file;
        ftx::Sport_t sport;
        std::size_t laps;
        bool cadence;
    } cases[] = {
        {"tempo-run.fit", ftx::Sport_t::Running, 9, true},
        {"lake-ride.fit", ftx::Sport_t::Biking, 5, true},
        {"ridge-walk.gpx", ftx::Sport_t::Other, 4, false},
    };
    for (const auto& each : cases)
        ExpectActivity(ImportActivities(PathOf(each.file)), each.sport, each.laps, each.cadence, each.file);
}

TEST_F(Examples_t, TheHistoryFileHoldsARunAWorkoutAndACourse)
{
    const std::wstring path = win::FromFilesystemPath(PathOf("history.kwx"));
    ExpectActivity(ImportActivities(PathOf("history.kwx")), ftx::Sport_t::Running, 9, true, "history");

    TreeNodePtr_t workouts;
    ASSERT_EQ(Database_t::ImportKwxWorkouts(path, workouts), ImportResult_t::Stored);
    EXPECT_NE(Front().GetWorkoutData(workouts).Find(L"5x3 min hills"), nullptr);

    TreeNodePtr_t courses;
    ASSERT_EQ(Database_t::ImportKwxCourses(path, courses), ImportResult_t::Stored);
    // The collection is kept in a local because Find gives a pointer, which must not come from a
    // temporary.
    const fdb::CourseData_t stored = Front().GetCourseData(courses);
    const fdb::CourseEntry_t* loop = stored.Find(L"Lake Loop");
    ASSERT_NE(loop, nullptr);
    EXPECT_EQ(loop->GetPoints().size(), 4U);
}

} // namespace
} // namespace ko::testing
