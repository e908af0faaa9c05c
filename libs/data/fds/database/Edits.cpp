#include "fds/Database.h"

#include "fdb/course/CoursePoint.h"
#include "fdi/Connection.h"
#include "fdi/account/SportQueries.h"
#include "fdi/activity/ActivityQueries.h"
#include "fdi/course/CourseQueries.h"
#include "fdi/folders/Filing.h"
#include "fdi/folders/FolderQueries.h"
#include "fdi/folders/InvalidFolderException.h"
#include "fdi/folders/Notes.h"
#include "fdi/items/FolderItemLookup.h"
#include "fdi/workout/WorkoutQueries.h"
#include "fds/convert/ConvertFdbToFdi.h"
#include "fds/convert/ConvertFdiToFdb.h"
#include "fds/impl/ActivityRecords.h"
#include "fds/impl/RecordValues.h"
#include "fds/nodes/Nodes.h"
#include "glo/Assert.h"
#include "sql/Savepoint.h"

namespace fds {
namespace {

using enum NodeType_t;

std::set<std::wstring> GetNames(const std::vector<fdi::FolderData_t>& folders)
{
    std::set<std::wstring> names;
    for (const fdi::FolderData_t& folder : folders)
        names.insert(folder.name);
    return names;
}

/// Whether `folderId` is `ancestorId` or lies below it.
bool IsWithin(Id_t folderId, Id_t ancestorId)
{
    for (const auto& item : fdi::GetFolderItemPath(fdi::FolderItemType_t::Folder, folderId)) {
        if (item->As<fdi::FolderItemFolder_t>().folderId == ancestorId)
            return true;
    }
    return folderId == ancestorId;
}

/// Returns the id under which the folder is found afterwards.
Id_t MoveFolder(const Node_t& folder, Id_t targetId)
{
    const Id_t folderId = folder.GetId();
    // The stored row rather than the node gives the name, which a rename may have changed since the node was made;
    // a folder that is gone by now has nothing to move.
    const auto row = fdi::FolderDataManager_t::GetFolderData(folderId, fdi::AllowMissing);
    // Onto its own parent it would find itself as the namesake, and into itself it would make a cycle.
    if (!row || row->parentId == targetId || IsWithin(targetId, folderId))
        return folderId;
    if (const auto namesake = fdi::FindChildFolderByName(targetId, row->name)) {
        fdi::MergeFolderInto(folderId, *namesake, true);
        return *namesake;
    }
    fdi::SetFolderParent(folderId, targetId);
    return folderId;
}

} // namespace

Id_t Database_t::AddFolder(const std::wstring& name, const Node_t& parent, const std::wstring& notes)
{
    return fds::AddFolder(name, parent.GetId(), notes);
}

void Database_t::RenameFolder(const std::wstring& name, const Node_t& folder)
{
    fdi::RenameFolder(folder.GetId(), name);
}

std::set<std::wstring> Database_t::GetSubFolderNames(const Node_t& folder)
{
    return GetNames(fdi::GetChildFolders(folder.GetId()));
}

bool Database_t::HasSubFolderNamed(const Node_t& folder, const std::wstring& name)
{
    return fdi::FindChildFolderByName(folder.GetId(), name).IsPresent();
}

std::set<std::wstring> Database_t::GetSiblingFolderNames(const Node_t& folder)
{
    return GetNames(fdi::GetSiblingFolders(folder.GetId()));
}

Id_t Database_t::MoveNode(const Node_t& node, const Node_t& targetFolder)
{
    const Id_t id = node.GetId();
    if (!targetFolder.IsFolder() || !node.IsMovable())
        return id;
    const Id_t targetId = targetFolder.GetId();
    const auto connection = fdi::GetConnection();
    try {
        sql::Savepoint_t savepoint{*connection};
        Id_t result = id;
        switch (node.GetType()) {
        case Folder:
            result = MoveFolder(node, targetId);
            break;
        case Week: {
            const auto& week = node.As<Week_t>();
            fdi::MoveWeekActivities(id, week.GetFromDate(), week.GetToDate(), targetId);
            result = targetId;
            break;
        }
        case Activity:
        case MultisportSession:
            fdi::MoveActivityToFolder(id, targetId);
            break;
        case Course:
            fdi::MoveCourseToFolder(id, targetId);
            break;
        case Workout:
            fdi::MoveWorkoutToFolder(id, targetId);
            break;
        default:
            break;
        }
        savepoint.Release();
        return result;
    } catch (const fdi::InvalidFolderException_t&) {
        // The target folder is gone by now, as when another window deleted it: the item stays where it was, as it
        // does when dropped on anything that is not a folder, and the caller reads the tree again.
        return id;
    }
}

void Database_t::SetNotes(const Node_t& node, const std::wstring& notes)
{
    using fdi::NoteOwner_t;
    const auto text = NotesOrNone(notes);
    const Id_t id = node.GetId();
    switch (node.GetType()) {
    case Week: {
        const auto& week = node.As<Week_t>();
        fdi::SetFolderWeekNotes(id, week.GetFromDate(), week.GetToDate(), text);
        return;
    }
    case Folder:
        fdi::SetNotes(NoteOwner_t::Folder, id, text);
        return;
    case Activity:
    case MultisportSession:
        fdi::SetNotes(NoteOwner_t::Activity, id, text);
        return;
    case MultisportActivity:
    case MultisportTransition:
        fdi::SetNotes(NoteOwner_t::ActivitySegment, id, text);
        return;
    case Lap:
        fdi::SetNotes(NoteOwner_t::ActivityLap, id, text);
        return;
    case Course:
        fdi::SetNotes(NoteOwner_t::Course, id, text);
        return;
    case CoursePoint:
        fdi::SetNotes(NoteOwner_t::CoursePoint, id, text);
        return;
    case Workout:
        return;
    }
    glo::Assert(false);
}

void Database_t::ChangeSport(const Node_t& node, ftx::Sport_t sport)
{
    if (!node.HasSport())
        return;
    const Id_t sportId = fdi::GetCategoryDefaultSportId(static_cast<Id_t>(sport));
    switch (node.GetType()) {
    case Activity:
        fdi::SetActivitySport(node.GetId(), sportId);
        break;
    case MultisportActivity:
        fdi::SetActivitySegmentSport(node.GetId(), sportId);
        break;
    case Workout:
        fdi::SetWorkoutSport(node.GetId(), sportId);
        break;
    default:
        break;
    }
}

void Database_t::RenameCourse(const std::wstring& name, const Node_t& course)
{
    auto row = fdi::CourseDataManager_t::Select(course.GetId(), fdi::AllowMissing);
    if (!row)
        return;
    row->Set(&fdi::CourseData_t::name, name);
    fdi::CourseDataManager_t::Save(*row);
}

void Database_t::OverwriteCoursePoint(const Node_t& course, const fdb::CoursePoint_t& point)
{
    fdi::CoursePointData_t row = ConvertFdbToFdi_t::ConvertCoursePoint(point);
    // A model point carries no figures of its own. The stored point keeps those it has on the course, which a new
    // name or symbol does not change; without them the point would drop out of the lists.
    if (const auto stored = fdi::FindCoursePointAtTime(course.GetId(), row.pointTime))
        row.Set(&fdi::CoursePointData_t::totalsTableId, stored->totalsTableId);
    fdi::ReplaceCoursePointAtTime(course.GetId(), row);
}

glo::AutoPtr_t<fdb::CoursePoint_t> Database_t::GetCoursePointAt(const Node_t& course, glo::Time_t time)
{
    const auto row = fdi::FindCoursePointAtTime(course.GetId(), time);
    if (!row)
        return {};
    return glo::MakeAuto<fdb::CoursePoint_t>(ConvertFdiToFdb_t::GetFdbCoursePoint(*row));
}

} // namespace fds
