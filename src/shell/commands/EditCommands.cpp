#include "accounts/Database.h"
#include "afx/core/WaitCursor.h"
#include "fdb/course/Course.h"
#include "fdb/course/CourseData.h"
#include "fds/nodes/Nodes.h"
#include "shell/Document.h"
#include "shell/Strings.h"
#include "shell/commands/Commands.h"
#include "shell/frame/MainFrame.h"
#include "shell/trees/AbstractTree.h"
#include "win/MessageBox.h"

// The commands that change the items of the trees: folders, deleting, sports, courses made from activities, undo.
namespace ko {
namespace {

Database_t& Front()
{
    return Database_t::Instance();
}

AbstractTree_t& ActiveTree()
{
    return MainFrame_t::Instance().GetActiveTree();
}

/// The store's node of the selection in the tree on show; null when there is none.
const fds::Node_t* SelectedNode()
{
    const TreeNodePtr_t selected = GetActiveSelection();
    return selected ? selected->GetNode().Get() : nullptr;
}

std::wstring Text(const win::String_t& string)
{
    return win::ResourceString_t{string}.GetText();
}

} // namespace

TreeNodePtr_t GetActiveSelection()
{
    if (!MainFrame_t::Exists() || !Front().IsUserOpen() || !ActiveTree().IsOpen())
        return {};
    return ActiveTree().GetSelectedNode();
}

void RefreshAllTrees()
{
    auto& frame = MainFrame_t::Instance();
    for (TreeKind_t kind : {TreeKind_t::History, TreeKind_t::Workouts, TreeKind_t::Courses}) {
        AbstractTree_t& tree = frame.GetTree(kind);
        if (tree.IsOpen() && &tree != &frame.GetActiveTree())
            tree.Refresh(nullptr, tree.GetExpandedNodes());
    }
    frame.GetActiveTree().RefreshKeepingState();
}

bool CanAddFolder()
{
    const fds::Node_t* node = SelectedNode();
    return node && node->IsFolder();
}

void AddFolder()
{
    AbstractTree_t& tree = ActiveTree();
    const TreeNodePtr_t parent = tree.GetSelectedNode();
    const TreeNodePtr_t folder = Front().AddFolder(parent, Text(strings::NewFolderName));
    if (!folder)
        return;
    fds::NodeSet_t expand = tree.GetExpandedNodes();
    expand.insert(parent->GetNode());
    tree.Refresh(nullptr, expand);
    tree.SelectNode(folder);
    tree.BeginRename();
}

bool CanRename()
{
    const fds::Node_t* node = SelectedNode();
    return node && node->IsRenamable();
}

void Rename()
{
    ActiveTree().BeginRename();
}

bool CanDelete()
{
    const fds::Node_t* node = SelectedNode();
    return node && node->IsDeletable();
}

void DeleteSelection()
{
    AbstractTree_t& tree = ActiveTree();
    const TreeNodePtr_t selected = tree.GetSelectedNode();
    if (!selected || !selected->GetNode()->IsDeletable())
        return;
    const fds::Node_t& node = *selected->GetNode();
    if (win::ShowMessageBox(win::ResourceString_t{strings::ConfirmDelete}.Format(node.GetName()),
                            win::Buttons_t::YesNoDefaultNo, win::Icon_t::Question) != win::Answer_t::Yes)
        return;
    const TreeNodePtr_t container = tree.FindContainerNode(tree.currentItem()->parent());
    bool deleted = false;
    {
        const afx::WaitCursor_t busy;
        deleted = Front().DeleteNode(node);
    }
    if (!deleted) {
        win::ShowMessageBox(win::ResourceString_t{strings::CannotDelete}.Format(node.GetName()), win::Buttons_t::Ok,
                            win::Icon_t::Warning);
        return;
    }
    tree.Refresh(nullptr, tree.GetExpandedNodes());
    tree.SelectNode(container);
    tree.UpdateNodeSelect();
}

bool CanChangeSport()
{
    const fds::Node_t* node = SelectedNode();
    return node && node->HasSport();
}

void ChangeSport(ftx::Sport_t sport)
{
    AbstractTree_t& tree = ActiveTree();
    const TreeNodePtr_t selected = tree.GetSelectedNode();
    if (!selected || !selected->GetNode()->HasSport())
        return;
    Front().ChangeSport(*selected->GetNode(), sport);
    RefreshAllTrees();
}

bool CanCreateCourse()
{
    const fds::Node_t* node = SelectedNode();
    return node &&
           (node->GetType() == fds::NodeType_t::Activity || node->GetType() == fds::NodeType_t::MultisportActivity);
}

void CreateCourseFromActivity()
{
    AbstractTree_t& tree = ActiveTree();
    const TreeNodePtr_t selected = tree.GetSelectedNode();
    if (!selected)
        return;
    glo::AutoPtr_t<fdb::Course_t> course;
    {
        const afx::WaitCursor_t busy;
        course = Front().CreateCourseFromActivity(selected, selected->GetNode()->GetName());
    }
    if (!course) {
        win::ShowMessageBox(Text(strings::NoCourseFromActivity), win::Buttons_t::Ok, win::Icon_t::Information);
        return;
    }
    fdb::CourseData_t courses;
    courses.Add(*course);
    const fds::Id_t id = Front().AddCourses(courses);
    auto& frame = MainFrame_t::Instance();
    frame.ShowView(MainFrame_t::ViewType_t::Courses);
    const TreeNodePtr_t node = Front().MakeTreeNode(id, fds::NodeType_t::Course);
    if (node)
        frame.GetCoursesTree().ShowImportedNode(node);
    else
        frame.GetCoursesTree().RefreshKeepingState();
    frame.GetCoursesTree().UpdateNodeSelect();
}

bool CanUndo()
{
    return MainFrame_t::Exists() && Front().IsUserOpen() && Front().CanUndo();
}

bool CanRedo()
{
    return MainFrame_t::Exists() && Front().IsUserOpen() && Front().CanRedo();
}

void Undo()
{
    {
        const afx::WaitCursor_t busy;
        Front().Undo();
    }
    RefreshAllTrees();
}

void Redo()
{
    {
        const afx::WaitCursor_t busy;
        Front().Redo();
    }
    RefreshAllTrees();
}

bool CanDeleteUser()
{
    static std::uint32_t count = 0;
    static std::string countedFor;
    if (!MainFrame_t::Exists() || !Front().IsUserOpen())
        return false;
    // Counting opens every database file: do it once for each account that is opened.
    const std::string& open = Front().GetCurrentUser().guid;
    if (open != countedFor || count == 0) {
        count = Front().GetUserCount();
        countedFor = open;
    }
    return count > 1;
}

void DeleteUser()
{
    auto& front = Front();
    const fds::UserInfo_t user = front.GetCurrentUser();
    if (win::ShowMessageBox(win::ResourceString_t{strings::ConfirmDeleteUser}.Format(user.name),
                            win::Buttons_t::YesNoDefaultNo, win::Icon_t::Question) != win::Answer_t::Yes)
        return;
    {
        const afx::WaitCursor_t busy;
        front.DeleteUser(user.guid);
    }
    Document_t::Instance().UpdateAllViews();
    MainFrame_t::Instance().UpdateFrame();
}

} // namespace ko
