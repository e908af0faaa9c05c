/*
 * Plugs the graph panes and the Compare command into the shell. RegisterGraphs hands over the
 * makers of the two panes and the two functions of the command. Both of those rest on
 * GetComparable, so the command is enabled by the same test that it applies when it runs. A
 * comparison runs two modal dialogs in turn: a picker for the second item, then the graph of both.
 */
#include "graphs/Graphs.h"

#include "accounts/Database.h"
#include "accounts/NodeData.h"
#include "fds/nodes/Nodes.h"
#include "graphs/ComparePicker.h"
#include "graphs/ComparisonGraphDialog.h"
#include "graphs/GraphView.h"
#include "graphs/Strings.h"
#include "shell/frame/MainFrame.h"
#include "shell/panes/Panes.h"
#include "shell/trees/AbstractTree.h"

namespace ko {
namespace {

// Gives the selected node of the active tree if it can be compared, otherwise null. The order of
// the checks matters: the main window is asked for its tree only once it exists and an account is
// open. The workouts tree is ruled out whatever is selected in it.
TreeNodePtr_t GetComparable()
{
    if (!MainFrame_t::Exists() || !Database_t::Instance().IsUserOpen())
        return {};
    AbstractTree_t& tree = MainFrame_t::Instance().GetActiveTree();
    if (!tree.IsOpen() || tree.GetKind() == TreeKind_t::Workouts)
        return {};
    TreeNodePtr_t selected = tree.GetSelectedNode();
    return selected && selected->GetNode()->IsComparable() ? selected : TreeNodePtr_t{};
}

} // namespace

void RegisterGraphs()
{
    // The parent widget owns the view, in the manner of Qt, so nothing here deletes it.
    PaneMaker(Pane_t::HistoryGraph).Set([](QWidget& parent) { return new GraphView_t{TreeKind_t::History, &parent}; });
    PaneMaker(Pane_t::CourseGraph).Set([](QWidget& parent) { return new GraphView_t{TreeKind_t::Courses, &parent}; });
    CompareEnabler().Set(CanCompareSelection);
    Comparer().Set(CompareSelection);
}

bool CanCompareSelection()
{
    return static_cast<bool>(GetComparable());
}

void CompareSelection()
{
    // Asks afresh, whatever the enabler last answered, since the selection may have changed.
    const TreeNodePtr_t selected = GetComparable();
    if (!selected)
        return;
    Database_t& front = Database_t::Instance();
    const fds::NodePtr_t first = selected->GetNode();
    ComparePicker_t picker{first,
                           {{win::ResourceString_t{strings::PickerActivities}.GetText(), front.GetActivityRootNodes()},
                            {win::ResourceString_t{strings::PickerCourses}.GetText(), front.GetCourseRootNodes()}},
                           [&front](const fds::Node_t& node) { return front.GetTreeChildNodes(node); },
                           &MainFrame_t::Instance()};
    if (picker.DoModal() != afx::DialogResult_t::Ok)
        return;

    const NodeData_t firstData{first};
    const NodeData_t secondData{picker.GetChosen()};
    // Like the two node data objects above, it outlives the dialog, which is made from these
    // tracks.
    const fdb::FitnessTrack_t noTrack;
    const auto item = [&noTrack](const NodeData_t& data) {
        const fds::Node_t& node = *data.GetNode();
        return ComparedItem_t{data.GetView().track ? *data.GetView().track : noTrack, node.GetName(),
                              fds::GetSportCategory(node)};
    };
    ComparisonGraphDialog_t dialog{item(firstData), item(secondData), front.GetUserProfile(), &MainFrame_t::Instance()};
    dialog.DoModal();
}

} // namespace ko
