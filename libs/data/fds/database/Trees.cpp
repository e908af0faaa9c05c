/*
 * Answers questions about the tree of folders, weeks, activities, courses and workouts, and passes
 * simple requests on to the fdi layer. Tree requests take the type and id of a node, fetch the
 * matching listing and turn its items into nodes through Insert and MakeNode. Nodes hold no
 * children here: each level is fetched when GetChildren is called for it. Undo, scheduling,
 * profile and settings calls are thin wrappers around fdi functions.
 */
#include "fds/Database.h"

#include "fdi/account/UserQueries.h"
#include "fdi/activity/ActivityQueries.h"
#include "fdi/course/CourseQueries.h"
#include "fdi/database/Undo.h"
#include "fdi/files/DatabaseManager.h"
#include "fdi/folders/FolderQueries.h"
#include "fdi/folders/FolderWeeks.h"
#include "fdi/items/FolderItemLookup.h"
#include "fdi/items/FolderListings.h"
#include "fdi/profile/ProfileQueries.h"
#include "fdi/workout/WorkoutQueries.h"
#include "fdi/workout/WorkoutSchedule.h"
#include "fds/nodes/NodeFactory.h"
#include "fds/nodes/Nodes.h"

namespace fds {
namespace {

using enum NodeType_t;

// Takes over the list and moves from its items, so the caller must not use them afterwards. It can
// be called several times on one set, which then holds the items of all the lists.
void Insert(NodeSet_t& nodes, fdi::FolderItems_t&& items)
{
    // The listings mostly come in the nodes' order, which the hint turns into a constant cost for each. The items
    // are done with, and hand over their names.
    for (const auto& item : items)
        nodes.insert(nodes.end(), MakeNode(std::move(*item)));
}

NodeSet_t GetRootNodes(Id_t rootId)
{
    NodeSet_t nodes;
    // The system folder is ensured before its sub-folders are listed, so asking for the roots can
    // write to the database. The root itself is not among the nodes.
    Insert(nodes, fdi::GetSubFolderItems(Database_t::Instance().EnsureSystemFolder(rootId)));
    return nodes;
}

} // namespace

Database_t& Database_t::Instance()
{
    // Built on the first call; C++ guarantees a single construction even if several threads arrive
    // at once.
    static Database_t instance;
    return instance;
}

NodePtr_t Database_t::GetNode(Id_t id, NodeType_t type, const glo::Optional_t<glo::Time_t>& fromDate,
                              const glo::Optional_t<glo::Time_t>& toDate)
{
    const auto kind = GetFolderItemKind(type);
    const auto item =
        fromDate && toDate ? fdi::GetFolderItem(kind, id, fromDate, toDate) : fdi::GetFolderItem(kind, id);
    return item ? MakeNode(*item) : NodePtr_t{};
}

NodeSet_t Database_t::GetChildren(const Node_t& node)
{
    NodeSet_t children;
    const Id_t id = node.GetId();
    switch (node.GetType()) {
    case Folder:
        // Activities are not listed directly under a folder. They appear one level lower, as
        // children of its weeks.
        Insert(children, fdi::GetSubFolderItems(id));
        Insert(children, fdi::GetFolderWeekItems(id));
        Insert(children, fdi::GetFolderCourseItems(id));
        Insert(children, fdi::GetFolderWorkoutItems(id));
        break;
    case Week: {
        const auto& week = node.As<Week_t>();
        // The id alone does not tell one week from another, so the dates of the node go along with
        // it.
        Insert(children, fdi::GetFolderWeekActivityItems(id, week.GetFromDate(), week.GetToDate()));
        break;
    }
    case Activity:
        Insert(children, fdi::GetActivityLapItems(id));
        break;
    case MultisportSession:
        Insert(children, fdi::GetActivitySegmentItems(id));
        break;
    case MultisportActivity:
        Insert(children, fdi::GetSegmentLapItems(id));
        break;
    case Course:
        Insert(children, fdi::GetCoursePointItems(id));
        break;
    // These types have no children. They are named instead of covered by a default, so a compiler
    // that checks switches over enums can point here when a type is added.
    case MultisportTransition:
    case Lap:
    case CoursePoint:
    case Workout:
        break;
    }
    return children;
}

NodeSet_t Database_t::GetActivityRootNodes()
{
    return GetRootNodes(fdi::folder_id::ActivitiesRoot);
}

NodeSet_t Database_t::GetCourseRootNodes()
{
    return GetRootNodes(fdi::folder_id::CoursesRoot);
}

NodeSet_t Database_t::GetWorkoutRootNodes()
{
    return GetRootNodes(fdi::folder_id::WorkoutsRoot);
}

NodeSet_t Database_t::GetNodePath(const Node_t& node)
{
    NodeSet_t path;
    const auto kind = GetFolderItemKind(node.GetType());
    // A week needs its dates to be found, as in GetChildren; the other types are found by kind and
    // id.
    if (node.GetType() == Week) {
        const auto& week = node.As<Week_t>();
        Insert(path, fdi::GetFolderItemPath(kind, node.GetId(), week.GetFromDate(), week.GetToDate()));
    } else {
        Insert(path, fdi::GetFolderItemPath(kind, node.GetId()));
    }
    return path;
}

NodePtr_t Database_t::GetLatestActivityNode(const OptionalId_t& folderId)
{
    // With a folder the search covers its whole subtree, without one all activities. The id is
    // then looked up as an item, and the result is empty if either step finds nothing.
    const auto activityId = folderId ? fdi::GetLatestActivityIdInFolderTree(*folderId) : fdi::GetLatestActivityId();
    if (!activityId)
        return {};
    const auto item = fdi::GetFolderItem(fdi::FolderItemType_t::Activity, *activityId);
    return item ? MakeNode(*item) : NodePtr_t{};
}

NodeSet_t Database_t::GetActivityNodesBetween(glo::Time_t from, glo::Time_t to)
{
    NodeSet_t nodes;
    Insert(nodes, fdi::GetActivityItemsBetween(from, to));
    return nodes;
}

std::vector<fdi::TransferItem_t> Database_t::GetTransferItems(fdi::SectionType_t section, const OptionalId_t& folderId)
{
    return folderId ? fdi::GetTransferItems(section, *folderId) : fdi::GetTransferItems(section);
}

std::vector<fdi::TransferItem_t> Database_t::GetTransferTrees(const std::vector<fdi::SectionType_t>& sections)
{
    return fdi::GetTransferTrees(sections);
}

Id_t Database_t::EnsureSystemFolder(Id_t folderId)
{
    return fdi::EnsureFolderExists(folderId);
}

void Database_t::Undo()
{
    fdi::Undo();
}

void Database_t::Redo()
{
    fdi::Redo();
}

bool Database_t::CanUndo()
{
    return fdi::CanUndo();
}

bool Database_t::CanRedo()
{
    return fdi::CanRedo();
}

bool Database_t::HasTrackPoints(const Node_t& node)
{
    switch (node.GetType()) {
    case Activity:
        return fdi::ActivityHasTrackPoints(node.GetId());
    case Course:
        return fdi::CourseHasTrackPoints(node.GetId());
    // Other types give false without a query, multisport sessions among them.
    default:
        return false;
    }
}

bool Database_t::HasWorkouts()
{
    return fdi::AnyWorkoutExists();
}

bool Database_t::WorkoutNameExists(const std::wstring& name)
{
    // The query answers whether the name is unused, hence the negation. MakeUniqueWorkoutName
    // relies on true meaning taken, or it would return a name already in use.
    return !fdi::IsWorkoutNameUnused(name);
}

bool Database_t::HasCourses()
{
    return fdi::AnyCourseExists();
}

bool Database_t::CourseNameExists(const std::wstring& name)
{
    return !fdi::IsCourseNameFree(name);
}

void Database_t::ScheduleWorkout(const Node_t& workout, const std::vector<glo::Time_t>& times)
{
    fdi::ScheduleWorkout(workout.GetId(), times);
}

void Database_t::UnscheduleWorkout(const Node_t& workout, glo::Time_t time)
{
    // Nodes of other types are ignored, since the call below gets just an id and could not tell
    // them apart.
    if (workout.GetType() == Workout)
        fdi::UnscheduleWorkout(workout.GetId(), time);
}

// By the local date, as the other two: the calendar shows local days.
bool Database_t::IsWorkoutScheduled(const Node_t& workout, glo::Time_t time)
{
    // The local day can differ from the UTC day: 23:30 UTC on the 1st is already the 2nd at two
    // hours ahead.
    return fdi::IsWorkoutScheduled(workout.GetId(), glo::Date_t{time.ToLocalTm()});
}

bool Database_t::HasUserProfile()
{
    return fdi::CurrentProfileExists();
}

bool Database_t::SelectUserDatabase(const std::string& guid)
{
    return fdi::DatabaseManager_t::Instance().SelectDatabase(guid);
}

bool Database_t::DeleteUserDatabase(const std::string& guid)
{
    return fdi::DatabaseManager_t::Instance().DeleteDatabase(guid);
}

bool Database_t::GetForceNewLeafProfileTransfer()
{
    return fdi::GetForceNewLeafProfileXfer();
}

void Database_t::SetForceNewLeafProfileTransfer(bool force)
{
    fdi::SetForceNewLeafProfileXfer(force);
}

int Database_t::GetStartOfWeekAdjustment()
{
    return fdi::GetStartOfWeek();
}

void Database_t::SetStartOfWeekAdjustment(int startOfWeek)
{
    fdi::SetStartOfWeek(startOfWeek);
    // The connection is reset after the new value has been handed over, not before.
    fdi::DatabaseManager_t::Instance().ResetConnection();
}

} // namespace fds
