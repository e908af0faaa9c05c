/*
 * Turns the rows that the database lists in a folder into the nodes that trees and lists show, and
 * maps a node's type back to the kind of row it came from. The way in splits two kinds by their
 * data: activities into activities and sessions, segments into legs and transitions. The way back
 * joins them again, so a kind alone does not tell the type of a node.
 */
#include "fds/nodes/NodeFactory.h"

#include "fds/nodes/Nodes.h"
#include "glo/Assert.h"

#include <utility>

namespace fds {
namespace {

using enum fdi::FolderItemType_t;

/// The largest code of the table CoursePointTypes.
constexpr std::uint16_t LastPointType = 15;

ftx::Sport_t ToSport(fdi::Id_t sportCategoryId)
{
    // The category id is taken as the number of the sport itself, without a table between them, so
    // the ids in the database and the enumerators must keep the same numbers.
    return static_cast<ftx::Sport_t>(static_cast<std::int32_t>(sportCategoryId));
}

ftx::Sport_t ToSportOrOther(const glo::Optional_t<fdi::Id_t>& sportCategoryId)
{
    return sportCategoryId ? ToSport(*sportCategoryId) : ftx::Sport_t::Other;
}

} // namespace

NodePtr_t MakeNode(const fdi::FolderItem_t& item)
{
    switch (item.GetItemType()) {
    case Folder: {
        const auto& folder = item.As<fdi::FolderItemFolder_t>();
        return new Folder_t{folder.folderId, folder.name, folder.isSystemDefined, folder.hasChildren};
    }
    case ActivityWeek: {
        const auto& week = item.As<fdi::FolderItemActivityWeek_t>();
        return new Week_t{week.folderId, week.fromDate, week.toDate};
    }
    case ActivityLap: {
        const auto& lap = item.As<fdi::FolderItemActivityLap_t>();
        return new Lap_t{lap.activityLapId, lap.lapName, lap.startTime, lap.lapNumber,
                         ToSportOrOther(lap.sportCategoryId)};
    }
    case ActivitySegment: {
        const auto& segment = item.As<fdi::FolderItemActivitySegment_t>();
        // The sport decides whether this is a leg; the category only labels it. A segment with a
        // sport but no category is therefore still a leg, shown as Other.
        if (segment.sportId)
            return new MultisportActivity_t{segment.activitySegmentId, segment.name, segment.startTime,
                                            ToSportOrOther(segment.sportCategoryId), segment.hasLaps};
        return new MultisportTransition_t{segment.activitySegmentId, segment.name, segment.segmentNumber,
                                          segment.startTime};
    }
    case Activity: {
        const auto& activity = item.As<fdi::FolderItemActivity_t>();
        // Must be asked first: a session's row is an activity row too, and its sport and laps are
        // not passed on to the node.
        if (activity.hasSegments)
            return new MultisportSession_t{activity.activityId, activity.name, activity.startTime};
        return new Activity_t{activity.activityId, activity.name, activity.startTime, ToSport(activity.sportCategoryId),
                              activity.hasLaps};
    }
    case Course: {
        const auto& course = item.As<fdi::FolderItemCourse_t>();
        return new Course_t{course.courseId, course.name, course.hasPoints};
    }
    case CoursePoint: {
        const auto& point = item.As<fdi::FolderItemCoursePoint_t>();
        // The code is checked before the cast, so that the node holds only types from 0 to 15: a
        // stored 15 is kept, while 16 becomes 0.
        const std::uint16_t type = point.coursePointType <= LastPointType ? point.coursePointType : 0;
        return new CoursePoint_t{point.coursePointId, point.name, point.pointTime, static_cast<PointType_t>(type)};
    }
    case Workout: {
        const auto& workout = item.As<fdi::FolderItemWorkout_t>();
        return new Workout_t{workout.workoutId, workout.name, ToSport(workout.sportCategoryId)};
    }
    }
    glo::Assert(false);
    return {};
}

NodePtr_t MakeNode(fdi::FolderItem_t&& item)
{
    // A folder's type names its one class.
    if (item.GetItemType() == Folder) {
        auto& folder = static_cast<fdi::FolderItemFolder_t&>(item);
        // The name is moved out, so the caller must not use the item's name afterwards. The flags
        // and the id are plain copies.
        return new Folder_t{folder.folderId, std::move(folder.name), folder.isSystemDefined, folder.hasChildren};
    }
    // The const reference picks the copying overload above, so this does not call itself, and
    // items other than folders are left unchanged.
    return MakeNode(std::as_const(item));
}

fdi::FolderItemType_t GetFolderItemKind(NodeType_t type)
{
    switch (type) {
    case NodeType_t::Folder:
        return Folder;
    case NodeType_t::Week:
        return ActivityWeek;
    case NodeType_t::Activity:
    case NodeType_t::MultisportSession:
        // A session is stored as an activity with segments, so both types are found under the same
        // kind.
        return Activity;
    case NodeType_t::MultisportActivity:
    case NodeType_t::MultisportTransition:
        return ActivitySegment;
    case NodeType_t::Lap:
        return ActivityLap;
    case NodeType_t::Course:
        return Course;
    case NodeType_t::CoursePoint:
        return CoursePoint;
    case NodeType_t::Workout:
        return Workout;
    }
    glo::Assert(false);
    return Folder;
}

} // namespace fds
