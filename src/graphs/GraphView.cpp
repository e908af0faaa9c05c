/*
 * Feeds the graph pane from the selection in the account database. An update of the document
 * reaches OnUpdate, which drops it while the widget is hidden and otherwise times and calls
 * Update. Update gathers the track, sports, label and profile and passes them to the pane in one
 * call. Zone statistics flow the other way, from the pane through a callback to the list of the
 * same layout. The view is registered with the document from the end of its constructor to its
 * destructor.
 */
#include "graphs/GraphView.h"

#include "accounts/Database.h"
#include "afx/dialog/Layout.h"
#include "fds/nodes/Nodes.h"
#include "glo/Encoding.h"
#include "glo/win/DebugServer.h"
#include "glo/win/ScopedTrace.h"
#include "shell/frame/MainFrame.h"
#include "shell/list/ItemSport.h"
#include "shell/list/ListView.h"

namespace ko {

GraphView_t::GraphView_t(TreeKind_t kind, QWidget* parent) : QWidget(parent), kind_(kind), pane_(this)
{
    setObjectName(kind == TreeKind_t::Courses ? "courseGraph" : "historyGraph");
    afx::LayOut(*this, pane_, afx::Margins_t::None);
    // The list is looked up through the main window on each call and not captured here, so the
    // view holds no pointer to it that could go stale.
    pane_.SetZoneStatisticsReceiver([this](const fdb::ZoneTotals_t& totals) {
        MainFrame_t& frame = MainFrame_t::Instance();
        ListView_t& list = kind_ == TreeKind_t::Courses ? frame.GetCourseListView() : frame.GetHistoryListView();
        list.GetListParent().GetListDialog().SetZoneStatistics(
            totals.heartRateTime, totals.heartRateDistance, totals.speedTime, totals.speedDistance, totals.zoneRanges);
    });
    // Comes last, so that an update can only find a view whose pane is laid out and has its
    // receiver.
    Document_t::Instance().AddView(*this);
}

GraphView_t::~GraphView_t()
{
    // Runs before pane_ is destroyed, so the document cannot update a view that is half gone.
    Document_t::Instance().RemoveView(*this);
}

QSize GraphView_t::sizeHint() const
{
    constexpr int Lines = 15;
    // The width stays the layout's own wish; only the height is replaced, by that of 15 lines of
    // text.
    return {QWidget::sizeHint().width(), afx::TextSize(*this, 1, Lines).height()};
}

void GraphView_t::OnUpdate()
{
    win::DebugServer_t& log = win::DebugServer_t::Instance();
    if (!isVisible()) {
        log << "GraphView_t::OnUpdate: Window not visible, don't do update\n";
        return;
    }
    const win::ScopedTrace_t trace{"ko::GraphView_t::OnUpdate\n",
                                   "ko:: End ko::GraphView_t::OnUpdate: Elapsed Time: ", "ms\n", log};
    {
        const win::ScopedTrace_t update{{}, "ko:: End ko::GraphView_t::Update(): Elapsed Time: ", "ms\n", log};
        Update();
    }
}

void GraphView_t::Update()
{
    win::DebugServer_t& log = win::DebugServer_t::Instance();
    win::ScopedTrace_t current{"ko::GraphView_t::Update\n",
                               "ko::GraphView_t::Done CurrentNodeData: ElapsedTime: ", " ms\n", log};
    Database_t& front = Database_t::Instance();
    // Before the first account is open, as at a first start, nothing can be selected and the pane shows no graph.
    const NodeDataPtr_t selected = front.IsUserOpen() ? front.GetSelectedNode() : NodeDataPtr_t{};
    // Ended by hand, so that this timing covers the lookup of the selection and nothing after it.
    current.End();

    // Stands in for a missing track, so that there is always one to pass by reference. Being
    // static, it outlives the call.
    static const fdb::FitnessTrack_t noTrack;
    const fdb::FitnessTrack_t* track = &noTrack;
    glo::Optional_t<ftx::Sport_t> sport;
    glo::Optional_t<ftx::Sport_t> motionSport;
    std::wstring label;
    fdb::UserProfileData_t profile;
    // With nothing selected the values above keep their defaults, and the pane is still called, so
    // that it does not go on showing the last item.
    if (selected) {
        const fds::Node_t& node = *selected->GetNode();
        if (selected->GetView().track)
            track = selected->GetView().track.Get();
        // The zones are those of the item's sport; a course, a folder or a week has none.
        sport = fds::GetSportCategory(node);
        motionSport = GetMotionSport(node, selected->GetView().totals);
        win::ScopedTrace_t naming{"Start Graph Label\n", {}, " ms\n", log};
        // The trees label a node with its name (AbstractTree_t::GetNodeLabel), whichever layout is on show.
        label = node.GetName();
        // The debug log is UTF-8 throughout, the label included.
        if (log.IsEnabled())
            naming.EndAs("Done Graph Label: " + glo::ToUtf8(label) + ": Elapsed Time: ");
        profile = front.GetUserProfile();
    }
    // The function captures the label by reference; the label is declared earlier, so it is still
    // there when the trace ends.
    const win::ScopedTrace_t trace{[&label] {
        return win::TraceTexts_t{"Start GraphDialog::SetTrack\n",
                                 "Done GraphDialog::SetTrack: " + glo::ToUtf8(label) + ": Elapsed Time: "};
    }};
    pane_.SetTrack(*track, sport, label, profile, motionSport);
}

} // namespace ko
