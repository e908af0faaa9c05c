/*
 * Looks up one navigation item by type and id, and climbs from an item to its topmost ancestor.
 * GetFolderItem turns the type into a condition on the matching item source. GetFolderItemPath
 * starts from its result, asks GetParent for one level after another until none is left, and then
 * reverses what it gathered. The parent helpers call GetFolderItem in turn where the item carries
 * the id of its parent.
 */
#include "fdi/items/FolderItemLookup.h"

#include "fdi/Connection.h"
#include "fdi/activity/ActivityQueries.h"
#include "fdi/impl/ItemSource.h"
#include "glo/Assert.h"

#include <fmt/format.h>

#include <algorithm>
#include <set>
#include <utility>

namespace fdi {
namespace {

using Item_t = glo::AutoPtr_t<FolderItem_t>;
using enum FolderItemType_t;

Item_t GetFolderItemActivityLap(Id_t activityLapId)
{
    // The test is whether the lap's activity has any segment, not whether this lap lies in one. An
    // unknown lap id joins to no row, so it goes to the plain lap source.
    const bool isMultisport =
        GetConnection()->HasRow("select 1 from ActivitySegments seg, ActivityLaps lap "
                                "where seg.ActivityId = lap.ActivityId and lap.ActivityLapId = @Id",
                                {{"@Id", activityLapId}});
    const ItemSource_t& source = isMultisport ? sources::SegmentLaps() : sources::ActivityLaps();
    return source.Find("lap.ActivityLapId = @Id", {{"@Id", activityLapId}});
}

/// One of the folders that `folderIds` selects for @Id, unless it is a root. A parent holds the item below it, so it
/// can be expanded, even where the item is a week that no activity of the folder fills.
Item_t FindParentFolder(std::string_view folderIds, Id_t id)
{
    Item_t parent =
        sources::Folders().Find(fmt::format("f.ParentId is not null and f.FolderId in ({})", folderIds), {{"@Id", id}});
    if (parent)
        static_cast<FolderItemFolder_t&>(*parent).hasChildren = true;
    return parent;
}

Item_t GetParentOfActivityLap(const FolderItemActivityLap_t& lap)
{
    if (!ActivityHasSegments(lap.activityId))
        return GetFolderItem(Activity, lap.activityId);
    return sources::Segments().Find(
        "seg.ActivitySegmentId in (select ActivitySegmentId from SegmentLaps_vw where ActivityLapId = @Id)",
        {{"@Id", lap.activityLapId}});
}

Item_t GetParentOfActivitySegment(const FolderItemActivitySegment_t& segment)
{
    auto parent = GetFolderItem(Activity, segment.activityId);
    // Seen from a segment, the laps hang below the segments and not below the activity.
    if (parent)
        static_cast<FolderItemActivity_t&>(*parent).hasLaps = false;
    return parent;
}

// Each kind leads to a higher kind, except that a folder leads to another folder. A lap of a
// multisport activity climbs through segment, activity and week to a folder. An empty result ends
// the climb.
Item_t GetParent(const FolderItem_t& item)
{
    switch (item.GetItemType()) {
    case Folder:
        // For a root folder the subquery gives null, which `in` never matches, so a root has no
        // parent.
        return FindParentFolder("select ParentId from Folders where FolderId = @Id",
                                item.As<FolderItemFolder_t>().folderId);
    case ActivityWeek:
        return FindParentFolder("@Id", item.As<FolderItemActivityWeek_t>().folderId);
    case ActivityLap:
        return GetParentOfActivityLap(item.As<FolderItemActivityLap_t>());
    case ActivitySegment:
        return GetParentOfActivitySegment(item.As<FolderItemActivitySegment_t>());
    case Activity:
        return sources::Weeks().Find("fa.ActivityId = @Id", {{"@Id", item.As<FolderItemActivity_t>().activityId}});
    case Course:
        return FindParentFolder("select FolderId from FolderCourses where CourseId = @Id",
                                item.As<FolderItemCourse_t>().courseId);
    case CoursePoint:
        return GetFolderItem(Course, item.As<FolderItemCoursePoint_t>().courseId);
    case Workout:
        return FindParentFolder("select FolderId from FolderWorkouts where WorkoutId = @Id",
                                item.As<FolderItemWorkout_t>().workoutId);
    }
    glo::FailAssertion();
}

} // namespace

Item_t GetFolderItem(FolderItemType_t type, Id_t id, const glo::Optional_t<glo::Time_t>& fromDate,
                     const glo::Optional_t<glo::Time_t>& toDate)
{
    switch (type) {
    case Folder:
        return sources::Folders().Find("f.FolderId = @Id", {{"@Id", id}});
    // Only this case uses the dates. Both are dereferenced without a test, so a caller asking for
    // a week must pass them.
    case ActivityWeek:
        return glo::MakeAuto<FolderItemActivityWeek_t>(id, *fromDate, *toDate);
    case ActivityLap:
        return GetFolderItemActivityLap(id);
    case ActivitySegment:
        return sources::Segments().Find("seg.ActivitySegmentId = @Id", {{"@Id", id}});
    case Activity:
        return sources::Activities().Find("a.ActivityId = @Id", {{"@Id", id}});
    case Course:
        return sources::Courses().Find("c.CourseId = @Id", {{"@Id", id}});
    case CoursePoint:
        return sources::CoursePoints().Find("CoursePointId = @Id", {{"@Id", id}});
    case Workout:
        return sources::Workouts().Find("w.WorkoutId = @Id", {{"@Id", id}});
    }
    glo::FailAssertion();
}

FolderItems_t GetFolderItemPath(FolderItemType_t type, Id_t id, const glo::Optional_t<glo::Time_t>& fromDate,
                                const glo::Optional_t<glo::Time_t>& toDate)
{
    FolderItems_t path;
    std::set<Id_t> seenFolders; // The parents of a damaged file may form a loop.
    for (Item_t item = GetFolderItem(type, id, fromDate, toDate); item;) {
        // Only folders need remembering, since no other kind can come up twice. If folder 5 has
        // parent 7 and 7 has parent 5, a climb from 5 gathers 5 and 7, stops at the second 5 and
        // returns 7, 5.
        if (item->GetItemType() == Folder && !seenFolders.insert(item->As<FolderItemFolder_t>().folderId).second)
            break;
        // GetParent runs before the exchange replaces `item`, so the child is still there to be
        // read. Moving it into the path first would leave nothing to ask for a parent.
        path.push_back(std::exchange(item, GetParent(*item)));
    }
    std::ranges::reverse(path);
    return path;
}

} // namespace fdi
