/*
 * Checks the lists of total views offered for a folder, a period, an activity and a course: which
 * entries appear, in what order and with what total time. Each test files sample activities or
 * courses, asks for the views and reduces them with GetTimes to pairs of kind and seconds. Two
 * tests then break the link to the totals in SQL, to see what is left out.
 */
#include "fdi/Connection.h"
#include "fdi/folders/Filing.h"
#include "fdi/folders/FolderQueries.h"
#include "fdi/testing/DatabaseTest.h"
#include "fdi/testing/SampleRecords.h"
#include "fdi/totals/TotalViewQueries.h"
#include "glo/Exception.h"

#include <gmock/gmock.h>

namespace fdi {
namespace {

using namespace folder_id;
using namespace sample;
using enum TotalView_t::Kind_t;
using testing::ElementsAre;
using testing::Pair;

using TotalViewsTest = DatabaseTest_t;

constexpr int SecondsPerWeek = 7 * 24 * 3600;

/// The kind and the total time of each view.
std::vector<std::pair<TotalView_t::Kind_t, double>> GetTimes(const TotalViews_t& views)
{
    std::vector<std::pair<TotalView_t::Kind_t, double>> times;
    for (const auto& view : views)
        times.emplace_back(view->kind, view->totals.totalTime.GetOr(0));
    return times;
}

// Every point has the same heart rate, so the average of the run is known beforehand, and a single
// lap spans the whole run.
Activity_t MakeSteadyRun(int start, int duration, std::uint8_t heartRate = 140)
{
    Activity_t run{{.startTime = At(start), .sportId = Running}, MakeTrack(start, start + duration, 60)};
    for (TrackPointData_t& point : run.track.segments[0].points)
        point.heartRate = heartRate;
    run.laps = {MakeLap(start, start + duration)};
    return run;
}

TEST_F(TotalViewsTest, PeriodWeightsItsAverageByTimeAndListsTheNewestFirst)
{
    FileActivity(MakeSteadyRun(0, 1800, 140), MyActivities);
    FileActivity(MakeSteadyRun(9000, 600, 160), MyActivities);
    FileActivity(MakeSteadyRun(9001, 60), MyActivities);
    FileActivity(MakeSteadyRun(100, 60), CreateFolder(L"Other", MyActivities));

    // Both ends of the period count, so the runs at 0 and 9000 are in: 1800 + 600 = 2400 seconds,
    // with an average of (1800 * 140 + 600 * 160) / 2400 = 145. The run at 9001 is too late, and
    // the one at 100 lies in a subfolder.
    const TotalViews_t views = GetFolderPeriodTotalViews(MyActivities, At(0), At(9000));
    EXPECT_THAT(GetTimes(views), ElementsAre(Pair(Week, 2400), Pair(Activity, 600), Pair(Activity, 1800)));
    EXPECT_EQ(views.at(0)->totals.averageHeartRate, 145);
    // A period without activities still gets its week.
    EXPECT_THAT(GetTimes(GetFolderPeriodTotalViews(MyActivities, At(1), At(2))), ElementsAre(Pair(Week, 0)));

    // As a file written without its foreign keys can have it: the activity names totals that are gone.
    const auto connection = GetConnection();
    // With foreign keys enforced the database would refuse the update below, so they are off just
    // for that statement.
    connection->SetForeignKeys(false);
    connection->Execute("update Activities set TotalsTableId = TotalsTableId + 1000 where StartTime = " +
                        std::to_string(At(9000).GetSeconds()));
    connection->SetForeignKeys(true);
    EXPECT_THAT(GetTimes(GetFolderPeriodTotalViews(MyActivities, At(0), At(9000))),
                ElementsAre(Pair(Week, 1800), Pair(Activity, 1800)));
}

TEST_F(TotalViewsTest, FolderSumsItsSubtreeThenEachChildByNameThenItsOwnWeeksAndCourses)
{
    EXPECT_TRUE(GetFolderTotalViews(MyActivities).empty());
    const Id_t second = CreateFolder(L"B", MyActivities);
    const Id_t first = CreateFolder(L"A", MyActivities);
    CreateFolder(L"Empty", MyActivities);
    FileActivity(MakeSteadyRun(0, 60), second);
    FileActivity(MakeSteadyRun(0, 120), CreateFolder(L"Below", first));
    FileActivity(MakeSteadyRun(0, 240), MyActivities);
    FileActivity(MakeSteadyRun(SecondsPerWeek, 480), MyActivities);
    Course_t course = MakeCourse(L"Loop");
    SaveCourseInFolder(course, MyActivities);

    // 1500 is everything below the folder: 60 + 120 + 240 + 480 + 600 for the course. A comes
    // before B although it was created later, and its 120 seconds come from the folder under it.
    // The child without content is left out, and the later week comes first.
    EXPECT_THAT(GetTimes(GetFolderTotalViews(MyActivities)),
                ElementsAre(Pair(Folder, 1500), Pair(Folder, 120), Pair(Folder, 60), Pair(Week, 480), Pair(Week, 240),
                            Pair(Course, 600)));
}

TEST_F(TotalViewsTest, ActivityIsFollowedByItsSegmentsOrElseItsLaps)
{
    const Id_t run = FileActivity(MakeRun(9000), MyActivities);
    Activity_t duathlon = MakeDuathlon();
    SaveActivityInDefaultFolder(duathlon);

    EXPECT_THAT(GetTimes(GetActivityTotalViews(run)),
                ElementsAre(Pair(Activity, 600), Pair(ActivityLap, 300), Pair(ActivityLap, 300)));
    EXPECT_THAT(GetTimes(GetActivityTotalViews(duathlon.row.id)),
                ElementsAre(Pair(Activity, 600), Pair(ActivitySegment, 300), Pair(ActivitySegment, 60),
                            Pair(ActivitySegment, 240)));
    EXPECT_THAT(GetTimes(GetActivitySegmentTotalViews(duathlon.segments[0].row.id)),
                ElementsAre(Pair(ActivitySegment, 300), Pair(ActivityLap, 200)));
    // An unknown activity gives an empty list, while an unknown lap is an error.
    EXPECT_TRUE(GetActivityTotalViews(99).empty());
    EXPECT_THROW(GetActivityLapTotalViews(99), glo::Assert_t);
}

TEST_F(TotalViewsTest, CoursePointsWithoutTotalsAreLeftOut)
{
    Course_t course = MakeCourse(L"Loop");
    // No track point lies at second 125, so this course point is saved without totals and gets no
    // view.
    course.coursePoints.emplace_back(CoursePointData_t{.name = L"Between two track points", .pointTime = At(125)});
    SaveCourseInDefaultFolder(course);

    EXPECT_THAT(GetTimes(GetCourseTotalViews(course.row.id)), ElementsAre(Pair(Course, 600), Pair(CoursePoint, 120)));
    EXPECT_TRUE(GetCoursePointTotalViews(course.coursePoints[1].row.id).empty());
    EXPECT_THAT(GetTimes(GetFolderTotalViews(MyCourses)), ElementsAre(Pair(Folder, 600), Pair(Course, 600)));

    // As a file written without its foreign keys can have them: totals that are named but gone.
    const auto connection = GetConnection();
    connection->SetForeignKeys(false);
    connection->Execute("update CoursePoints set TotalsTableId = TotalsTableId + 1000");
    connection->Execute("update Courses set TotalsTableId = TotalsTableId + 1000");
    connection->SetForeignKeys(true);
    // The course itself stays, with a time of 0, but its point disappears, and the folder below
    // has nothing left to show.
    EXPECT_THAT(GetTimes(GetCourseTotalViews(course.row.id)), ElementsAre(Pair(Course, 0)));
    EXPECT_TRUE(GetCoursePointTotalViews(course.coursePoints[0].row.id).empty());
    EXPECT_TRUE(GetFolderTotalViews(MyCourses).empty());
}

} // namespace
} // namespace fdi
