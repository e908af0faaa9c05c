/*
 * Saves a sample course to a test database and checks what loads back: totals summed over the
 * laps, points in order of time, single points added, replaced or deleted, and matches by name and
 * counts. The fixture gives each test a fresh, unsaved course, so a test must save it before it
 * uses a row id or a query.
 */
#include "fdi/course/CourseQueries.h"
#include "fdi/testing/DatabaseTest.h"
#include "fdi/testing/SampleRecords.h"
#include "fdi/views/DataViews.h"

#include <gtest/gtest.h>

namespace fdi {
namespace {

using namespace sample;

class CourseStorageTest : public DatabaseTest_t {
protected:
    Course_t course_ = MakeCourse(L"Ridge");
};

TEST_F(CourseStorageTest, LoadsBackWithTheTotalsOfItsLapsAndPoints)
{
    course_.laps.emplace_back(CourseLapData_t{}).deviceTotals = Totals_t{.totalDistance = 200, .totalCalories = 70000};
    course_.coursePoints.emplace_back(CoursePointData_t{.name = L"Off the track", .pointTime = At(15)});
    SaveCourse(course_);

    const Course_t loaded = *LoadCourse(course_.row.id);
    EXPECT_EQ(loaded.row, course_.row);
    // The added lap's 200 and the 1800 of the sample's own lap.
    EXPECT_EQ(loaded.totals->totalDistance, 2000);
    EXPECT_FALSE(loaded.laps.at(0).row.startTime);
    // Track points lie 10 s apart and none is at 15 s, so this point has no totals. The sample's
    // own point at 120 s has a distance of 360, at 3 per second.
    EXPECT_FALSE(loaded.coursePoints.at(0).totals);
    EXPECT_EQ(loaded.coursePoints.at(1).row, course_.coursePoints[0].row);
    EXPECT_EQ(loaded.coursePoints.at(1).totals->totalTime, 120);
    EXPECT_EQ(loaded.coursePoints.at(1).totals->totalDistance, 360);
    EXPECT_EQ(GetCourseDataView(course_.row.id)->totalViews.size(), 2U);
    EXPECT_EQ(GetCoursePointDataView(loaded.coursePoints[1].row.id)->track.row.id, course_.row.trackId);

    EXPECT_TRUE(CourseHasTrackPoints(course_.row.id));
    DeleteCourse(course_.row.id);
    EXPECT_FALSE(LoadCourse(course_.row.id) || AnyCourseExists());
}

TEST_F(CourseStorageTest, ClearingMarksTheCourseUnchangedAndNeedsItsTotals)
{
    Course_t course = MakeCourse(L"Ridge");
    // ClearModified() asserts that the totals are present, as the end of the test shows.
    course.totals = Totals_t{};
    course.row.modified = course.track.row.modified = course.laps[0].row.modified = true;
    course.coursePoints[0].row.modified = true;
    course.dataSource = DataSourceData_t{};
    course.dataSource->modified = true;
    course.ClearModified();
    EXPECT_FALSE(course.row.modified || course.track.row.modified || course.laps[0].row.modified ||
                 course.coursePoints[0].row.modified);
    EXPECT_TRUE(course.dataSource->modified) << "the data source is a row of its own";

    course.totals.Reset();
    EXPECT_THROW(course.ClearModified(), glo::Assert_t);
}

TEST_F(CourseStorageTest, SinglePointsAreAddedReplacedAndDeleted)
{
    SaveCourse(course_);
    CoursePoint_t copy = course_.coursePoints[0];
    copy.row.pointTime = At(200);
    // The copy is stored as a new row and takes that row's id, although it starts with the id of
    // the point it was copied from.
    AddCoursePoint(course_.row.id, copy);
    EXPECT_EQ(LoadCoursePoints(course_.row.id).at(0).totals->totalTime, 120);
    EXPECT_EQ(LoadCoursePoints(course_.row.id).at(1).totals->totalDistance, 600);

    CoursePointData_t water{.name = L"Water", .pointTime = At(121)};
    EXPECT_FALSE(ReplaceCoursePointAtTime(course_.row.id, water));
    water.pointTime = At(120);
    EXPECT_TRUE(ReplaceCoursePointAtTime(course_.row.id, water));

    EXPECT_TRUE(CoursePointDataManager_t::DeleteById(copy.row.id));
    EXPECT_FALSE(CoursePointDataManager_t::DeleteById(copy.row.id));
    const auto rows = GetCoursePointRows(course_.row.id);
    ASSERT_EQ(rows.size(), 1U);
    EXPECT_EQ(rows[0].name, L"Water");
}

TEST_F(CourseStorageTest, MatchNeedsTheExactNameAndAllFourCounts)
{
    course_.track.segments.push_back(MakeTrackSegment({600, 610}));
    SaveCourse(course_);

    // The sample's track has 61 points and two are added here, yet 62 matches and 63 does not: the
    // time 600 occurs in both segments.
    EXPECT_EQ(FindMatchingCourses(L"Ridge", 1, 1, 2, 62)->size(), 1U);
    // A wrong name gives no list at all, a wrong count an empty one.
    EXPECT_FALSE(FindMatchingCourses(L"ridge", 1, 1, 2, 62));
    for (const auto [laps, points, segments, trackPoints] :
         {std::array{0, 1, 2, 62}, {1, 0, 2, 62}, {1, 1, 1, 62}, {1, 1, 2, 63}})
        EXPECT_TRUE(FindMatchingCourses(L"Ridge", laps, points, segments, trackPoints)->empty());
}

} // namespace
} // namespace fdi
