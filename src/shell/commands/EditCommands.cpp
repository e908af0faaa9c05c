/*
 * Carries out the editing commands on the selection of the tree on show and lists them, with their
 * keys and places, in EditCommandTable. Each command has a test that enables it and a function
 * that runs it; the tests read the selection through SelectedNode, except those of undo, redo and
 * deleting a user. A run changes the store through Database_t first and then has the trees read it
 * again, because they do not follow the store by themselves. Selections are therefore carried over
 * as tree nodes and not as widget items.
 */
#include "accounts/Database.h"
#include "afx/core/WaitCursor.h"
#include "fdb/course/Course.h"
#include "fdb/course/CourseData.h"
#include "fds/nodes/Nodes.h"
#include "glo/win/MessageBox.h"
#include "shell/Document.h"
#include "shell/Strings.h"
#include "shell/commands/Commands.h"
#include "shell/commands/Ids.h"
#include "shell/commands/Table.h"
#include "shell/frame/MainFrame.h"
#include "shell/trees/AbstractTree.h"

#include <algorithm>
#include <vector>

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
    // The pointer owns nothing; the tests that call this use it at once and do not keep it.
    const TreeNodePtr_t selected = GetActiveSelection();
    return selected ? selected->GetNode().Get() : nullptr;
}

/// Where the selection goes once the item goes, the nearest first: the item after it, else the one before it, else
/// its parent, and so on up to the top.
std::vector<TreeNodePtr_t> PlacesAfterDeleting(QTreeWidgetItem* item)
{
    std::vector<TreeNodePtr_t> places;
    // Drops null candidates, so the loop below need not test for a first, last or top-level item.
    const auto add = [&](QTreeWidgetItem* candidate) {
        if (candidate)
            places.push_back(AbstractTree_t::AsTreeItem(candidate)->GetTreeNode());
    };
    // For the middle one of three activities in a week the list begins with the third, the first
    // and the week; the next round adds the weeks after and before that one, then their parent.
    for (; item; item = item->parent()) {
        QTreeWidgetItem* parent = item->parent();
        QTreeWidget& tree = *item->treeWidget();
        const int index = parent ? parent->indexOfChild(item) : tree.indexOfTopLevelItem(item);
        const auto sibling = [&](int at) { return parent ? parent->child(at) : tree.topLevelItem(at); };
        add(sibling(index + 1));
        // For a first item this asks for index -1, for which Qt returns null.
        add(sibling(index - 1));
        add(parent);
    }
    return places;
}

} // namespace

TreeNodePtr_t GetActiveSelection()
{
    // The order matters: ActiveTree needs the main window, so Exists is tested before it.
    if (!MainFrame_t::Exists() || !Front().IsUserOpen() || !ActiveTree().IsOpen())
        return {};
    return ActiveTree().GetSelectedNode();
}

// After a change of an item's sport every open tree reads the database again. Each keeps the folders the user had
// open, and the tree on show its selection. A closed tree reads everything afresh when it opens.
void RefreshAllTrees()
{
    auto& frame = MainFrame_t::Instance();
    for (TreeKind_t kind : {TreeKind_t::History, TreeKind_t::Workouts, TreeKind_t::Courses}) {
        AbstractTree_t& tree = frame.GetTree(kind);
        // The tree on show is left out here and refreshed last, by the call that also keeps its
        // selection.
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
    // Expects a selected folder, which CanAddFolder has tested; the parent is used below without
    // another test.
    const TreeNodePtr_t parent = tree.GetSelectedNode();
    const TreeNodePtr_t folder = Front().AddFolder(parent, win::ResourceString_t{strings::NewFolderName}.GetText());
    if (!folder)
        return;
    fds::NodeSet_t expand = tree.GetExpandedNodes();
    // The parent may be folded, and the new folder could not be seen or renamed in place unless it
    // is expanded.
    expand.insert(parent->GetNode());
    tree.Refresh(nullptr, expand);
    // BeginRename takes no node and works on the selection, so the folder has to be selected
    // first.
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
    // No is the default button, so pressing Enter by habit deletes nothing. Whatever answer is not
    // Yes ends the command.
    if (win::ShowMessageBox(win::ResourceString_t{strings::ConfirmDelete}.Format(node.GetName()),
                            win::Buttons_t::YesNoDefaultNo, win::Icon_t::Question) != win::Answer_t::Yes)
        return;
    // The container and the places have to be found now, while the item is still in the tree;
    // after the refresh its neighbours could no longer be told from it.
    const TreeNodePtr_t container = tree.FindContainerNode(tree.currentItem()->parent());
    const std::vector<TreeNodePtr_t> places = PlacesAfterDeleting(tree.currentItem());
    bool deleted = false;
    {
        // The block ends the wait cursor before a message can be shown.
        const afx::WaitCursor_t busy;
        deleted = Front().DeleteNode(node);
    }
    if (!deleted) {
        win::ShowMessageBox(win::ResourceString_t{strings::CannotDelete}.Format(node.GetName()), win::Buttons_t::Ok,
                            win::Icon_t::Warning);
        return;
    }
    tree.Refresh(nullptr, tree.GetExpandedNodes());
    // A week that held only the item goes with it.
    const auto place = std::ranges::find_if(
        places, [&](const TreeNodePtr_t& candidate) { return tree.FindItem(*candidate->GetNode()) != nullptr; });
    // Takes the first place that is still in the tree. When the only activity of a week is deleted
    // and the week goes too, the week is not found and the selection moves to the week after it,
    // else to the one before, else to their parent. The container serves when none of the places
    // is left.
    tree.SelectNode(place != places.end() ? *place : container);
    // Reports the new selection, so that the views do not go on showing the deleted item.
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
    // All open trees are read again, not just this one.
    RefreshAllTrees();
}

bool CanCreateCourse()
{
    const fds::Node_t* node = SelectedNode();
    // A course follows one track, so a single activity or one leg of a multisport session will do,
    // while a folder, a week or a whole session will not.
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
        // The course takes over the activity's name.
        course = Front().CreateCourseFromActivity(selected, selected->GetNode()->GetName());
    }
    if (!course) {
        win::ShowMessageBox(win::ResourceString_t{strings::NoCourseFromActivity}.GetText(), win::Buttons_t::Ok,
                            win::Icon_t::Information);
        return;
    }
    fdb::CourseData_t courses;
    // AddCourses takes a collection, so the one course is wrapped in one; the id that comes back
    // is then used as that of the course.
    courses.Add(*course);
    const fds::Id_t id = Front().AddCourses(courses);
    auto& frame = MainFrame_t::Instance();
    // The layout changes before the node is shown, so that the courses tree is the one on show
    // when it gets the new selection.
    frame.ShowView(MainFrame_t::ViewType_t::Courses);
    const TreeNodePtr_t node = Front().MakeTreeNode(id, fds::NodeType_t::Course);
    // Without a node for the new id the tree is still read again, so that the course appears, but
    // the selection stays where it was.
    if (node)
        frame.GetCoursesTree().ShowImportedNode(node);
    else
        frame.GetCoursesTree().RefreshKeepingState();
    frame.GetCoursesTree().UpdateNodeSelect();
}

// Every layout of the frame shows a tree, so one is on show whenever the frame holds an open account.
bool CanUndo()
{
    return MainFrame_t::Exists() && Front().IsUserOpen() && Front().CanUndo();
}

bool CanRedo()
{
    return MainFrame_t::Exists() && Front().IsUserOpen() && Front().CanRedo();
}

/// After an undo or a redo the three trees are read again from their tops with every folder folded, and the tree on
/// show reports its selection again.
void ShowUndoneChanges()
{
    Front().RefreshTrees({});
    ActiveTree().UpdateNodeSelect();
}

void Undo()
{
    {
        // The wait cursor covers the change to the store and ends before the trees are read again.
        const afx::WaitCursor_t busy;
        Front().Undo();
    }
    ShowUndoneChanges();
}

void Redo()
{
    {
        const afx::WaitCursor_t busy;
        Front().Redo();
    }
    ShowUndoneChanges();
}

bool CanDeleteUser()
{
    // Both statics outlive the call and are not locked, which is enough as the commands run on the
    // user-interface thread only.
    static std::uint32_t count = 0;
    static std::string countedFor;
    if (!MainFrame_t::Exists() || !Front().IsUserOpen())
        return false;
    // Counting opens every database file: do it once for each account that is opened.
    const std::string& open = Front().GetCurrentUser().guid;
    // A count of 0 means that none has been taken yet. With account A open the first call counts,
    // and later calls merely compare the guid; opening B gives another guid and a new count.
    // Deleting the open account opens another one, so that leads to a new count too.
    if (open != countedFor || count == 0) {
        count = Front().GetUserCount();
        countedFor = open;
    }
    // The last account cannot be deleted, as another one has to be there to open in its place.
    return count > 1;
}

void DeleteUser()
{
    auto& front = Front();
    // A copy, so that the name and the guid do not depend on the account that is being deleted.
    const fds::UserInfo_t user = front.GetCurrentUser();
    if (win::ShowMessageBox(win::ResourceString_t{strings::ConfirmDeleteUser}.Format(user.name),
                            win::Buttons_t::YesNoDefaultNo, win::Icon_t::Question) != win::Answer_t::Yes)
        return;
    {
        const afx::WaitCursor_t busy;
        front.DeleteUser(user.guid);
    }
    // Another account is open by now, so the views and the frame are brought up to date with it.
    Document_t::Instance().UpdateAllViews();
    MainFrame_t::Instance().UpdateFrame();
}

CommandTable_t EditCommandTable()
{
    using ViewType_t = MainFrame_t::ViewType_t;
    // Each entry is a command followed by the places where it appears: the bar, the group in it
    // and the position in the group. Undo and Redo are positions 0 and 1 of group 0 in the Edit
    // menu; New Folder, Rename and Delete are 0 to 2 of group 1. A command can have several places
    // and still has one id, one key and one test.
    CommandTable_t table{
        {{.id = commands::Undo,
          .text = strings::Undo,
          .run = Undo,
          .enabled = CanUndo,
          .icon = CommandIcon("Undo"),
          .keys = QKeySequence::Undo,
          .prompt = strings::UndoPrompt},
         {{Bar_t::EditMenu, 0, 0}, {Bar_t::ToolBar, 2, 0}}},
        {{.id = commands::Redo,
          .text = strings::Redo,
          .run = Redo,
          .enabled = CanRedo,
          .icon = CommandIcon("Redo"),
          .keys = Qt::CTRL | Qt::Key_Y,
          .prompt = strings::RedoPrompt},
         {{Bar_t::EditMenu, 0, 1}, {Bar_t::ToolBar, 2, 1}}},
        {{.id = commands::NewFolder,
          .text = strings::NewFolder,
          .run = AddFolder,
          .enabled = CanAddFolder,
          .icon = CommandIcon("NewFolder"),
          .keys = Qt::CTRL | Qt::SHIFT | Qt::Key_N,
          .prompt = strings::NewFolderPrompt},
         {{Bar_t::EditMenu, 1, 0}, {Bar_t::TreeMenu, 0, 0}}},
        {{.id = commands::Rename,
          .text = strings::Rename,
          .run = Rename,
          .enabled = CanRename,
          .keys = Qt::Key_F2,
          .prompt = strings::RenamePrompt},
         {{Bar_t::EditMenu, 1, 1}, {Bar_t::TreeMenu, 0, 1}}},
        {{.id = commands::Delete,
          .text = strings::Delete,
          .run = DeleteSelection,
          .enabled = CanDelete,
          .icon = CommandIcon("Delete"),
          .keys = QKeySequence::Delete,
          .prompt = strings::DeletePrompt},
         {{Bar_t::EditMenu, 1, 2}, {Bar_t::TreeMenu, 0, 2}, {Bar_t::ToolBar, 2, 2}}},
    };
    // The index into this array is cast to ftx::Sport_t below, so the rows have to be in the order
    // of that enumeration.
    const struct {
        afx::CommandId_t id;
        win::String_t text;
        const char* icon;
    } sports[]{{commands::SportRunning, strings::Running, "Running"},
               {commands::SportBiking, strings::Biking, "Biking"},
               {commands::SportOther, strings::Other, "Other"}};
    // Checks the number of rows but not their order: a new sport without a row stops the build,
    // while two rows exchanged would pass and set the wrong sport.
    static_assert(std::size(sports) == ftx::SportCount);
    // The lambda captures the index by value, so each command keeps its own: the one made when it
    // is 1 has the label Biking and sets the sport numbered 1. The same index is the position in
    // both menus.
    for (int sport = 0; sport < ftx::SportCount; ++sport)
        table.push_back({{.id = sports[sport].id,
                          .text = sports[sport].text,
                          .run = [sport] { ChangeSport(static_cast<ftx::Sport_t>(sport)); },
                          .enabled = CanChangeSport,
                          .visible = ShownIn({ViewType_t::History}),
                          .icon = CommandIcon(sports[sport].icon),
                          .prompt = strings::ChangeSportPrompt},
                         {{Bar_t::ChangeSportMenu, 0, sport}, {Bar_t::TreeChangeSportMenu, 0, sport}}});
    // Added after the sports, but its place in the menus comes from the numbers given with it and
    // not from its position in the table.
    table.push_back({{.id = commands::CreateCourse,
                      .text = strings::CreateCourse,
                      .run = CreateCourseFromActivity,
                      .enabled =
                          [] {
                              // The cheap tests of the layout and the account come first; the
                              // selection is looked at only when both hold.
                              return MainFrame_t::Instance().GetViewType() == ViewType_t::History && HasOpenUser() &&
                                     CanCreateCourse();
                          },
                      .visible = ShownIn({ViewType_t::History}),
                      .icon = CommandIcon("Course"),
                      .prompt = strings::CreateCoursePrompt},
                     {{Bar_t::EditMenu, 2, 2}, {Bar_t::TreeMenu, 1, 3}}});
    return table;
}

} // namespace ko
