#include "fdi/impl/ItemSource.h"

#include "fdi/Connection.h"
#include "fdi/impl/SqlFragments.h"

#include <fmt/format.h>

namespace fdi {
namespace {

using Item_t = glo::AutoPtr_t<FolderItem_t>;

// The readers of one row for each kind of item. Each is used only through its source below, whose List steps over
// every row and whose Find steps onto the first, so a reader never steps the query itself and needs no flag that
// says whether the caller already has.

Item_t ReadFolderItemFolder(const sql::Query_t& row)
{
    // By position, in the order of the select of `Folders`: a tree of many imported files reads a row for each, and
    // looking up four names for each shows.
    auto folder = glo::MakeAuto<FolderItemFolder_t>();
    folder->folderId = row.GetInt64(0);
    folder->name = row.GetWString(1);
    folder->isSystemDefined = row.GetBool(2);
    // Computed by the select as the integer 0 or 1, which needs no question of its type.
    folder->hasChildren = row.GetInt64(3) != 0;
    return folder;
}

Item_t ReadFolderItemActivityWeek(const sql::Query_t& row)
{
    return glo::MakeAuto<FolderItemActivityWeek_t>(row.GetInt64("FolderId"), row.GetTime("FromDate"),
                                                   row.GetTime("ToDate"));
}

void ReadActivityPart(const sql::Query_t& row, ActivityPart_t& part)
{
    part.activityId = row.GetInt64("ActivityId");
    part.startTime = row.GetTime("StartTime");
    part.endTime = row.GetTime("EndTime");
    part.sportId = row.GetOptionalInt64("SportId");
    part.sportCategoryId = row.GetOptionalInt64("SportCategoryId");
}

Item_t ReadFolderItemActivityLap(const sql::Query_t& row)
{
    auto lap = glo::MakeAuto<FolderItemActivityLap_t>();
    ReadActivityPart(row, *lap);
    lap->activityLapId = row.GetInt64("ActivityLapId");
    lap->lapName = row.GetOptionalWString("LapName");
    lap->lapNumber = row.GetInt("LapNumber");
    return lap;
}

Item_t ReadFolderItemActivitySegment(const sql::Query_t& row)
{
    auto segment = glo::MakeAuto<FolderItemActivitySegment_t>();
    ReadActivityPart(row, *segment);
    segment->activitySegmentId = row.GetInt64("ActivitySegmentId");
    segment->name = row.GetOptionalWString("Name");
    segment->segmentNumber = row.GetInt("SegmentNumber");
    segment->hasLaps = row.GetBool("HasLaps");
    return segment;
}

Item_t ReadFolderItemActivity(const sql::Query_t& row)
{
    auto activity = glo::MakeAuto<FolderItemActivity_t>();
    activity->activityId = row.GetInt64("ActivityId");
    activity->startTime = row.GetTime("StartTime");
    activity->name = row.GetOptionalWString("Name");
    activity->sportId = row.GetInt64("SportId");
    activity->sportCategoryId = row.GetInt64("SportCategoryId");
    activity->hasLaps = row.GetBool("HasLaps");
    activity->hasSegments = row.GetBool("HasSegments");
    return activity;
}

Item_t ReadFolderItemCourse(const sql::Query_t& row)
{
    auto course = glo::MakeAuto<FolderItemCourse_t>();
    course->courseId = row.GetInt64("CourseId");
    course->name = row.GetWString("Name");
    course->hasPoints = row.GetBool("HasPoints");
    return course;
}

Item_t ReadFolderItemCoursePoint(const sql::Query_t& row)
{
    auto point = glo::MakeAuto<FolderItemCoursePoint_t>();
    point->coursePointId = row.GetInt64("CoursePointId");
    point->courseId = row.GetInt64("CourseId");
    point->name = row.GetWString("Name");
    // Refuses a type past 16 bits rather than keep its low bits: the schema's check and key keep such a number out,
    // so one comes only from a damaged file, and its low bits would show the point as another kind.
    point->coursePointType = row.Get<std::uint16_t>("CoursePointType");
    point->pointTime = row.GetTime("PointTime");
    return point;
}

Item_t ReadFolderItemWorkout(const sql::Query_t& row)
{
    auto workout = glo::MakeAuto<FolderItemWorkout_t>();
    workout->workoutId = row.GetInt64("WorkoutId");
    workout->name = row.GetWString("Name");
    workout->sportId = row.GetInt64("SportId");
    workout->sportCategoryId = row.GetInt64("SportCategoryId");
    return workout;
}

} // namespace

FolderItems_t ItemSource_t::List(std::string_view condition, sql::Bindings_t bindings) const
{
    FolderItems_t items;
    GetConnection()->ForEachRow(fmt::format("{} where {}", select, condition), bindings,
                                [&](const sql::Query_t& row) { items.push_back(read(row)); });
    return items;
}

Item_t ItemSource_t::Find(std::string_view condition, sql::Bindings_t bindings) const
{
    const auto connection = GetConnection();
    const auto query = connection->Prepare(fmt::format("{} where {} limit 1", select, condition), bindings);
    return query->Next() ? read(*query) : Item_t{};
}

namespace sources {

const ItemSource_t& Folders()
{
    // A case stops at the first kind of child found, where "or" would look up all four for each folder; activities
    // come first, for a folder of imported files, the most numerous, holds one each. Each "in" looks the folder up in
    // the index of that column, opened once for the listing, where "exists" would open it again for each folder.
    static const ItemSource_t source{"select f.FolderId, f.Name, f.IsSystemDefined, case "
                                     "when f.FolderId in (select FolderId from FolderActivities) then 1 "
                                     "when f.FolderId in (select ParentId from Folders) then 1 "
                                     "when f.FolderId in (select FolderId from FolderCourses) then 1 "
                                     "when f.FolderId in (select FolderId from FolderWorkouts) then 1 "
                                     "else 0 end as HasChildren "
                                     "from Folders f",
                                     ReadFolderItemFolder};
    return source;
}

const ItemSource_t& Weeks()
{
    static const ItemSource_t source{
        fmt::format("select distinct fa.FolderId, w.FromDate, w.ToDate "
                    "from FolderActivities fa join Activities a on a.ActivityId = fa.ActivityId {}",
                    fragments::JoinWeek),
        ReadFolderItemActivityWeek};
    return source;
}

const ItemSource_t& FolderWeeks()
{
    static const ItemSource_t source{"select f.FolderId, w.FromDate, w.ToDate from Folders f cross join FolderWeeks w",
                                     ReadFolderItemActivityWeek};
    return source;
}

const ItemSource_t& Activities()
{
    static const ItemSource_t source{
        fmt::format("select a.ActivityId, a.StartTime, a.Name, a.SportId, s.SportCategoryId, "
                    "exists (select 1 from ActivityLaps where ActivityId = a.ActivityId) as HasLaps, {} as HasSegments "
                    "from Activities a join Sports s on s.SportId = a.SportId",
                    fragments::HasSegments),
        ReadFolderItemActivity};
    return source;
}

const ItemSource_t& Segments()
{
    static const ItemSource_t source{
        "select seg.*, s.SportCategoryId, "
        "exists (select 1 from SegmentLaps_vw v where v.ActivitySegmentId = seg.ActivitySegmentId) as HasLaps "
        "from ActivitySegments seg left join Sports s on s.SportId = seg.SportId",
        ReadFolderItemActivitySegment};
    return source;
}

const ItemSource_t& ActivityLaps()
{
    static const ItemSource_t source{"select lap.*, s.SportId, s.SportCategoryId from ActivityLaps lap "
                                     "join Activities a on a.ActivityId = lap.ActivityId "
                                     "join Sports s on s.SportId = a.SportId",
                                     ReadFolderItemActivityLap};
    return source;
}

const ItemSource_t& SegmentLaps()
{
    static const ItemSource_t source{
        "select lap.*, s.SportId, s.SportCategoryId from ActivityLaps lap "
        "left join ActivitySegments seg on seg.ActivitySegmentId in "
        "(select ActivitySegmentId from SegmentLaps_vw where ActivityLapId = lap.ActivityLapId) "
        "left join Sports s on s.SportId = seg.SportId",
        ReadFolderItemActivityLap};
    return source;
}

const ItemSource_t& Courses()
{
    static const ItemSource_t source{"select c.CourseId, c.Name, "
                                     "exists (select 1 from CoursePoints where CourseId = c.CourseId) as HasPoints "
                                     "from Courses c",
                                     ReadFolderItemCourse};
    return source;
}

const ItemSource_t& CoursePoints()
{
    static const ItemSource_t source{
        "select CoursePointId, CourseId, Name, CoursePointType, PointTime from CoursePoints",
        ReadFolderItemCoursePoint};
    return source;
}

const ItemSource_t& Workouts()
{
    static const ItemSource_t source{"select w.WorkoutId, w.Name, w.SportId, s.SportCategoryId "
                                     "from Workouts w join Sports s on s.SportId = w.SportId",
                                     ReadFolderItemWorkout};
    return source;
}

} // namespace sources
} // namespace fdi
