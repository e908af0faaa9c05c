/*
 * Runs the graphs inside the whole main window, from importing rides to comparing two of them. The
 * fixture sets up a database, an account and the window, and imports three rides by the same
 * command a user would take. A test then selects an item in the tree, lets the events run and
 * looks at the graph pane of the history or the course view, at the lists beside it or at the
 * debug log. Commands that open a dialog need their script in place beforehand, as the dialog is
 * answered while the command is still running.
 */
#include "accounts/Database.h"
#include "accounts/testing/FitFiles.h"
#include "afx/testing/ModalScript.h"
#include "afx/testing/User.h"
#include "fdb/course/CoursePoint.h"
#include "fdb/profile/Defaults.h"
#include "fds/Database.h"
#include "fds/nodes/Node.h"
#include "fds/users/NewUser.h"
#include "glo/Encoding.h"
#include "glo/testing/DebugLog.h"
#include "glo/win/DebugServer.h"
#include "glo/win/Path.h"
#include "glo/win/RegKey.h"
#include "graphs/ComparePicker.h"
#include "graphs/ComparisonGraphDialog.h"
#include "graphs/GraphCommands.h"
#include "graphs/GraphDialog.h"
#include "graphs/GraphWindow.h"
#include "graphs/Graphs.h"
#include "mat/MeasurementSystem.h"
#include "mat/Units.h"
#include "shell/Registry.h"
#include "shell/commands/Ids.h"
#include "shell/frame/MainFrame.h"
#include "shell/list/ListDialog.h"
#include "shell/list/ListView.h"
#include "shell/testing/MainWindow.h"
#include "shell/trees/AbstractTree.h"
#include "support/Sandbox.h"

#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QTreeWidget>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <set>

#include <memory>

namespace ko {
namespace {

using ::testing::HasSubstr;
using ::testing::SizeIs;

/// The main window with the graphs, on a real database that holds three rides.
class GraphsInMainWindow : public ko::testing::MainWindowTest_t {
protected:
    GraphsInMainWindow()
    {
        // Accounts of their own, also for a test that runs again in a process of its own.
        win::ApplicationSettingsKey().WriteString(L"DbBasePath", win::FromFilesystemPath(support::MakeFolder()));
        // The graphs are registered and the account exists before Start, so that the window finds
        // both when it comes up.
        RegisterGraphs();
        Registry_t& settings = Registry_t::Instance();
        for (auto* value : {&settings.leftScale, &settings.rightScale, &settings.rideRightScale, &settings.bottomScale})
            value->Reset();
        settings.showZones.Reset();
        fds::Database_t::Instance().CreateUser({.name = L"Ann", .profile = fdb::MakeDefaultUserProfile()});
        mat::Units_t::Get().ApplyMeasurementSystem(
            *mat::GetMeasurementSystems().at(mat::MeasurementSystemType_t::Metric));
        Start();
        const auto folder = support::MakeFolder();
        for (int ride = 0; ride < 3; ++ride) {
            // The rides start a day, 86400 seconds, apart: the first at SampleStart, the third
            // 172800 seconds later. Different start times keep them three separate activities.
            const std::wstring path =
                testing::WriteFitFile(folder / ("ride" + std::to_string(ride) + ".fit"),
                                      testing::MakeFitRun(testing::SampleStart + glo::TimeSpan_t{ride * 86'400.0}, 900,
                                                          300, fit::testing::Sport_t::Cycling));
            // A new script for every import, made before Run, as the file dialog opens inside the
            // command.
            afx::testing::ModalScript_t script;
            script.ChooseFile(path);
            Run(commands::ImportHistory);
        }
    }

    // Stops while the fixture is still whole, before any base class is taken down.
    ~GraphsInMainWindow() override { Stop(); }

    /// Selects the last item of that type in the tree, expanding everything on the way.
    void SelectLast(fds::NodeType_t type)
    {
        QTreeWidgetItem* last = nullptr;
        for (int index = 0; index < Tree().topLevelItemCount(); ++index)
            ko::testing::FindItemBelow(*Tree().topLevelItem(index), type, [&](QTreeWidgetItem& item) {
                last = &item;
                // Not done yet: the search goes on to later matches, which replace this one.
                return false;
            });
        ASSERT_NE(last, nullptr);
        Tree().setCurrentItem(last);
        // The views follow the selection through events, so the pane is up to date only after
        // this.
        QApplication::processEvents();
    }

    // The panes of the views share the object name graphPane, so the view is looked up first and
    // the pane within it.
    GraphDialog_t& Pane(const char* view)
    {
        auto* pane = afx::testing::Find<QWidget>(Frame(), view).findChild<GraphDialog_t*>("graphPane");
        EXPECT_NE(pane, nullptr);
        return *pane;
    }
};

TEST_F(GraphsInMainWindow, ShowsARideWithTheBikingZonesAndFillsTheZoneTables)
{
    // The rides were imported as cycling, which is why speed and the biking zones are expected
    // below.
    SelectLast(fds::NodeType_t::Activity);
    ASSERT_GT(Tree().GetSelectedNode()->GetNode()->GetId(), 2);
    GraphDialog_t& pane = Pane("historyGraph");
    ASSERT_NE(pane.GetGraph(), nullptr);
    EXPECT_EQ(afx::testing::Find<QComboBox>(pane, "leftScale").currentText(), "Heart Rate (bpm)");
    EXPECT_EQ(afx::testing::Find<QComboBox>(pane, "rightScale").currentText(), "Speed");
    EXPECT_EQ(pane.GetGraphData()->GetSport(), ftx::Sport_t::Biking);
    EXPECT_FALSE(pane.GetGraphData()->GetZoneBands(L"Heart Rate (bpm)").empty());
    EXPECT_THAT(pane.GetGraphData()->GetZoneTotals().heartRateTime, SizeIs(5));
    const auto& zones = afx::testing::Find<QTreeWidget>(Frame().GetHistoryListView(), "zoneList");
    EXPECT_TRUE(zones.isVisible());
    EXPECT_EQ(zones.topLevelItemCount(), 4);
    // Each row in one unit, a zone never entered blank, and each zone's heart rates and speeds in its tool tip.
    for (int row = 0; row < zones.topLevelItemCount(); ++row) {
        const QTreeWidgetItem& item = *zones.topLevelItem(row);
        // Gathers what follows the last space of each cell. A row with 3.2 km and 800 m would give
        // two units and fail; a time such as 0:42 has no space and adds none.
        std::set<QString> units;
        // Column 0 names the row, the zones start at 1.
        for (int column = 1; column < zones.columnCount(); ++column) {
            const QString text = item.text(column);
            // An unused zone must be an empty cell, not a zero in any of its forms, such as 0 m,
            // 0.0 km or 0:00.
            EXPECT_FALSE(text.startsWith("0 ") || text.startsWith("0.0") || text == "0:00") << text.toStdString();
            if (text.contains(' '))
                units.insert(text.section(' ', -1));
        }
        EXPECT_LE(units.size(), 1u) << item.text(0).toStdString();
    }
    EXPECT_THAT(zones.headerItem()->toolTip(1).toStdWString(), HasSubstr(L"Heart Rate (bpm) Zone 1: "));
    EXPECT_THAT(zones.headerItem()->toolTip(1).toStdWString(), HasSubstr(L"Speed Zone 1"));
    pane.GetCommands().Update();
    EXPECT_TRUE(pane.GetCommands().Get(commands::graph::ShowZones).isChecked());
    afx::testing::SavePicture(Frame(), "main-window-graph");
}

TEST_F(GraphsInMainWindow, FirstOpensWithTheGraphTallerThanTheListAndTheListsColumnsWithinIt)
{
    SelectLast(fds::NodeType_t::Activity);
    auto& list = const_cast<QTreeWidget&>(Frame().GetHistoryListView().GetListParent().GetListDialog().GetList());
    const GraphDialog_t& graph = Pane("historyGraph");
    // The list is built before the first resize, so its first entry is the size the window opened
    // with. A larger and a smaller one follow.
    for (const QSize size : {Frame().size(), QSize{1600, 1000}, QSize{900, 700}}) {
        Frame().resize(size);
        QApplication::processEvents();
        EXPECT_GT(graph.height(), Frame().GetHistoryListView().height()) << size.width();
        // A maximum of 0 means there is nothing to scroll, so the columns fit the width.
        EXPECT_EQ(list.horizontalScrollBar()->maximum(), 0) << size.width();
        // The columns must not fit merely because this one was dropped.
        EXPECT_FALSE(list.header()->isSectionHidden(1)) << "the distance stays";
    }
}

TEST_F(GraphsInMainWindow, AFolderHasNoGraph)
{
    Tree().setCurrentItem(Tree().topLevelItem(0));
    QApplication::processEvents();
    GraphDialog_t& pane = Pane("historyGraph");
    EXPECT_EQ(pane.GetGraph(), nullptr);
    // The expected name is read from the selected node, so the test does not depend on what the
    // folder is called.
    EXPECT_EQ(afx::testing::TextOf(pane, "noGraph"),
              L"There is no graph for the \"" + Tree().GetSelectedNode()->GetNode()->GetName() + L"\" item.");
}

TEST_F(GraphsInMainWindow, TheDebugLogTimesEachStepOfShowingTheSelectedItemsGraph)
{
    // The selection is made inside, while the debug log is on; made earlier, its steps would not
    // be in the file.
    glo::testing::InProcessWithDebugLog([this] {
        SelectLast(fds::NodeType_t::Activity);
        const std::string name = glo::ToUtf8(Tree().GetSelectedNode()->GetNode()->GetName());
        const std::string log =
            support::WithoutLineTimes(support::ReadFile(win::ToFilesystemPath(win::DebugServer_t::MakeFilePath({}))));
        // The steps have to follow one another without a line between them. Only the milliseconds
        // are left open, as they differ from run to run.
        EXPECT_THAT(log, ::testing::ContainsRegex("ko::GraphView_t::OnUpdate\n"
                                                  "ko::GraphView_t::Update\n"
                                                  "ko::GraphView_t::Done CurrentNodeData: ElapsedTime: [0-9]+ ms\n"
                                                  "Start Graph Label\n"
                                                  "Done Graph Label: " +
                                                  name +
                                                  ": Elapsed Time: [0-9]+ ms\n"
                                                  "Start GraphDialog::SetTrack\n"))
            << log;
        // A pattern of its own for the end, so whatever is logged while the track is set may stand
        // between the two. The steps end from the inside out: the track, then Update, then
        // OnUpdate.
        EXPECT_THAT(log, ::testing::ContainsRegex("Done GraphDialog::SetTrack: " + name +
                                                  ": Elapsed Time: [0-9]+ ms\n"
                                                  "ko:: End ko::GraphView_t::Update\\(\\): Elapsed Time: [0-9]+ms\n"
                                                  "ko:: End ko::GraphView_t::OnUpdate: Elapsed Time: [0-9]+ms\n"));
    });
}

TEST_F(GraphsInMainWindow, ACourseShowsItsGraphWithoutZonesWhileTheHiddenHistoryPaneKeepsItsRide)
{
    SelectLast(fds::NodeType_t::Activity);
    // Noted before the command, since creating the course moves the selection to the new item.
    const std::wstring ride = Tree().GetSelectedNode()->GetNode()->GetName();
    Run(commands::CreateCourse);
    ASSERT_EQ(Frame().GetViewType(), MainFrame_t::ViewType_t::Courses);
    QApplication::processEvents();
    // The history pane is out of sight now, but must still hold the ride and not follow the
    // selection of the courses.
    EXPECT_EQ(Pane("historyGraph").GetGraphData()->GetName(), ride);
    GraphDialog_t& pane = Pane("courseGraph");
    EXPECT_EQ(pane.GetGraphData()->GetName(), Tree().GetSelectedNode()->GetNode()->GetName());
    // Rules out that both panes agree only because the course took over the name of the ride.
    EXPECT_NE(pane.GetGraphData()->GetName(), ride);
    ASSERT_NE(pane.GetGraph(), nullptr);
    pane.GetCommands().Update();
    EXPECT_FALSE(pane.GetCommands().Get(commands::graph::ShowZones).isEnabled());
}

TEST_F(GraphsInMainWindow, ACoursePointRenamedInItsDialogShowsItsNewNameInTheListAndTheGraph)
{
    SelectLast(fds::NodeType_t::Activity);
    Run(commands::CreateCourse);
    ASSERT_EQ(Frame().GetViewType(), MainFrame_t::ViewType_t::Courses);
    const TreeNodePtr_t course = Tree().GetSelectedNode();
    const fdb::FitnessTrack_t& track = *Front().GetSelectedNode()->GetView().track;
    const fdb::TimedPoint_t& at = *std::next(track.begin(), 10);
    // A point of a track may lack a position, and the course point below takes its place from this
    // one.
    ASSERT_TRUE(at.point.position);
    // A copy, as it is needed again to select the point, after the course has been changed.
    const glo::Time_t time = at.time;
    Front().AddCoursePoint(
        course, fdb::CoursePoint_t{time, *at.point.position, {}, L"Pass", fdb::CoursePoint_t::PointType_t::Summit});
    // The course is refreshed first, so that the tree has the new point by the time it is to be
    // selected.
    Frame().RefreshNode(TreeKind_t::Courses, *course->GetNode(), {});
    Frame().SelectCoursePoint(*course->GetNode(), time);
    QApplication::processEvents();
    GraphDialog_t& graph = Pane("courseGraph");
    ASSERT_NE(graph.GetGraphData(), nullptr);
    // The graph must show the old name first, or finding the new one later would not prove that it
    // was updated.
    ASSERT_EQ(graph.GetGraphData()->GetName(), L"Pass");

    // The script waits for the dialog that EditItem opens: it types the new name, confirms, and so
    // lets Run return.
    afx::testing::ModalScript_t script;
    script.Then([](QWidget& dialog) {
        afx::testing::Type(dialog, "name", L"High pass");
        afx::testing::Click(dialog, "ok");
    });
    Run(commands::EditItem);
    QApplication::processEvents();
    // The tree, the graph and the list above it all give the new name.
    EXPECT_EQ(Tree().currentItem()->text(0), "High pass");
    // The selection has not moved, so the graph has to notice the changed name by itself.
    EXPECT_EQ(graph.GetGraphData()->GetName(), L"High pass");
    const QTreeWidget& list = Frame().GetListView().GetListParent().GetListDialog().GetList();
    ASSERT_EQ(list.topLevelItemCount(), 1);
    EXPECT_EQ(list.topLevelItem(0)->text(0).toStdWString(), L"High pass");
}

TEST_F(GraphsInMainWindow, ComparesTheSelectedRideWithOneChosenInThePicker)
{
    SelectLast(fds::NodeType_t::Activity);
    const std::wstring first = Tree().GetSelectedNode()->GetNode()->GetName();
    // Set within the second dialog and checked after Run, so the test also fails if that dialog
    // did not open.
    bool compared = false;
    afx::testing::ModalScript_t script;
    // Two dialogs in the order in which they open: first the choice of the other ride, then the
    // comparison itself.
    script
        .Then<ComparePicker_t>([&](ComparePicker_t& picker) {
            auto& items = afx::testing::Find<QTreeWidget>(picker, "items");
            // Open every folder, and take the first activity that is not the selected one.
            for (int pass = 0; pass < 4; ++pass) {
                QTreeWidgetItemIterator each{&items};
                for (; *each; ++each)
                    (*each)->setExpanded(true);
            }
            QTreeWidgetItemIterator each{&items};
            auto& ok = afx::testing::Find<QPushButton>(picker, afx::OkButtonName);
            // The button says whether an item will do: it stays disabled on folders and on the
            // selected ride itself. The loop ends as soon as it is enabled, with the fitting item
            // still current.
            for (; *each && !ok.isEnabled(); ++each)
                items.setCurrentItem(*each);
            ASSERT_TRUE(ok.isEnabled());
            ok.click();
        })
        .Then<ComparisonGraphDialog_t>([&](ComparisonGraphDialog_t& dialog) {
            QApplication::processEvents();
            compared = dialog.GetGraph() != nullptr;
            const auto& legend = afx::testing::Find<QTreeWidget>(dialog, "legend");
            // The ride selected in the tree comes first in the legend, the one from the picker
            // second.
            EXPECT_EQ(legend.topLevelItem(0)->text(0).toStdWString(), first);
            EXPECT_EQ(legend.topLevelItemCount(), 2);
            // Run returns only when this dialog has been closed.
            dialog.close();
        });
    Run(commands::Compare);
    EXPECT_TRUE(compared);
}

} // namespace
} // namespace ko
