/*
 * Answers the trees' and dialogs' requests by passing them to the store, and wraps a found node in
 * the tree's own type. The selection is the state kept here: SetSelectedNode reads a node's data
 * into it, and deleting that node or writing notes drops it. The import helpers end in AddFolder,
 * which picks a free name, creates the folder and reads it back through MakeTreeNode. An empty
 * tree node is the answer when there is nothing to show, so callers test for it.
 */
#include "accounts/Database.h"

#include "fds/nodes/Nodes.h"
#include "glo/Assert.h"
#include "glo/NumberText.h"

#include <functional>

namespace ko {
namespace {

fds::Database_t& Store()
{
    return fds::Database_t::Instance();
}

// Equality is derived from the order: two nodes are the same when neither sorts before the other,
// even if they are separate objects.
bool IsSame(const fds::Node_t& a, const fds::Node_t& b)
{
    return !(a < b) && !(b < a);
}

// The folder test matters because ids are compared as plain numbers: an item of another type whose
// id equals a root's is not a root.
bool IsSectionRoot(const fds::Node_t& node)
{
    namespace id = fdi::folder_id;
    const fds::Id_t folder = node.GetId();
    return node.IsFolder() && (folder == id::CoursesRoot || folder == id::ActivitiesRoot || folder == id::WorkoutsRoot);
}

// Searches depth first. Items that are not folders are passed over before their id is compared,
// since an id names a folder only together with its kind. The result points into the given vector
// and is valid only as long as that vector is; it is null when no folder has the id.
const fdi::TransferItem_t* FindFolder(const std::vector<fdi::TransferItem_t>& items, fds::Id_t folderId)
{
    for (const fdi::TransferItem_t& item : items) {
        if (item.kind != fdi::TransferItemKind_t::Folder)
            continue;
        if (item.id == folderId)
            return &item;
        if (const auto* found = FindFolder(item.children, folderId))
            return found;
    }
    return nullptr;
}

} // namespace

bool IsSameNode(const fds::NodePtr_t& a, const fds::NodePtr_t& b)
{
    const fds::NodeLess_t less;
    return !less(a, b) && !less(b, a);
}

// Gives an id for the types listed first and an empty value for folders, weeks, courses and the
// other parts. The switch has no default label, so a compiler that checks enumerations can point
// out a type added later; a value outside the list reaches the assertion.
glo::Optional_t<fds::Id_t> GetNodeRecordId(const fds::Node_t& node)
{
    using enum fds::NodeType_t;
    switch (node.GetType()) {
    case Activity:
    case MultisportActivity:
    case Lap:
    case Workout:
        return node.GetId();
    case Folder:
    case Week:
    case MultisportSession:
    case MultisportTransition:
    case Course:
    case CoursePoint:
        return {};
    }
    glo::Assert(false);
    return {};
}

NodeDataPtr_t Database_t::GetSelectedNode() const
{
    return selection_;
}

void Database_t::SetSelectedNode(const fds::NodePtr_t& node)
{
    // Selecting the same item again keeps the data already read. Whoever changes that data must
    // therefore clear the selection first, or the old data stays.
    if (selection_ && IsSameNode(selection_->GetNode(), node))
        return;
    // An empty node, as a tree with no item selected gives, has no data to read: the data of a selection is read
    // through its node, so an empty one selects nothing.
    selection_ = node ? glo::MakeSmart<NodeData_t>(node) : NodeDataPtr_t{};
}

void Database_t::ClearSelectedNode()
{
    selection_.Reset();
}

// The dates are needed for a week, which MoveNode looks up by its first and last day; other types
// leave them empty. Gives an empty tree node when the store finds nothing.
TreeNodePtr_t Database_t::MakeTreeNode(fds::Id_t id, fds::NodeType_t type, const OptionalTime_t& firstDate,
                                       const OptionalTime_t& lastDate)
{
    if (fds::NodePtr_t node = Store().GetNode(id, type, firstDate, lastDate))
        return glo::MakeSmart<TreeNode_t>(std::move(node));
    return {};
}

fds::NodeSet_t Database_t::GetAncestorNodes(const fds::Node_t& node)
{
    // The path holds the item itself, which is not above it. A section's root is never shown, so it is not one to
    // expand either: the store leaves it out of a path, but a damaged file may give a root a parent of its own.
    fds::NodeSet_t ancestors = Store().GetNodePath(node);
    std::erase_if(ancestors, [&](const fds::NodePtr_t& each) { return IsSame(*each, node) || IsSectionRoot(*each); });
    return ancestors;
}

fds::NodeSet_t Database_t::GetTreeChildNodes(const fds::Node_t& node)
{
    return Store().GetChildren(node);
}

fds::NodeSet_t Database_t::GetActivityRootNodes()
{
    return Store().GetActivityRootNodes();
}

fds::NodeSet_t Database_t::GetCourseRootNodes()
{
    return Store().GetCourseRootNodes();
}

fds::NodeSet_t Database_t::GetWorkoutRootNodes()
{
    return Store().GetWorkoutRootNodes();
}

fds::NodeSet_t Database_t::GetActivityNodesInRange(glo::Time_t from, glo::Time_t to)
{
    return Store().GetActivityNodesBetween(from, to);
}

Database_t::Times_t Database_t::GetActivityStartTimes(glo::Time_t from, glo::Time_t to)
{
    Times_t times;
    for (const fds::NodePtr_t& node : GetActivityNodesInRange(from, to)) {
        // The range may hold nodes of other types, and the cast below is meant for an activity
        // alone.
        if (node->GetType() == fds::NodeType_t::Activity)
            times.insert(node->As<fds::Activity_t>().GetStartTime());
    }
    return times;
}

fds::NodePtr_t Database_t::GetLatestActivityNode(const glo::Optional_t<fds::Id_t>& folderId)
{
    return Store().GetLatestActivityNode(folderId);
}

bool Database_t::HasTrack(const fds::Node_t& node)
{
    const fds::NodeType_t type = node.GetType();
    // The type is tested first, so the store is not asked about a folder, a lap or a workout.
    return (type == fds::NodeType_t::Activity || type == fds::NodeType_t::Course) && Store().HasTrackPoints(node);
}

std::vector<fdi::TransferItem_t> Database_t::GetFolderTree(fdi::SectionType_t section,
                                                           const glo::Optional_t<fds::Id_t>& folderId)
{
    return Store().GetTransferItems(section, folderId);
}

// The section of the folder is not known here, so the trees of all three are read and searched.
// The result holds one item, a copy with its children, because the trees end with this call; it is
// empty for a node that is no folder or is not found.
std::vector<fdi::TransferItem_t> Database_t::GetFolderTreeOf(const fds::Node_t& folder)
{
    if (!folder.IsFolder())
        return {};
    using fdi::SectionType_t;
    const auto trees =
        Store().GetTransferTrees({SectionType_t::Courses, SectionType_t::Activities, SectionType_t::Workouts});
    if (const fdi::TransferItem_t* found = FindFolder(trees, folder.GetId()))
        return {*found};
    return {};
}

TreeNodePtr_t Database_t::AddFolder(const TreeNodePtr_t& parent, const std::wstring& name)
{
    if (!parent || !parent->GetNode() || !parent->GetNode()->IsFolder())
        return {};
    const fds::Node_t& parentNode = *parent->GetNode();
    // Each name is looked up alone: a folder of imports has a sub-folder for each file imported.
    std::wstring candidate = name;
    // The counter is raised before it is used, so numbering starts at 2: with "Hills" and "Hills
    // (2)" taken, the new folder is "Hills (3)".
    for (int counter = 1; Store().HasSubFolderNamed(parentNode, candidate);)
        candidate = name + L" (" + glo::ToWString(++counter) + L")";

    TreeNodePtr_t folder = MakeTreeNode(CreateFolder(candidate, parentNode), fds::NodeType_t::Folder);
    // The folder has just been created under this id, so a missing node means that the store
    // contradicts itself.
    glo::Assert(folder != nullptr);
    return folder;
}

// Takes the name as it is given; the search for a free one is done in AddFolder.
fds::Id_t Database_t::CreateFolder(const std::wstring& name, const fds::Node_t& parent, const std::wstring& notes)
{
    return Store().AddFolder(name, parent, notes);
}

Database_t::Names_t Database_t::GetChildFolderNames(const fds::Node_t& folder)
{
    return Store().GetSubFolderNames(folder);
}

Database_t::Names_t Database_t::GetSiblingFolderNames(const fds::Node_t& folder)
{
    return Store().GetSiblingFolderNames(folder);
}

void Database_t::RenameFolder(const std::wstring& name, const fds::Node_t& folder)
{
    Store().RenameFolder(name, folder);
}

fds::Id_t Database_t::GetSystemFolderId(fds::Id_t systemFolderId)
{
    return Store().EnsureSystemFolder(systemFolderId);
}

TreeNodePtr_t Database_t::AddFolderBelowSystemFolder(fds::Id_t systemFolderId, const std::wstring& name)
{
    // If no tree node can be made for the system folder, AddFolder gets an empty parent and
    // answers with an empty node.
    return AddFolder(MakeTreeNode(GetSystemFolderId(systemFolderId), fds::NodeType_t::Folder), name);
}

TreeNodePtr_t Database_t::AddImportActivitiesFolder(const std::wstring& path)
{
    return AddFolderBelowSystemFolder(fdi::folder_id::ImportedActivities, MakeImportFolderName(path));
}

TreeNodePtr_t Database_t::AddImportWorkoutsFolder(const std::wstring& path)
{
    return AddFolderBelowSystemFolder(fdi::folder_id::ImportedWorkouts, MakeImportFolderName(path));
}

TreeNodePtr_t Database_t::AddImportCoursesFolder(const std::wstring& path)
{
    return AddFolderBelowSystemFolder(fdi::folder_id::ImportedCourses, MakeImportFolderName(path));
}

TreeNodePtr_t Database_t::MoveNode(const fds::Node_t& node, const fds::Node_t& targetFolder)
{
    // The item is read again under the id that the store returns, not under the one it had before
    // the move.
    const fds::Id_t id = Store().MoveNode(node, targetFolder);
    OptionalTime_t firstDate;
    OptionalTime_t lastDate;
    if (node.GetType() == fds::NodeType_t::Week) {
        firstDate = node.As<fds::Week_t>().GetFromDate();
        lastDate = node.As<fds::Week_t>().GetToDate();
    }
    return MakeTreeNode(id, node.GetType(), firstDate, lastDate);
}

bool Database_t::DeleteNode(const fds::Node_t& node)
{
    // Compared by value, so the selection is also dropped when the caller holds another object for
    // the same item.
    if (selection_ && IsSame(*selection_->GetNode(), node))
        ClearSelectedNode();
    return Store().DeleteNode(node);
}

void Database_t::SetNotes(const fds::Node_t& node, const std::wstring& notes)
{
    Store().SetNotes(node, notes);
    // The selection holds the notes as they were when it was made. Without this, selecting the
    // same node again would return early and keep the old text.
    ClearSelectedNode();
}

void Database_t::ChangeSport(const fds::Node_t& node, ftx::Sport_t sport)
{
    Store().ChangeSport(node, sport);
}

} // namespace ko
