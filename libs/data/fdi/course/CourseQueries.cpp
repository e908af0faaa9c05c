#include "fdi/course/CourseQueries.h"

#include "fdi/Connection.h"
#include "fdi/impl/RecordParts.h"
#include "fdi/impl/SelectRows.h"
#include "fdi/totals/TotalsRefresh.h"
#include "fdi/track/TrackQueries.h"
#include "sql/Savepoint.h"

namespace fdi {

glo::Optional_t<Course_t> LoadCourse(Id_t courseId)
{
    const auto row = CourseDataManager_t::Select(courseId, AllowMissing);
    if (!row)
        return {};

    Course_t course{*row, LoadTrack(row->trackId)};
    LoadBothTotals(course);
    course.laps = LoadCourseLaps(courseId);
    course.coursePoints = LoadCoursePoints(courseId);
    course.dataSource = LoadDataSource(row->dataSourceId);
    course.ClearModified();
    return course;
}

std::vector<CourseLap_t> LoadCourseLaps(Id_t courseId)
{
    return WithStoredTotals(SelectRows<CourseLapDataManager_t>(
        "from CourseLaps where CourseId = @CourseId order by StartTime", {{"@CourseId", courseId}}));
}

std::vector<CoursePoint_t> LoadCoursePoints(Id_t courseId)
{
    // Both lists have a TotalsTableId. The name finds the later one, which is NULL when the totals are missing.
    const std::string statement = MakeSelect<CoursePointDataManager_t>(
        "," + TotalsManager_t::GetColumnList("t.") +
            " from CoursePoints cp left join TotalsTable t on t.TotalsTableId = cp.TotalsTableId "
            "where cp.CourseId = @CourseId order by cp.PointTime",
        "cp.");
    std::vector<CoursePoint_t> points;
    GetConnection()->ForEachRow(statement, {{"@CourseId", courseId}}, [&](const sql::Query_t& query) {
        CoursePoint_t& point = points.emplace_back(CoursePointDataManager_t::ReadRow(query));
        if (point.row.totalsTableId)
            point.totals = TotalsManager_t::ReadRow(query);
    });
    return points;
}

std::vector<CoursePointData_t> GetCoursePointRows(Id_t courseId)
{
    return SelectRows<CoursePointDataManager_t>("from CoursePoints where CourseId = @CourseId order by PointTime",
                                                {{"@CourseId", courseId}});
}

Track_t LoadCourseTrack(Id_t courseId)
{
    return LoadTrack(CourseDataManager_t::Select(courseId, MustExist)->trackId);
}

void SaveCourse(Course_t& course)
{
    const auto connection = GetConnection();
    sql::Savepoint_t savepoint{*connection};
    RefreshCourseTotals(course);
    SaveTrack(course.track);
    SaveBothTotals(course);
    course.row.dataSourceId = SaveNewDataSource(course.dataSource);
    course.row.Set(&CourseData_t::trackId, course.track.row.id);
    CourseDataManager_t::Save(course.row);

    for (CourseLap_t& lap : course.laps) {
        lap.row.courseId = course.row.id;
        SaveCourseLap(lap);
    }
    for (CoursePoint_t& point : course.coursePoints) {
        point.row.courseId = course.row.id;
        SaveCoursePoint(point);
    }
    savepoint.Release();
}

void SaveCourseLap(CourseLap_t& lap)
{
    SaveWithTotals<CourseLapDataManager_t>(lap);
}

// The point and its totals go in one savepoint, so that a row that fails leaves no totals behind.
void SaveCoursePoint(CoursePoint_t& point)
{
    const auto connection = GetConnection();
    sql::Savepoint_t savepoint{*connection};
    point.row.Set(&CoursePointData_t::totalsTableId, SaveTotals(point.totals));
    CoursePointDataManager_t::Save(point.row);
    savepoint.Release();
}

void AddCoursePoint(Id_t courseId, CoursePoint_t& point)
{
    point.row.ResetForInsert();
    point.row.Set(&CoursePointData_t::courseId, courseId);
    ComputeCoursePointTotalsFromDatabase(point);
    SaveCoursePoint(point);
}

glo::Optional_t<CoursePointData_t> FindCoursePointAtTime(Id_t courseId, glo::Time_t pointTime)
{
    return SelectFirstRow<CoursePointDataManager_t>(
        "from CoursePoints where CourseId = @CourseId and PointTime = @PointTime",
        {{"@CourseId", courseId}, {"@PointTime", pointTime}});
}

bool ReplaceCoursePointAtTime(Id_t courseId, CoursePointData_t& row)
{
    const auto stored = FindCoursePointAtTime(courseId, row.pointTime);
    if (!stored)
        return false;
    row.id = stored->id;
    row.deleted = false;
    row.Set(&CoursePointData_t::courseId, courseId);
    return CoursePointDataManager_t::Save(row);
}

// One statement, which holds or fails whole, cascades included, and forms one step of undo by itself: a savepoint
// around it would add nothing.
void DeleteCourse(Id_t courseId)
{
    CourseDataManager_t::Delete(*GetConnection(), courseId);
}

std::vector<Id_t> GetAllCourseIds()
{
    return GetConnection()->SelectValues<Id_t>("select CourseId from Courses");
}

bool AnyCourseExists()
{
    return GetConnection()->HasRow("select CourseId from Courses limit 1");
}

bool CourseHasTrackPoints(Id_t courseId)
{
    return GetConnection()->HasRow("select 1 from Courses join TrackSegments using (TrackId) "
                                   "join TrackPoints using (TrackSegmentId) where CourseId = @CourseId limit 1",
                                   {{"@CourseId", courseId}});
}

bool IsCourseNameFree(const std::wstring& name)
{
    return !GetConnection()->HasRow("select CourseId from Courses where Name = @CourseName", {{"@CourseName", name}});
}

glo::Optional_t<std::vector<Course_t>> FindMatchingCourses(const std::wstring& name, int numberOfLaps,
                                                           int numberOfPoints, int numberOfSegments,
                                                           int numberOfTrackPoints)
{
    // The candidates are narrowed by name in the same statement that counts, and each count is taken only for them:
    // the same courses as filling a table of ids by name and summing four counts per id, without the table. Whether
    // any course has the name is asked first, as an empty list of candidates gives no result at all.
    if (IsCourseNameFree(name))
        return {};
    const auto ids = GetConnection()->SelectValues<Id_t>(
        "select CourseId from Courses c where Name = @Name "
        "and @NumberOfLaps = (select count(*) from CourseLaps where CourseId = c.CourseId) "
        "and @NumberOfPoints = (select count(*) from CoursePoints where CourseId = c.CourseId) "
        "and @NumberOfSegments = (select count(*) from TrackSegments where TrackId = c.TrackId) "
        "and @NumberOfTrackPoints = (select count(distinct PointTime) from TrackSegments "
        "join TrackPoints using (TrackSegmentId) where TrackId = c.TrackId)",
        {{"@Name", name},
         {"@NumberOfLaps", numberOfLaps},
         {"@NumberOfPoints", numberOfPoints},
         {"@NumberOfSegments", numberOfSegments},
         {"@NumberOfTrackPoints", numberOfTrackPoints}});
    std::vector<Course_t> courses;
    courses.reserve(ids.size());
    for (const Id_t id : ids)
        courses.push_back(*LoadCourse(id));
    return courses;
}

} // namespace fdi
