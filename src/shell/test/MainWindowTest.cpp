/*
 * Drives the program's main window as a user does: menu commands are run, a script answers the
 * modal dialogs they open, and the tree, the totals list, the messages and the account's database
 * are then compared with what should have happened. The fixture makes an account and starts the
 * window, and its helpers select items, import files and play a device. Free functions write the
 * GPX and KWX files. A script must exist before its command runs, because the command returns only
 * once its dialogs are closed. Settings, units and hooks are shared by the process, so tests set
 * them or put them back.
 */
#include "shell/testing/MainWindow.h"
#include "accounts/Database.h"
#include "accounts/testing/FitFiles.h"
#include "afx/testing/ModalScript.h"
#include "afx/testing/User.h"
#include "backup/BackupRestoreDialog.h"
#include "backup/BackupUserDialog.h"
#include "backup/RestoreUserDialog.h"
#include "dialogs/items/CoursePointDialog.h"
#include "fdb/course/CourseData.h"
#include "fdb/creator/Creator.h"
#include "fdb/profile/UserProfileData.h"
#include "fdi/Connection.h"
#include "fds/Database.h"
#include "fds/nodes/Nodes.h"
#include "fds/users/NewUser.h"
#include "fdx/testing/FitUnit.h"
#include "glo/Encoding.h"
#include "glo/win/Path.h"
#include "glo/win/RegKey.h"
#include "kwx/testing/KwxText.h"
#include "mat/MeasurementSystem.h"
#include "mat/Units.h"
#include "shell/Registry.h"
#include "shell/commands/Commands.h"
#include "shell/commands/Ids.h"
#include "shell/commands/Table.h"
#include "shell/frame/MainFrame.h"
#include "shell/list/ListView.h"
#include "shell/panes/Panes.h"
#include "shell/trees/AbstractTree.h"
#include "shell/trees/RefreshTreeNodes.h"
#include "support/Environment.h"
#include "support/Sandbox.h"
#include "transfers/AccountStores.h"
#include "tui/ProgressDlgIntf.h"
#include "xml/testing/Texts.h"
#include "zdx/Drives.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <QFileDialog>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QTest>

#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace ko {
namespace {

/// The unit id of the FIT units that the tests write.
constexpr std::uint32_t UnitId = 3000000001;

using afx::testing::ModalScript_t;
using ::testing::Contains;
using ::testing::HasSubstr;
using ::testing::Not;
using ::testing::StartsWith;

// Both starts lie below 2'000'000'000, the upper bound of the range by which the tests count
// stored activities; a later start would go uncounted. They are 10'000'000 seconds, over 115 days,
// apart, so the two files cannot fall into the same week.
constexpr glo::Time_t GpxStart{1'300'000'000};
constexpr glo::Time_t KwxStart{1'310'000'000};

/// The program's main window on a real database of the user "Ann", as it starts.
class MainWindow : public testing::MainWindowTest_t {
protected:
    // Order matters here: the account, the units and the view to open on are settled before Start,
    // so the window comes up with them. Start and Stop are also called by tests that want a second
    // run on the same data.
    MainWindow()
    {
        fds::Database_t::Instance().CreateUser({.name = L"Ann", .profile = {}});
        mat::Units_t::Get().ApplyMeasurementSystem(
            *mat::GetMeasurementSystems().at(mat::MeasurementSystemType_t::Metric));
        // The window opens on the layout that the last one showed; each test begins with the history.
        Registry_t::Instance().SetView(Registry_t::ViewType_t::History);
        Start();
    }

    ~MainWindow() override { Stop(); }

    /// The label of the selected item.
    std::wstring Selected() { return Tree().GetSelectedNode() ? Tree().GetSelectedNode()->GetNode()->GetName() : L""; }
    // Needs a selected item, as the node is followed without a check. Selected gives an empty text
    // in that case instead, so it suits tests that do not know whether something is selected.
    fds::NodeType_t SelectedType() { return Tree().GetSelectedNode()->GetNode()->GetType(); }

    /// Selects the first item below the selected one (expanding it) that is of that type, depth first.
    void SelectDown(fds::NodeType_t type)
    {
        // A failed assertion in this helper leaves the helper, not the test. The test then goes on
        // with the old selection, and its next check of type or label fails.
        QTreeWidgetItem* start = Tree().currentItem();
        ASSERT_NE(start, nullptr);
        // The condition accepts each item, so the first one of the wanted type wins. From an
        // import folder, for example, asking for an activity passes through the week and stops at
        // that week's first activity, without entering its laps.
        QTreeWidgetItem* found = testing::FindItemBelow(*start, type, [](QTreeWidgetItem&) { return true; });
        ASSERT_NE(found, nullptr);
        Tree().setCurrentItem(found);
    }

    // Looks at the top level alone, so a folder of the same name deeper down cannot be taken by
    // mistake. Reaching the end of the loop means that no label matched, which fails the test with
    // the name looked for.
    void SelectTop(const std::wstring& label)
    {
        for (int index = 0; index < Tree().topLevelItemCount(); ++index)
            if (Tree().topLevelItem(index)->text(0).toStdWString() == label)
                return Tree().setCurrentItem(Tree().topLevelItem(index));
        FAIL() << "no top folder " << glo::ToUtf8(label);
    }

    // Gives the labels in the order of the tree, and just those of items that have been read into
    // it. An item still folded since a refresh may have children in the store and none here.
    std::vector<std::wstring> ChildLabels(QTreeWidgetItem* item)
    {
        std::vector<std::wstring> labels;
        labels.reserve(item->childCount());
        for (int index = 0; index < item->childCount(); ++index)
            labels.push_back(item->child(index)->text(0).toStdWString());
        return labels;
    }

    // Climbs from the item to its top folder and builds the index on the way back, each level
    // asking for the row below its parent's index. A null item gives the invalid index, which
    // stands for the root of the model; that ends the recursion for a top item, whose parent is
    // null.
    QModelIndex IndexOf(QTreeWidgetItem* item)
    {
        if (!item)
            return {};
        QTreeWidgetItem* parent = item->parent();
        const int row = parent ? parent->indexOfChild(item) : Tree().indexOfTopLevelItem(item);
        return Tree().model()->index(row, 0, IndexOf(parent));
    }

    /// Whether the tree draws the arrow that opens the item.
    bool ShowsArrow(QTreeWidgetItem* item) { return Tree().model()->hasChildren(IndexOf(item)); }

    /// Makes a folder of that name below the selected one, as the user does.
    void MakeFolder(const QString& name)
    {
        afx::testing::Focus(Frame(), "activitiesTree");
        Run(commands::NewFolder);
        // The new folder's name is being edited: the user types one.
        auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        // The cast gives null both when nothing has the focus and when something other than a line
        // edit has it, so this line catches a command that did not begin editing.
        ASSERT_NE(editor, nullptr);
        editor->setText(name);
        QTest::keyClick(editor, Qt::Key_Return);
        QApplication::processEvents(); // The editor commits from the event loop.
    }

    /// Stores a course of that name on that track, made by this program.
    TreeNodePtr_t AddCourse(const std::wstring& name, const fdb::FitnessTrack_t& track)
    {
        // The course goes straight to the store and the tree is not told of it. A test that wants
        // to see it calls ShowCoursesOpen afterwards, once for however many courses it has added.
        fdb::CourseData_t courses;
        courses.Add(fdb::Course_t{name, {}, track, L"", fdb::Creator_t::ThisApplication()});
        return Front().MakeTreeNode(Front().AddCourses(courses), fds::NodeType_t::Course);
    }

    /// Shows the courses, read afresh, with each top folder open.
    CoursesTree_t& ShowCoursesOpen()
    {
        // The folders are opened after the refresh, since the refresh folds them, and a folded
        // folder's children need not be in the tree. Pointers to items are best taken after this
        // call, from the tree it returns.
        Run(commands::ViewCourses);
        Front().RefreshTrees();
        CoursesTree_t& courses = Frame().GetCoursesTree();
        for (int index = 0; index < courses.topLevelItemCount(); ++index)
            courses.topLevelItem(index)->setExpanded(true);
        return courses;
    }

    const QTreeWidget& TotalsList() { return Frame().GetListView().GetListParent().GetListDialog().GetList(); }

    // The script is made first because Run does not return until the file dialog is closed. It has
    // an answer for that dialog alone; a test that expects a message as well makes its own script.
    void Import(afx::CommandId_t command, const std::wstring& path)
    {
        ModalScript_t script;
        script.ChooseFile(path);
        Run(command);
    }

    /// Receives from a FIT unit, found on a drive of its own, that holds one activity beginning at `start`; the
    /// transfer dialog is closed with OK.
    void ReceiveActivityFromUnit(glo::Time_t start)
    {
        // The unit is a folder on disk that is made known as a drive through the registry
        // settings. The activity file has to be in place before the command runs, because the
        // transfer reads the folder then.
        const auto unit = support::MakeFolder() / "unit";
        const std::wstring root = fdx::testing::WriteFitUnit(unit);
        win::RegKey_t{win::SharedSettingsKey(), L"Drives", win::RegKey_t::Access_t::Create}.WriteString(L"unit", root);
        testing::WriteFitFile(unit / "Velmor" / "Activities" / "A1.fit", testing::MakeFitRun(start, 600, 300));
        // The account knows the unit, as after the Add User Device dialog of its first transfer.
        if (ko::Database_t::Instance().GetCurrentUser().devices.empty())
            ko::Database_t::Instance().RegisterDevice(UnitId, L"Trailrunner 310", true);
        {
            ModalScript_t script;
            script.Then([](QWidget& dialog) {
                // The same button cancels a running transfer and closes a finished one. Waiting
                // until it reads OK makes sure that the click ends a transfer which has brought
                // its activity in.
                afx::testing::WaitUntil([&] { return afx::testing::TextOf(dialog, "cancel") == L"OK"; });
                afx::testing::Click(dialog, "cancel");
            });
            Run(commands::ReceiveFromDevice);
        }
        // Settings key and drive list both outlast this call. Left behind, they would let a later
        // search find this unit again.
        win::SharedSettingsKey().DeleteSubKey(L"Drives");
        zdx::Drives_t::Instance().Clear();
    }
};

// Points come one per second and move north by 0.0001 degrees, so `seconds` sets both the length
// of the ride and the size of the file. Several files for one test need starts further apart than
// that: the test with 600 points spaces them by 3600 seconds, so no two rides overlap. Without a
// path each call makes a new folder, and the file name, from which the import names its folder,
// stays the same.
std::wstring WriteGpx(int seconds = 30, const std::filesystem::path& path = {}, glo::Time_t start = GpxStart)
{
    std::string points;
    for (int second = 0; second < seconds; ++second)
        points += "<trkpt lat='" + std::to_string(46 + second * 1e-4) + "' lon='7'><ele>500</ele><time>" +
                  kwx::testing::TimeText(start + glo::TimeSpan_t(second)) + "</time></trkpt>";
    return win::FromFilesystemPath(
        support::WriteFile(path.empty() ? support::MakeFolder() / "evening ride.gpx" : path,
                           "<?xml version='1.0'?><gpx version='1.1' creator='phone' "
                           "xmlns='http://www.topografix.com/GPX/1/1'><trk><name>Evening</name><trkseg>" +
                               points + "</trkseg></trk></gpx>"));
}

// One activity of two laps, the second starting 60 seconds after the first.
std::wstring WriteKwx()
{
    using namespace kwx::testing;
    return win::FromFilesystemPath(support::WriteFile(
        support::MakeFolder() / "long run.kwx",
        DatabaseText("<Activities>" +
                     ActivityText(KwxStart, LapText(KwxStart, 20) + LapText(KwxStart + glo::TimeSpan_t{60}, 20)) +
                     "</Activities>")));
}

// Runs the three file formats through the same steps, so a format that yields folders, weeks or
// laps in another shape than the others stands out.
TEST_F(MainWindow, ShowsImportedFilesUnderTheirWeeksWithLapsAndTotals)
{
    const auto folder = support::MakeFolder();
    const std::wstring fit =
        testing::WriteFitFile(folder / "morning.fit", testing::MakeFitRun(testing::SampleStart, 600, 200));
    // Each import leaves its own new folder selected, and the two calls of SelectDown below start
    // from there. That is why the files need no lookup by name, although all three stay in the
    // tree.
    for (const std::wstring& path : {fit, WriteGpx(), WriteKwx()}) {
        Import(commands::ImportHistory, path);
        // The tree shows the new folder, named after the file, below "Imported Activities".
        ASSERT_EQ(SelectedType(), fds::NodeType_t::Folder);
        // The folder's label is longer than the file's name, since the import adds a suffix to it,
        // so only the stem is looked for.
        EXPECT_THAT(Selected(), HasSubstr(win::FromFilesystemPath(win::ToFilesystemPath(path).stem())));
        SelectDown(fds::NodeType_t::Week);
        SelectDown(fds::NodeType_t::Activity);
        EXPECT_TRUE(ShowsArrow(Tree().currentItem())) << "laps of " << win::ToFilesystemPath(path).filename();
        // The activity's own row, then one for each lap, with its distance.
        ASSERT_GE(TotalsList().topLevelItemCount(), 2);
        EXPECT_FALSE(TotalsList().topLevelItem(0)->text(1).isEmpty());
        EXPECT_NE(TotalsList().headerItem()->text(1).indexOf("km"), -1);
    }
    EXPECT_EQ(fds::Database_t::Instance().GetActivityNodesBetween(glo::Time_t{0}, glo::Time_t{2'000'000'000}).size(),
              3u);

    afx::testing::SavePicture(Frame(), "history");
    Run(commands::StatuteUnits);
    // The heading changes by the command alone: nothing was selected anew since the check for
    // kilometres.
    EXPECT_NE(TotalsList().headerItem()->text(1).indexOf("mi"), -1);
}

// Two commands stand for three kinds of unit, but their check marks follow the distance alone, and
// the stored system is left as it was. The test mixes systems so that these effects can be told
// apart.
TEST_F(MainWindow, TheUnitsCommandsChooseDistanceElevationAndWeightAndAreCheckedByTheDistance)
{
    mat::Units_t& units = mat::Units_t::Get();
    // Statute units with a metric distance: elevation and weight disagree with the distance, so
    // the marks below can be right only if they follow the distance.
    units.ApplyMeasurementSystem(*mat::GetMeasurementSystems().at(mat::MeasurementSystemType_t::Statute));
    units.SetDistanceUnits(mat::DistUnitsTypes_t::Metric);
    const auto checked = [&](afx::CommandId_t command) {
        Frame().GetCommands().Update();
        return Frame().GetCommands().Get(command).isChecked();
    };
    EXPECT_TRUE(checked(commands::MetricUnits));
    EXPECT_FALSE(checked(commands::StatuteUnits));

    // The other kinds and the stored system stay the statute ones that the user had.
    Run(commands::MetricUnits);
    // Starts from the whole statute set and changes the three kinds that the command sets.
    // Comparing complete sets also catches a kind that the command should have left alone.
    mat::UnitChoices_t expected = mat::GetMeasurementSystems().at(mat::MeasurementSystemType_t::Statute)->GetUnits();
    expected.distance = mat::DistUnitsTypes_t::Metric;
    expected.elevation = mat::ElevationUnits_t::Meters;
    expected.weight = mat::WeightUnitsTypes_t::Kilograms;
    EXPECT_EQ(units.GetUnits(), expected);
    EXPECT_EQ(units.GetMeasurementSystem().GetType(), mat::MeasurementSystemType_t::Statute);

    units.ApplyMeasurementSystem(*mat::GetMeasurementSystems().at(mat::MeasurementSystemType_t::Nautical));
    Run(commands::StatuteUnits);
    // Here just the distance is replaced, although the command sets elevation and weight too. The
    // comparison therefore also says that the nautical system already has the statute choice for
    // those two.
    expected = mat::GetMeasurementSystems().at(mat::MeasurementSystemType_t::Nautical)->GetUnits();
    expected.distance = mat::DistUnitsTypes_t::Statute;
    EXPECT_EQ(units.GetUnits(), expected);
    EXPECT_EQ(units.GetMeasurementSystem().GetType(), mat::MeasurementSystemType_t::Nautical);
    EXPECT_TRUE(checked(commands::StatuteUnits));
    EXPECT_FALSE(checked(commands::MetricUnits));
}

/// Counts the events of one type that a widget gets: by default its paints.
class EventCounter_t : public QObject {
public:
    explicit EventCounter_t(QWidget& widget, QEvent::Type type = QEvent::Paint) : type_(type)
    {
        // Qt drops the filter by itself when the counter is destroyed, so a counter may live
        // shorter than the widget it watches.
        widget.installEventFilter(this);
    }

    int GetCount() const { return count_; }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        // The comparison gives 0 or 1, so events of other types leave the count as it is.
        count_ += event->type() == type_;
        // Returning false passes the event on. With true the widget would never get its paints,
        // and the counting would stop what it is meant to observe.
        return false;
    }

private:
    QEvent::Type type_;
    int count_ = 0;
};

// Two things are tied together here: the import must leave the window alive while it runs, and a
// cancel must undo everything. The second part then shows that a complete import can still be
// undone and redone as a whole.
TEST_F(MainWindow, ALongImportShowsItsProgressWhileTheWindowPaintsAndCancelStoresNothing)
{
    // Long enough that the dialog shows on any machine; it is cancelled soon after.
    const std::wstring path = WriteGpx(600'000);
    const auto stored = [] {
        return fds::Database_t::Instance().GetActivityNodesBetween(glo::Time_t{0}, glo::Time_t{2'000'000'000}).size();
    };
    const EventCounter_t paints{Frame()};
    {
        ModalScript_t script;
        script.ChooseFile(path).Then<QDialog>([&](QDialog& dialog) {
            // Being visible is not enough: with the attribute set, a dialog counts as visible to
            // Qt while nothing is on the screen. Progress above 0 shows in addition that the
            // import has really begun.
            afx::testing::WaitUntil([&] {
                return dialog.isVisible() && !dialog.testAttribute(Qt::WA_DontShowOnScreen) &&
                       afx::testing::Find<QProgressBar>(dialog, "progress").value() > 0;
            });
            // The count is taken before the update is asked for, and the wait ends with the next
            // paint of the main window. Were the import holding up the window's thread, that paint
            // could not come while it runs.
            const int before = paints.GetCount();
            Frame().update();
            afx::testing::WaitUntil([&] { return paints.GetCount() > before; });
            afx::testing::PressKey(dialog, Qt::Key_Escape);
        });
        Run(commands::ImportHistory);
    }
    // No message, no folder, no activity: as after a file that fails.
    EXPECT_EQ(stored(), 0u);
    // Either nothing is selected or something other than the file's folder is; both are fine after
    // a cancel, so the two cases are checked in one condition.
    EXPECT_FALSE(Front().GetSelectedNode() &&
                 Front().GetSelectedNode()->GetNode()->GetName().find(L"evening ride") != std::wstring::npos);

    // Stored on the worker, the import is one step of the journal as before.
    Import(commands::ImportHistory, WriteGpx(20'000));
    EXPECT_EQ(stored(), 1u);
    EXPECT_THAT(Selected(), HasSubstr(L"evening ride"));
    // One undo must take the whole import away, and one redo must bring it back. Folder and
    // activities journaled as separate steps would leave something behind here.
    Run(commands::Undo);
    EXPECT_EQ(stored(), 0u);
    Run(commands::Redo);
    EXPECT_EQ(stored(), 1u);
}

TEST_F(MainWindow, AFitFileIsKnownByItsExtensionInEitherCaseInEveryLocale)
{
    std::size_t imported = 0;
    for (const char* locale : support::OtherLocales) {
        const support::ScopedLocale_t local{locale};
        // The counter goes up before it is used, so the first file starts one day after the sample
        // start, the second two days after. With equal starts the files would hold the same
        // activity, and the count below could not grow by one for each.
        const glo::Time_t start = testing::SampleStart + glo::TimeSpan_t{86400.0 * static_cast<double>(++imported)};
        Import(commands::ImportHistory,
               testing::WriteFitFile(support::MakeFolder() / "MORNING.FIT", testing::MakeFitRun(start, 600, 200)));
        EXPECT_EQ(
            fds::Database_t::Instance().GetActivityNodesBetween(glo::Time_t{0}, glo::Time_t{2'000'000'000}).size(),
            imported)
            << locale;
    }
}

// Folding an item that holds the selection moves the selection up to it. The test makes sure that
// the rest of the window follows, so that the panes do not go on showing an activity which the
// tree no longer has selected.
TEST_F(MainWindow, ARefreshThatFoldsTheSelectedActivityAwayShowsTheFolderThatHoldsIt)
{
    const std::wstring fit = testing::WriteFitFile(support::MakeFolder() / "morning.fit",
                                                   testing::MakeFitRun(testing::SampleStart, 600, 200));
    Import(commands::ImportHistory, fit);
    SelectDown(fds::NodeType_t::Activity);
    const std::wstring activity = Selected();
    ASSERT_EQ(Front().GetSelectedNode()->GetNode()->GetName(), activity);

    // As after a receive: the trees are read again, and what was open folds over the activity.
    Front().RefreshTrees();
    const std::wstring folder = Selected();
    ASSERT_NE(folder, activity);
    // Tree, shared selection and totals list are three separate places, and these checks compare
    // all of them with the same folder label.
    EXPECT_EQ(Front().GetSelectedNode()->GetNode()->GetName(), folder);
    ASSERT_GE(TotalsList().topLevelItemCount(), 1);
    EXPECT_EQ(TotalsList().topLevelItem(0)->text(0).toStdWString(), folder);
}

TEST_F(MainWindow, AListSheetTakesTheMapPageWithItWhenItGoes)
{
    const auto previous = PaneMaker(Pane_t::MapPage).Set([](QWidget& parent) {
        auto* page = new afx::PropertyPage_t{"mapPage", QString{"Map"}};
        page->setParent(&parent);
        return page;
    });
    QWidget owner;
    QPointer<QWidget> page;
    {
        // The sheet asks for its map page while it is built, so the old maker can return directly
        // afterwards. It is then back in place even if one of the assertions below ends the test
        // early.
        ListParent_t sheet{TreeKind_t::History, owner};
        PaneMaker(Pane_t::MapPage).Set(previous);
        ASSERT_EQ(sheet.count(), 3);
        page = sheet.widget(1);
        ASSERT_EQ(page->objectName(), "mapPage");
    }
    // A QPointer becomes null when its object is deleted. The owner is still alive at this point,
    // so a page that had been left to the owner instead of the sheet would still exist and show up
    // here.
    EXPECT_TRUE(page.isNull()) << "the map page outlived its sheet";
}

TEST_F(MainWindow, RefusesABrokenFileNamingItAndGoesOn)
{
    // The text breaks off inside its first tag, so no reader of XML can get anything from it.
    const std::wstring path =
        win::FromFilesystemPath(support::WriteFile(support::MakeFolder() / "broken.kwx", "<nothing"));
    ModalScript_t script;
    script.ChooseFile(path).Answer(QMessageBox::Ok);
    Run(commands::ImportHistory);
    ASSERT_EQ(script.GetMessages().size(), 1u);
    // The full path is looked for, not just the file name, so that the user can tell which of
    // several files of one name was refused.
    EXPECT_THAT(script.GetMessages()[0], HasSubstr(path));
    EXPECT_TRUE(Frame().isVisible());
}

TEST_F(MainWindow, AKwxFileOfWhichNoActivityCanBeKeptSaysSoAndSelectsItsEmptyFolder)
{
    // Its one run is referred to by no folder, and its one folder holds nothing.
    using namespace kwx::testing;
    const std::wstring path = win::FromFilesystemPath(support::WriteFile(
        support::MakeFolder() / "nothing kept.kwx",
        DatabaseText("<Folders><History><Running Name='Running'/><Biking Name='Biking'/><Other Name='Other'>"
                     "<Folder Name='Someday'/></Other><MultiSport Name='MultiSport'/></History></Folders>"
                     "<Activities>" +
                     ActivityText(KwxStart, LapText(KwxStart, 20)) + "</Activities>")));
    ModalScript_t script;
    script.ChooseFile(path).Answer(QMessageBox::Ok);
    Run(commands::ImportHistory);
    EXPECT_THAT(script.GetMessages(),
                ::testing::ElementsAre(L"The file " + path + L" does not contain any activities."));
    // The file was read without error, so its folder is made and selected even though it stays
    // empty. This differs from a broken or cancelled file.
    ASSERT_EQ(SelectedType(), fds::NodeType_t::Folder);
    EXPECT_THAT(Selected(), StartsWith(L"nothing kept-"));
    EXPECT_EQ(Tree().currentItem()->childCount(), 0);
    EXPECT_TRUE(
        fds::Database_t::Instance().GetActivityNodesBetween(glo::Time_t{0}, glo::Time_t{2'000'000'000}).empty());
}

TEST_F(MainWindow, RefusesAFileWhoseEntityWouldGrowANoteToMillionsOfCharacters)
{
    // 2 MB of entity used 90 times, under the count of expansions that the parser allows: a note of 180 million
    // characters that took gigabytes to import and stopped the program whenever the activity was shown.
    using namespace kwx::testing;
    std::string uses;
    for (int count = 0; count < 90; ++count)
        uses += "&e;";
    // The long text is written once, in the declaration, and the notes only refer to it. The file
    // on disk therefore stays near 2 MB, and its size alone gives no sign of what it grows to.
    const std::wstring path = win::FromFilesystemPath(support::WriteFile(
        support::MakeFolder() / "bomb.kwx",
        "<!DOCTYPE KorrimoDatabase [<!ENTITY e '" + std::string(2'000'000, 'x') + "'>]>\n" +
            DatabaseText("<Activities>" +
                         ActivityText(KwxStart, LapText(KwxStart, 20) + "<Notes>" + uses + "</Notes>") +
                         "</Activities>")));
    ModalScript_t script;
    script.ChooseFile(path).Answer(QMessageBox::Ok);
    Run(commands::ImportHistory);
    ASSERT_EQ(script.GetMessages().size(), 1u);
    EXPECT_THAT(script.GetMessages()[0], HasSubstr(path));
    EXPECT_TRUE(
        fds::Database_t::Instance().GetActivityNodesBetween(glo::Time_t{0}, glo::Time_t{2'000'000'000}).empty());
}

/// Chooses those files of the folder in the file dialog, at once.
void ChooseFiles(ModalScript_t& script, const std::filesystem::path& folder, const std::vector<std::string>& names)
{
    // Folder and names are captured by value, because the step runs later, inside the command,
    // when the caller's temporary list is already gone.
    script.Then<QFileDialog>([folder, names](QFileDialog& dialog) {
        dialog.setDirectory(QString::fromStdString(folder.string()));
        // Several files are given in one line, each name in quotes and parted by a space, such as
        // "a.fit" "b.fit". The names are relative, which is why the dialog's folder is set first.
        std::string line;
        for (const std::string& name : names)
            line += '"' + name + "\" ";
        afx::testing::Find<QLineEdit>(dialog, "fileNameEdit").setText(QString::fromStdString(line));
        // QFileDialog declares accept as protected, QDialog as public. Calling through the base
        // class gets past that, and as the function is virtual, the file dialog's own version
        // still runs.
        static_cast<QDialog&>(dialog).accept();
    });
}

std::size_t StoredActivities()
{
    return fds::Database_t::Instance().GetActivityNodesBetween(glo::Time_t{0}, glo::Time_t{2'000'000'000}).size();
}

// Many files must not mean many message boxes. The refused ones stand between and after the good
// ones, so the test also shows that a refusal does not end the import.
TEST_F(MainWindow, AfterImportingManyFilesSaysInOneBoxHowManyCameInAndWhyEachOtherWasRefused)
{
    const auto folder = support::MakeFolder();
    testing::WriteFitFile(folder / "morning.fit", testing::MakeFitRun(testing::SampleStart, 600, 200));
    // Ten hours after the first run, so the two are different activities and both are counted.
    testing::WriteFitFile(folder / "evening.fit",
                          testing::MakeFitRun(glo::Time_t{testing::SampleStart.GetSeconds() + 36000}, 600, 200));
    const std::wstring broken = win::FromFilesystemPath(support::WriteFile(folder / "broken.kwx", "<nothing"));
    const std::wstring empty = win::FromFilesystemPath(support::WriteFile(folder / "empty.fit", ""));
    ModalScript_t script;
    ChooseFiles(script, folder, {"morning.fit", "broken.kwx", "evening.fit", "empty.fit"});
    script.Answer(QMessageBox::Ok);
    Run(commands::ImportHistory);
    ASSERT_EQ(script.GetMessages().size(), 1u);
    const std::wstring& message = script.GetMessages()[0];
    const std::wstring invalid = L"The file " + broken + L" is an invalid history file and could not be opened.";
    const std::wstring none = L"\n\nThe file " + empty + L" does not contain any activities.";
    // The beginning and the end of the message are compared apart, because the reason given for
    // the broken file stands between them and its wording is left open. The refused files are
    // listed in the order in which they were chosen.
    EXPECT_THAT(message, StartsWith(L"Of the 4 files chosen, 2 were imported and 2 refused.\n\n" + invalid));
    EXPECT_THAT(message, ::testing::EndsWith(none));
    EXPECT_EQ(StoredActivities(), 2u);
    // The last file chosen was refused, so the selection rests on the last one that came in.
    EXPECT_THAT(Selected(), HasSubstr(L"evening"));
}

TEST_F(MainWindow, AnImportOfManyFilesCountsThemWhileTheWindowPaintsAndCancelKeepsThoseBefore)
{
    // Many more than a fast machine imports before the dialog shows.
    constexpr int Files = 1500;
    const auto folder = support::MakeFolder();
    std::vector<std::wstring> paths;
    paths.reserve(Files);
    for (int index = 0; index < Files; ++index) {
        // Starts an hour apart keep 1500 activities distinct; the file number in the name lets the
        // checks below tell which file was reached.
        paths.push_back(testing::WriteFitFile(
            folder / ("run " + std::to_string(index) + ".fit"),
            testing::MakeFitRun(glo::Time_t{testing::SampleStart.GetSeconds() + index * 3600}, 60, 60)));
    }
    const EventCounter_t paints{Frame()};
    int shown = 0; // The number of the file that the dialog last said it was importing when Cancel was pressed.
    ModalScript_t script;
    script.Then<QDialog>([&](QDialog& dialog) {
        const std::wstring prefix = L"Importing file ";
        const std::wstring total = L" of " + std::to_wstring(Files);
        // Waiting for a heading past file 1 guarantees that at least one file is in before the
        // cancel. The end of the heading is checked too, so the total it names is right.
        afx::testing::WaitUntil([&] {
            const std::wstring heading = afx::testing::TextOf(dialog, tui::controls::Heading);
            return dialog.isVisible() && !dialog.testAttribute(Qt::WA_DontShowOnScreen) &&
                   heading.starts_with(prefix) && heading.ends_with(total) && heading != prefix + L"1" + total;
        });
        const int before = paints.GetCount();
        Frame().update();
        afx::testing::WaitUntil([&] { return paints.GetCount() > before; });
        const std::wstring heading = afx::testing::TextOf(dialog, tui::controls::Heading);
        // Cuts off the words before the number; stoi then stops at the space behind it. From
        // "Importing file 37 of 1500" it reads "37 of 1500" and gives 37.
        shown = std::stoi(heading.substr(prefix.size()));
        EXPECT_THAT(afx::testing::TextOf(dialog, tui::controls::Status), HasSubstr(L"run "));
        afx::testing::PressKey(dialog, Qt::Key_Escape);
    });
    script.Answer(QMessageBox::Ok);
    // As the command does with the files chosen, which a file dialog takes long to read from a line of names.
    ImportHistoryFiles(paths);
    // The files before the cancel stay imported, and the import stops there, long before its end, saying how many
    // came in.
    const std::size_t stored = StoredActivities();
    // While the dialog names file 37, the 36 before it are in, so at least 36 must be stored. More
    // is possible, as the import runs on between reading the heading and pressing the key.
    EXPECT_GE(stored + 1, static_cast<std::size_t>(shown));
    EXPECT_LT(stored, static_cast<std::size_t>(Files));
    ASSERT_GT(stored, 0u);
    // The three numbers of the message must add up to 1500, with nothing refused: the file at
    // which the import stopped counts as not read, not as refused.
    EXPECT_THAT(script.GetMessages(),
                ::testing::ElementsAre(L"The import was stopped. Of the 1500 files chosen, " + std::to_wstring(stored) +
                                       L" were imported, 0 refused and " + std::to_wstring(Files - stored) +
                                       L" not read."));
    // File numbers start at 0, so with 40 files stored the last is "run 39". The hyphen that
    // follows in the folder's name keeps "run 3" from matching "run 39".
    EXPECT_THAT(Selected(), StartsWith(L"run " + std::to_wstring(stored - 1) + L"-"));
}

TEST_F(MainWindow, AbortPressedWhileOneOfManyFilesIsStoredStopsTheImportOnceThatFileIsIn)
{
    // GPX files, most of whose time goes to storing them.
    constexpr int Files = 300;
    const auto folder = support::MakeFolder();
    std::vector<std::wstring> paths;
    paths.reserve(Files);
    // Each ride lasts 600 seconds and starts 3600 after the one before, so none overlap.
    for (int index = 0; index < Files; ++index)
        paths.push_back(WriteGpx(600, folder / ("ride " + std::to_string(index) + ".gpx"),
                                 GpxStart + glo::TimeSpan_t(index * 3600)));
    ModalScript_t script;
    script.Then<QDialog>([&](QDialog& dialog) {
        const std::wstring first = L"Importing file 1 of " + std::to_wstring(Files);
        afx::testing::WaitUntil([&] {
            const std::wstring heading = afx::testing::TextOf(dialog, tui::controls::Heading);
            return dialog.isVisible() && !dialog.testAttribute(Qt::WA_DontShowOnScreen) &&
                   heading.starts_with(L"Importing file ") && heading != first;
        });
        // Over two files more, the first of them stored whole, Abort never goes off.
        const EventCounter_t switched{afx::testing::Find<QPushButton>(dialog, "cancel"), QEvent::EnabledChange};
        // The first change of the status may come partway through a file. The second one then
        // closes a stretch in which a whole file was read and stored, so the moment of storing is
        // surely covered.
        for (int file = 0; file < 2; ++file) {
            const std::wstring now = afx::testing::TextOf(dialog, tui::controls::Status);
            afx::testing::WaitUntil([&] { return afx::testing::TextOf(dialog, tui::controls::Status) != now; });
        }
        EXPECT_EQ(switched.GetCount(), 0) << "Abort stays on while a file is stored";
        afx::testing::Click(dialog, "cancel");
    });
    script.Answer(QMessageBox::Ok);
    ImportHistoryFiles(paths);
    const std::size_t stored = StoredActivities();
    // The file being stored at the click is completed, and the import ends after it: something is
    // in, but not everything.
    ASSERT_GT(stored, 0u);
    EXPECT_LT(stored, std::size_t{Files});
    EXPECT_THAT(script.GetMessages(),
                ::testing::ElementsAre(L"The import was stopped. Of the 300 files chosen, " + std::to_wstring(stored) +
                                       L" were imported, 0 refused and " + std::to_wstring(Files - stored) +
                                       L" not read."));
}

TEST_F(MainWindow, AnImportAddsItsFoldersInTheStoresOrderAndLeavesTheRestOfTheTreeAsItWas)
{
    // The files are named and timed so that three orders differ: imported b, c, a; by name a, b,
    // c; by time b, a, c. A tree that merely adds new folders at the end could not pass as sorted
    // by accident.
    const auto folder = support::MakeFolder();
    const auto write = [&](const std::string& name, int hour) {
        return testing::WriteFitFile(
            folder / name, testing::MakeFitRun(glo::Time_t{testing::SampleStart.GetSeconds() + hour * 3600}, 600, 200));
    };
    Import(commands::ImportHistory, write("b.fit", 0));
    // This pointer is used again after the next import. It stays valid because the import adds
    // items beside it instead of building the tree anew, which is just what the test wants to
    // prove.
    QTreeWidgetItem* first = Tree().currentItem();
    first->setExpanded(true);
    ASSERT_GT(first->childCount(), 0);
    SelectTop(L"My Activities");
    Tree().currentItem()->setExpanded(false);

    {
        ModalScript_t script;
        script.Answer(QMessageBox::Ok); // The count of the files imported.
        // The braces evaluate from left to right, so both files are written before the import
        // starts, and a.fit is the last one imported.
        ImportHistoryFiles({write("c.fit", 30), write("a.fit", 20)});
    }
    EXPECT_THAT(Selected(), StartsWith(L"a-"));
    // The folder opened before is as it was, and "My Activities" stays folded.
    EXPECT_TRUE(first->isExpanded());
    EXPECT_GT(first->childCount(), 0);
    SelectTop(L"Imported Activities");
    QTreeWidgetItem* imported = Tree().currentItem();
    EXPECT_TRUE(imported->isExpanded());
    // The new folders stand where a tree read again from the store puts them, and the last file's is selected with
    // what it holds.
    std::vector<std::wstring> stored;
    // The store's own answer is the measure for the order. The test thus holds no rule of its own
    // for sorting, and the two cannot drift apart.
    for (const fds::NodePtr_t& child :
         Front().GetTreeChildNodes(*AbstractTree_t::AsTreeItem(imported)->GetTreeNode()->GetNode()))
        stored.push_back(child->GetName());
    EXPECT_EQ(ChildLabels(imported), stored);
    ASSERT_EQ(stored.size(), 3u);
    QTreeWidgetItem* last = nullptr;
    // The label carries a suffix, so the folder is found by its beginning.
    for (int index = 0; index < imported->childCount(); ++index)
        if (imported->child(index)->text(0).startsWith("a-"))
            last = imported->child(index);
    ASSERT_NE(last, nullptr);
    // Going down to an activity shows that the new folder is more than a label: its children can
    // be read like those of a folder that was there before.
    Tree().setCurrentItem(last);
    EXPECT_TRUE(ShowsArrow(last));
    SelectDown(fds::NodeType_t::Activity);
}

TEST_F(MainWindow, TakesANewLeafAssessmentIntoTheProfileForTheNextSend)
{
    const auto folder = support::MakeFolder();
    const std::wstring assessment = win::FromFilesystemPath(folder / "ada.nlf");
    std::filesystem::copy_file(support::SourceFolder() /
                                   "libs/formats/kwx_registry/testing/samples/ClientProfilev1.xml",
                               win::ToFilesystemPath(assessment));
    const std::wstring other = win::FromFilesystemPath(folder / "plain.nlf");
    // A valid KWX file under the extension of an assessment, so the refusal has to come from the
    // content and not from the name.
    std::filesystem::copy_file(win::ToFilesystemPath(WriteKwx()), win::ToFilesystemPath(other));
    {
        // A KWX file without an assessment is refused, naming it, and changes nothing.
        ModalScript_t script;
        script.ChooseFile(other).Answer(QMessageBox::Ok);
        Run(commands::ImportNewLeaf);
        ASSERT_EQ(script.GetMessages().size(), 1u);
        EXPECT_THAT(script.GetMessages()[0], HasSubstr(other));
        // The flag is checked before the good import as well; otherwise its being set at the end
        // would prove nothing.
        EXPECT_FALSE(Front().GetForceProfileTransfer());
    }
    ModalScript_t script;
    script.ChooseFile(assessment).Answer(QMessageBox::Ok);
    Run(commands::ImportNewLeaf);
    ASSERT_EQ(script.GetMessages().size(), 1u);
    EXPECT_THAT(script.GetMessages()[0], HasSubstr(L"Your user profile now holds"));
    const fdb::UserProfileData_t profile = Front().GetUserProfile();
    // Weight and birth year are those in the sample file. The weight is checked to be set before
    // it is read, since a profile may have none.
    ASSERT_TRUE(profile.GetWeight().IsSet());
    EXPECT_FLOAT_EQ(profile.GetWeight().GetValue(), 72.5F);
    EXPECT_EQ(profile.GetBirthYear(), std::uint16_t{1970});
    EXPECT_TRUE(Front().GetForceProfileTransfer());
}

TEST_F(MainWindow, TheTitleBarNamesTheAccountAsSoonAsItsProfileRenamesIt)
{
    ModalScript_t script;
    // The account is still called Ann here. Closing the dialog with OK must change the title at
    // once, with no restart and no other command in between.
    script.Then([](QWidget& dialog) {
        afx::testing::Type(dialog, "name", L"Bea");
        afx::testing::Click(dialog, "ok");
    });
    Run(commands::UserProfile);
    EXPECT_EQ(Frame().windowTitle(), "Bea - Korrimo");
}

TEST_F(MainWindow, CallsACourseFileInvalidWhoseLapsRunPastTheEndOfTheClock)
{
    // Their courses cannot be stored, whatever the range check that refuses them says. One is a KWX file, read on a
    // worker, and one a FIT file, read on this thread.
    const std::string kwx = kwx::testing::DatabaseText(
        "<Courses><Course><Name>Hill loop</Name><Lap><TotalTimeSeconds>5e9</TotalTimeSeconds><DistanceMeters>5000"
        "</DistanceMeters><Intensity>Active</Intensity></Lap><Track><Trackpoint><Time>2009-03-01T10:00:00Z</Time>"
        "<Position><LatitudeDegrees>45</LatitudeDegrees><LongitudeDegrees>6</LongitudeDegrees></Position>"
        "</Trackpoint></Track></Course></Courses>");
    // The FIT course starts one day before the last second of the clock and lasts forty days,
    // 3'456'000 seconds. The end comes to 2'147'483'647 - 86'400 + 3'456'000 = 2'150'853'247, the
    // number that the message has to name.
    constexpr std::uint32_t FortyDays = 40 * glo::SecondsPerDay;
    const glo::Time_t lastDay{glo::Time_t::MaxSeconds - glo::SecondsPerDay};
    const auto folder = support::MakeFolder();
    // The refusal names the value, and the element where the file has one.
    const std::pair<std::wstring, std::wstring> files[] = {
        {win::FromFilesystemPath(support::WriteFile(folder / "endless.kwx", kwx)), L"TotalTimeSeconds 5000000000"},
        {testing::WriteFitFile(folder / "endless.fit", testing::MakeFitCourse("Endless", lastDay, FortyDays)),
         L"2150853247"}};
    // A fresh script for each file keeps the messages apart, so exactly one is expected each time.
    for (const auto& [path, value] : files) {
        ModalScript_t script;
        script.ChooseFile(path).Answer(QMessageBox::Ok);
        Run(commands::ImportCourses);
        ASSERT_EQ(script.GetMessages().size(), 1u) << glo::ToUtf8(path);
        EXPECT_THAT(script.GetMessages()[0],
                    StartsWith(L"The file " + path + L" is an invalid course file and could not be opened.\n\n"));
        EXPECT_THAT(script.GetMessages()[0], HasSubstr(value));
    }
}

// Each file is sound but for one fault, and the message must give that fault after the general
// sentence: a value, an unclosed element, a year or a protocol version.
TEST_F(MainWindow, AnInvalidHistoryFileIsRefusedWithWhatWasWrong)
{
    using namespace kwx::testing;
    using xml::testing::Replaced;
    const auto folder = support::MakeFolder();
    // The header's second byte gives the protocol: 2.0 here.
    glo::Bytes_t laterProtocol = testing::MakeFitRun(testing::SampleStart, 60, 60);
    laterProtocol[1] = 0x20;
    // The lap is written out by hand because its heart rate must be a number far beyond what the
    // field can hold. The same text serves again below with that value made harmless.
    const std::string lap = "<Lap StartTime='" + TimeText(KwxStart) +
                            "'><TotalTimeSeconds>60</TotalTimeSeconds><DistanceMeters>0</DistanceMeters><Calories>1"
                            "</Calories><Intensity>Active</Intensity><TriggerMethod>Manual</TriggerMethod><Track>"
                            "<Trackpoint><Time>" +
                            TimeText(KwxStart) +
                            "</Time><HeartRateBpm><Value>1e300</Value></HeartRateBpm></Trackpoint></Track></Lap>";
    // Each pair holds a file and the words that its message must contain. In the third file the
    // inner replacement repairs the heart rate, leaving the year 2200 as the one fault; the outer
    // one includes the opening tag of the time, so the lap's StartTime attribute, which has the
    // same time, is not touched.
    const std::pair<std::wstring, std::wstring> files[] = {
        {win::FromFilesystemPath(
             support::WriteFile(folder / "racing heart.kwx",
                                DatabaseText("<Activities>" + ActivityText(KwxStart, lap) + "</Activities>"))),
         L"'1e300'"},
        {win::FromFilesystemPath(support::WriteFile(folder / "cut short.gpx",
                                                    "<?xml version='1.0'?><gpx version='1.1' creator='phone' "
                                                    "xmlns='http://www.topografix.com/GPX/1/1'><trk><trkseg>")),
         L"last tag started is 'trkseg'"},
        {win::FromFilesystemPath(support::WriteFile(
             folder / "far ahead.kwx",
             DatabaseText("<Activities>" +
                          ActivityText(KwxStart, Replaced(Replaced(lap, "1e300", "130"), "<Time>" + TimeText(KwxStart),
                                                          "<Time>2200-01-01T00:00:00Z")) +
                          "</Activities>"))),
         L"2200"},
        {testing::WriteFitFile(folder / "later.fit", laterProtocol),
         L"It is written in version 2.0 of the FIT protocol, which is later than this program reads."}};
    for (const auto& [path, reason] : files) {
        ModalScript_t script;
        script.ChooseFile(path).Answer(QMessageBox::Ok);
        Run(commands::ImportHistory);
        ASSERT_EQ(script.GetMessages().size(), 1u) << glo::ToUtf8(path);
        EXPECT_THAT(script.GetMessages()[0],
                    StartsWith(L"The file " + path + L" is an invalid history file and could not be opened.\n\n"));
        EXPECT_THAT(script.GetMessages()[0], HasSubstr(reason));
    }
}

// Triggers on inserting, updating and deleting make the database refuse however the profile is
// written, and their error text is empty. A program that judges success by whether there is an
// error text would report this import as done.
TEST_F(MainWindow, SaysThatANewLeafImportFailedWhateverItsFailureSays)
{
    // An account that refuses to store the profile, without a word of why. The assessment itself is found, and was
    // once told as taken when its failure had nothing to say.
    for (const char* change : {"insert", "update", "delete"})
        fdi::GetConnection()->Execute(std::string{"create trigger Refuse"} + change + " before " + change +
                                      " on Profiles begin select raise(abort, ''); end");
    const std::wstring path = win::FromFilesystemPath(support::MakeFolder() / "ada.nlf");
    std::filesystem::copy_file(support::SourceFolder() /
                                   "libs/formats/kwx_registry/testing/samples/ClientProfilev1.xml",
                               win::ToFilesystemPath(path));
    ModalScript_t script;
    script.ChooseFile(path).Answer(QMessageBox::Ok);
    Run(commands::ImportNewLeaf);
    ASSERT_EQ(script.GetMessages().size(), 1u);
    // The sentence about the failure has to be there although there is no reason to add to it.
    EXPECT_THAT(script.GetMessages()[0], HasSubstr(path + L" could not be imported."));
    // Nothing was stored, so there is no new profile to be sent.
    EXPECT_FALSE(Front().GetForceProfileTransfer());
}

TEST_F(MainWindow, TheTransferTreesSelectWhatTheAccountsOwnTreesSelectWhicheverLayoutIsOnShow)
{
    const auto own = OwnTreeSelection().Get();
    ASSERT_TRUE(own);
    const std::pair<TreeKind_t, fds::NodeType_t> trees[] = {{TreeKind_t::Workouts, fds::NodeType_t::Workout},
                                                            {TreeKind_t::Courses, fds::NodeType_t::Course}};
    // The history is on show throughout, so neither of these trees is visible. Asking for their
    // selection must still give the item that the tree itself holds, and not what the visible
    // layout has selected.
    for (const auto& [kind, items] : trees) {
        const TreeNodePtr_t selected = MainFrame_t::Instance().GetTree(kind).GetSelectedNode();
        ASSERT_TRUE(selected);
        EXPECT_EQ(own(items), selected->GetNode());
    }
}

TEST_F(MainWindow, MakesMovesRenamesAndDeletesFoldersWithUndoAndRedo)
{
    const auto files = support::MakeFolder();
    Import(commands::ImportHistory,
           testing::WriteFitFile(files / "a.fit", testing::MakeFitRun(testing::SampleStart, 300, 100)));
    SelectTop(L"My Activities");

    MakeFolder("Races");
    EXPECT_EQ(Selected(), L"Races");
    // The node is kept, not the tree item, because it still leads to the folder after moves and
    // refreshes have changed the items.
    const TreeNodePtr_t races = Tree().GetSelectedNode();

    // Drag the imported activity into it.
    SelectTop(L"Imported Activities");
    SelectDown(fds::NodeType_t::Activity);
    const std::wstring activity = Selected();
    ASSERT_TRUE(Tree().MoveSelectedInto(races));
    EXPECT_EQ(Selected(), activity);
    // Two steps up: the activity's parent is its week, and the folder holds the week.
    EXPECT_EQ(Tree().currentItem()->parent()->parent()->text(0), "Races");

    // A sibling's name is refused; another is taken.
    SelectTop(L"My Activities");
    Run(commands::NewFolder);
    {
        ModalScript_t refusal;
        refusal.Answer(QMessageBox::Ok);
        // Setting the text of the item acts as the end of an edit in the tree: the new name goes
        // to the store, which may refuse it. The message box opens during this call, so the script
        // has to be waiting.
        Tree().currentItem()->setText(0, "Races");
        EXPECT_EQ(refusal.GetMessages().size(), 1u);
    }
    // After the refusal the item must show its old name again, not the one that was typed.
    EXPECT_EQ(Selected(), L"New Folder");
    Tree().SelectNode(races);
    EXPECT_EQ(Selected(), L"Races");
    Tree().currentItem()->setText(0, "Spring Races");
    EXPECT_EQ(Selected(), L"Spring Races");
    {
        ModalScript_t confirm;
        confirm.Answer(QMessageBox::Yes);
        Run(commands::Delete);
    }
    const auto topLabels = [&] {
        // Goes through all levels, not just the top one, but finds only items that are in the
        // tree. The contents of a folder still folded after a refresh can be missing.
        std::vector<std::wstring> labels;
        for (const auto& item : Tree().findItems("*", Qt::MatchWildcard | Qt::MatchRecursive))
            labels.push_back(item->text(0).toStdWString());
        return labels;
    };
    EXPECT_THAT(topLabels(), Not(Contains(L"Spring Races")));

    Run(commands::Undo);
    // Every tree is read again from its top, with every folder folded.
    for (int index = 0; index < Tree().topLevelItemCount(); ++index)
        EXPECT_FALSE(Tree().topLevelItem(index)->isExpanded()) << Tree().topLevelItem(index)->text(0).toStdString();
    // The undo has folded the trees, so the folder that held the deleted one is opened before its
    // label is looked for.
    SelectTop(L"My Activities");
    Tree().currentItem()->setExpanded(true);
    EXPECT_THAT(topLabels(), Contains(L"Spring Races"));
    Run(commands::Redo);
    EXPECT_THAT(topLabels(), Not(Contains(L"Spring Races")));
}

// Follows the rule by which the tree is filled: an arrow says that there is something below, and
// the children are read when the item is opened. The test walks down level by level, then
// refreshes, and at last deletes behind the tree's back.
TEST_F(MainWindow, AnArrowMarksWhatHoldsSomethingWhichIsReadWhenItOpensAndFoldedByARefresh)
{
    Import(commands::ImportHistory, testing::WriteFitFile(support::MakeFolder() / "laps.fit",
                                                          testing::MakeFitRun(testing::SampleStart, 600, 200)));
    SelectTop(L"My Activities");
    MakeFolder("Empty");
    ASSERT_EQ(Selected(), L"Empty");
    EXPECT_FALSE(ShowsArrow(Tree().currentItem()));

    // Folded by a refresh, and opened a level at a time.
    SelectTop(L"Imported Activities");
    QTreeWidgetItem* imported = Tree().currentItem();
    imported->setExpanded(false);
    Tree().RefreshKeepingState();
    // The same item is still there after the refresh, so pointers to items that stay in the tree
    // keep their worth.
    ASSERT_EQ(Tree().currentItem(), imported);
    EXPECT_TRUE(ShowsArrow(imported));
    // Opens one item and expects exactly one child of the given type. It returns a value, so it
    // cannot use the ASSERT macros, which need a function returning nothing; it gives null
    // instead, and the callers assert on that.
    const auto open = [&](QTreeWidgetItem* item, fds::NodeType_t childType) -> QTreeWidgetItem* {
        EXPECT_TRUE(ShowsArrow(item)) << item->text(0).toStdString();
        item->setExpanded(true);
        EXPECT_EQ(item->childCount(), 1) << item->text(0).toStdString();
        if (item->childCount() != 1)
            return nullptr;
        EXPECT_EQ(AbstractTree_t::AsTreeItem(item->child(0))->GetTreeNode()->GetNode()->GetType(), childType);
        return item->child(0);
    };
    QTreeWidgetItem* file = open(imported, fds::NodeType_t::Folder);
    ASSERT_NE(file, nullptr);
    QTreeWidgetItem* week = open(file, fds::NodeType_t::Week);
    ASSERT_NE(week, nullptr);
    QTreeWidgetItem* activity = open(week, fds::NodeType_t::Activity);
    ASSERT_NE(activity, nullptr);
    EXPECT_TRUE(ShowsArrow(activity)) << "its laps";
    activity->setExpanded(true);
    // A run of 600 seconds in laps of 200 gives three laps.
    ASSERT_EQ(activity->childCount(), 3);
    EXPECT_FALSE(ShowsArrow(activity->child(0))) << "a lap";
    EXPECT_TRUE(ShowsArrow(activity));

    // A refresh keeps what is open and folds the rest, which is read again when next opened.
    const fds::NodePtr_t weekNode = AbstractTree_t::AsTreeItem(week)->GetTreeNode()->GetNode();
    const fds::NodePtr_t activityNode = AbstractTree_t::AsTreeItem(activity)->GetTreeNode()->GetNode();
    week->setExpanded(false);
    Tree().RefreshKeepingState();
    week = Tree().FindItem(*weekNode);
    ASSERT_NE(week, nullptr);
    EXPECT_TRUE(week->parent()->isExpanded());
    EXPECT_FALSE(week->isExpanded());
    EXPECT_TRUE(ShowsArrow(week));
    EXPECT_EQ(Tree().FindItem(*activityNode), nullptr) << "not read while folded";
    EXPECT_EQ(open(week, fds::NodeType_t::Activity), Tree().FindItem(*activityNode));

    // What went from the store while its item was folded leaves it without an arrow once opened.
    week->setExpanded(false);
    Tree().RefreshKeepingState();
    week = Tree().FindItem(*weekNode);
    ASSERT_NE(week, nullptr);
    // The deletion goes directly to the store, so the tree does not hear of it and keeps the arrow
    // from its last reading. Opening the week reads it again, finds nothing and takes the arrow
    // away.
    ASSERT_TRUE(fds::Database_t::Instance().DeleteNode(*activityNode));
    EXPECT_TRUE(ShowsArrow(week)) << "as read before";
    week->setExpanded(true);
    EXPECT_EQ(week->childCount(), 0);
    EXPECT_FALSE(ShowsArrow(week));
}

/// Three runs an hour apart, in one week.
std::wstring WriteThreeRuns()
{
    using namespace kwx::testing;
    std::string runs;
    for (const double hour : {0, 1, 2}) {
        // Starts at 0, 3600 and 7200 seconds after the common start give three separate activities
        // that lie close enough for one week.
        const glo::Time_t start = KwxStart + glo::TimeSpan_t{hour * glo::SecondsPerHour};
        runs += ActivityText(start, LapText(start, 10));
    }
    return win::FromFilesystemPath(support::WriteFile(support::MakeFolder() / "three runs.kwx",
                                                      DatabaseText("<Activities>" + runs + "</Activities>")));
}

// Deleting the middle run, then the last, then the one that remains walks through the three
// choices in order: the next item, the one before, the holder.
TEST_F(MainWindow, ADeleteSelectsTheItemAfterTheDeletedOneElseTheOneBeforeElseWhatHeldIt)
{
    Import(commands::ImportHistory, WriteThreeRuns());
    SelectTop(L"Imported Activities");
    SelectDown(fds::NodeType_t::Week);
    QTreeWidgetItem* week = Tree().currentItem();
    const std::wstring weekLabel = Selected();
    week->setExpanded(true);
    ASSERT_EQ(week->childCount(), 3);
    // The labels are copied before anything is deleted, since each deletion takes an item away and
    // shifts the places of those behind it.
    const std::vector<std::wstring> runs = ChildLabels(week);
    const auto remove = [&](const std::wstring& run) {
        // Checking the selection first makes each step depend on the one before: the wrong run
        // being selected ends the helper before the wrong run is deleted.
        ASSERT_EQ(Selected(), run);
        ModalScript_t confirm;
        confirm.Answer(QMessageBox::Yes);
        Run(commands::Delete);
    };

    Tree().setCurrentItem(week->child(1));
    remove(runs[1]);
    EXPECT_EQ(Selected(), runs[2]);
    remove(runs[2]);
    EXPECT_EQ(Selected(), runs[0]) << "the last one gives way to the one before it";
    remove(runs[0]);
    // The week went with its last run: what held it is selected.
    EXPECT_EQ(SelectedType(), fds::NodeType_t::Folder);
    EXPECT_NE(Selected(), L"My Activities");
    EXPECT_EQ(Front().GetSelectedNode()->GetNode()->GetName(), Selected()) << "the panes show it";
}

TEST_F(MainWindow, RestoringTheOpenAccountSelectsAgainWhatEachTreeHadSelected)
{
    // The folder for backups is set in the settings before either dialog opens. It is new, so the
    // restore later finds the one backup made here and no other.
    const auto backups = support::MakeFolder() / "Backups";
    win::RegValue_t<std::wstring>{win::ApplicationSettingsKey(), L"BackupFilePath"}.Set(
        win::FromFilesystemPath(backups));
    Import(commands::ImportHistory, WriteThreeRuns());
    SelectTop(L"Imported Activities");
    // The first activity of the week is taken, not the last, because a program that merely selects
    // the latest activity after a restore would otherwise pass.
    SelectDown(fds::NodeType_t::Activity);
    const std::wstring earliest = Selected();
    {
        ModalScript_t script;
        script.Then<BackupUserDialog_t>([](BackupUserDialog_t& dialog) { afx::testing::Click(dialog, "ok"); })
            .Then<BackupRestoreDialog_t>([](BackupRestoreDialog_t& dialog) {
                // The dialog has the same button for stopping and for closing. Clicking before it
                // has finished would break off the backup.
                afx::testing::WaitUntil([&] { return dialog.IsFinished(); });
                afx::testing::Click(dialog, "cancel");
            });
        Run(commands::Backup);
    }
    ASSERT_FALSE(Selected().empty());
    // The backup alone must not move the selection; otherwise the comparison after the restore
    // would start from the wrong item.
    ASSERT_EQ(Selected(), earliest);

    ModalScript_t script;
    // The steps run in the order in which the program opens its windows: choice of the backup,
    // question before replacing, progress. A window out of turn would not fit its step.
    script
        .Then<RestoreUserDialog_t>([](RestoreUserDialog_t& dialog) {
            // The only backup is chosen already, to replace the open account.
            EXPECT_EQ(afx::testing::Find<QTreeWidget>(dialog, "backups").selectedItems().size(), 1);
            afx::testing::Click(dialog, "ok");
        })
        .Answer(QMessageBox::Yes)
        .Then<BackupRestoreDialog_t>([](BackupRestoreDialog_t& dialog) {
            afx::testing::WaitUntil([&] { return dialog.IsFinished(); });
            afx::testing::Click(dialog, "cancel");
        });
    Run(commands::Restore);
    EXPECT_EQ(script.GetMessages().size(), 1u);
    EXPECT_EQ(Selected(), earliest) << "not the latest activity";
    EXPECT_EQ(Front().GetSelectedNode()->GetNode()->GetName(), earliest);
}

TEST_F(MainWindow, StoresNotesEditedTwiceInARow)
{
    Import(commands::ImportHistory,
           testing::WriteFitFile(support::MakeFolder() / "a.fit", testing::MakeFitRun(testing::SampleStart, 300, 100)));
    SelectDown(fds::NodeType_t::Week);
    SelectDown(fds::NodeType_t::Activity);
    const fds::NodePtr_t activity = Tree().GetSelectedNode()->GetNode();
    auto& sheet = afx::testing::Find<QTabWidget>(Frame(), "historySheet");
    auto& notes = afx::testing::Find<QPlainTextEdit>(sheet, "notes");
    // The notes can take the focus only while their page is in front, so the page is chosen first.
    sheet.setCurrentWidget(&afx::testing::Find(sheet, "notesPage"));
    for (const char* text : {"Windy", "Windy\nand wet"}) {
        // The text is stored when the focus leaves the field, which is why the focus goes back to
        // the tree at the end of each round. The second round finds out whether the first store
        // has cut the field off from its activity.
        afx::testing::Focus(sheet, "notes");
        ASSERT_TRUE(notes.hasFocus());
        notes.setPlainText(text);
        afx::testing::Focus(Frame(), "activitiesTree");
    }
    // The second text has replaced the first, and the line break typed as one character is kept as
    // a carriage return and a line feed.
    EXPECT_EQ(fds::Database_t::Instance().GetDataView(*activity).notes, L"Windy\r\nand wet");
    // The tree's selection survives the store.
    ASSERT_TRUE(Front().GetSelectedNode());
    EXPECT_EQ(Front().GetSelectedNode()->GetNode()->GetId(), activity->GetId());
}

TEST_F(MainWindow, ExportsToKwxAndGpxAndTheKwxImportsAgain)
{
    Import(commands::ImportHistory,
           testing::WriteFitFile(support::MakeFolder() / "a.fit", testing::MakeFitRun(testing::SampleStart, 300, 100)));
    SelectDown(fds::NodeType_t::Week);
    SelectDown(fds::NodeType_t::Activity);
    const auto folder = support::MakeFolder();

    {
        ModalScript_t script;
        // The name is given without an extension; the export adds that of the chosen type, here
        // .kwx.
        script.ChooseFile(win::FromFilesystemPath(folder / "run"));
        Run(commands::Export);
    }
    ASSERT_TRUE(std::filesystem::exists(folder / "run.kwx"));
    {
        ModalScript_t gpx;
        // The type of file has to be chosen in the dialog this time, so the step works on the
        // dialog itself instead of just giving it a name.
        gpx.Then<QFileDialog>([&](QFileDialog& dialog) {
            afx::testing::Choose(dialog, "fileTypeCombo", L"GPX Files (*.gpx)");
            afx::testing::Find<QLineEdit>(dialog, "fileNameEdit")
                .setText(QString::fromStdWString(win::FromFilesystemPath(folder / "run")));
            static_cast<QDialog&>(dialog).accept();
        });
        Run(commands::Export);
    }
    ASSERT_TRUE(std::filesystem::exists(folder / "run.gpx"));
    EXPECT_THAT(support::ReadFile(folder / "run.gpx"), HasSubstr("<trkpt"));
    // The second entry of the type list, GPX, is remembered for the next export. The step that
    // follows relies on it.
    EXPECT_EQ(Registry_t::Instance().historyExportFilter.Get(), 2);

    // The file that exists once its extension is added is confirmed before it is replaced.
    {
        ModalScript_t again;
        // The type is still GPX, so "run" stands for run.gpx, which exists. After the answer No
        // the file dialog is there again, and the empty choice leaves it without exporting.
        again.ChooseFile(win::FromFilesystemPath(folder / "run")).Answer(QMessageBox::No).ChooseFile(L"");
        Run(commands::Export);
        EXPECT_THAT(again.GetMessages().at(0), HasSubstr(std::wstring{L"run.gpx"}));
    }

    // Delete what was imported, and import the exported file instead.
    SelectTop(L"Imported Activities");
    {
        ModalScript_t confirm;
        confirm.Answer(QMessageBox::Yes);
        Run(commands::Delete);
    }
    // With the store empty, the one activity counted at the end can have come from the exported
    // file alone.
    EXPECT_TRUE(
        fds::Database_t::Instance().GetActivityNodesBetween(glo::Time_t{0}, glo::Time_t{2'000'000'000}).empty());
    Import(commands::ImportHistory, win::FromFilesystemPath(folder / "run.kwx"));
    EXPECT_EQ(fds::Database_t::Instance().GetActivityNodesBetween(glo::Time_t{0}, glo::Time_t{2'000'000'000}).size(),
              1u);
}

TEST_F(MainWindow, SaysThatAnExportFailedWhateverItsFailureSays)
{
    // A FIT workout may hold a step of more hours than a KWX step can, so writing it fails. Its failure once had
    // nothing to say, and the export was told as done.
    constexpr std::uint32_t TwentyHours = 20 * 3600;
    Import(commands::ImportWorkouts,
           testing::WriteFitFile(support::MakeFolder() / "long.fit", testing::MakeFitWorkout("Endless", TwentyHours)));
    SelectDown(fds::NodeType_t::Workout);
    ASSERT_EQ(Selected(), L"Endless");
    const auto path = support::MakeFolder() / "endless.kwx";
    ModalScript_t script;
    script.ChooseFile(win::FromFilesystemPath(path)).Answer(QMessageBox::Ok);
    Run(commands::Export);
    ASSERT_EQ(script.GetMessages().size(), 1u);
    // The message needs both parts: which file failed, and the value with the range that it broke.
    EXPECT_THAT(script.GetMessages()[0], HasSubstr(win::FromFilesystemPath(path) + L" could not be written."));
    EXPECT_THAT(script.GetMessages()[0], HasSubstr(L"Value 72000 is outside the range 0 to 65535"));
    // The failure comes while writing, so this also shows that no half-written file is left at the
    // chosen place.
    EXPECT_FALSE(std::filesystem::exists(path));
}

TEST_F(MainWindow, WritesTheTypeWhoseExtensionTheNameWasTypedWith)
{
    Import(commands::ImportHistory,
           testing::WriteFitFile(support::MakeFolder() / "a.fit", testing::MakeFitRun(testing::SampleStart, 300, 100)));
    SelectDown(fds::NodeType_t::Week);
    SelectDown(fds::NodeType_t::Activity);
    const auto folder = support::MakeFolder();
    // Entry 1 of the type list is KWX. The names below end in another type's extension, which has
    // to win over that entry, in small and in capital letters.
    Registry_t::Instance().historyExportFilter.Set(1);

    // "Files of type" stays on KWX.
    for (const char* name : {"ride.gpx", "loud.GPX"}) {
        ModalScript_t script;
        script.ChooseFile(win::FromFilesystemPath(folder / name));
        Run(commands::Export);
        // The content is checked, not just the name: a KWX text saved under a name ending in .gpx
        // would have no such element.
        EXPECT_THAT(support::ReadFile(folder / name), HasSubstr("<trkpt")) << name;
    }
    EXPECT_EQ(Registry_t::Instance().historyExportFilter.Get(), 2);
}

TEST_F(MainWindow, SaysSoInsteadOfWritingAnEmptyGpxFileForAnActivityWithoutPositions)
{
    // The last argument leaves the positions out, as on an indoor trainer, so there are no points
    // that a GPX track could be made of.
    Import(commands::ImportHistory, testing::WriteFitFile(support::MakeFolder() / "b.fit",
                                                          testing::MakeFitRun(testing::SampleStart, 300, 100,
                                                                              fit::testing::Sport_t::Cycling, false)));
    const auto folder = support::MakeFolder();
    // The first round selects the week and the second, starting from there, its activity. Both an
    // item that holds activities and a single one are thus exported.
    for (const fds::NodeType_t type : {fds::NodeType_t::Week, fds::NodeType_t::Activity}) {
        SelectDown(type);
        ModalScript_t script;
        script.ChooseFile(win::FromFilesystemPath(folder / "trainer.gpx")).Answer(QMessageBox::Ok);
        Run(commands::Export);
        ASSERT_EQ(script.GetMessages().size(), 1u);
        EXPECT_THAT(script.GetMessages().at(0), HasSubstr(std::wstring{L"has no GPS positions"}));
        EXPECT_FALSE(std::filesystem::exists(folder / "trainer.gpx"));
    }
}

// A transfer has two claims on the tree: the user's selection and open branches should stay, and
// the new activity should be in sight. The two activities lie in different weeks, so both claims
// can be checked at once.
TEST_F(MainWindow, ReceivingKeepsTheTreesPlaceAndBringsWhatCameIntoSight)
{
    Import(commands::ImportHistory,
           testing::WriteFitFile(support::MakeFolder() / "a.fit", testing::MakeFitRun(testing::SampleStart, 300, 100)));
    SelectDown(fds::NodeType_t::Week);
    SelectDown(fds::NodeType_t::Activity);
    const fds::NodePtr_t open = Tree().GetSelectedNode()->GetNode();

    // Thirty days later puts the received activity into another week than the imported one.
    const glo::Time_t later = testing::SampleStart + glo::TimeSpan_t{30 * 86'400};
    ReceiveActivityFromUnit(later);

    ASSERT_TRUE(Tree().GetSelectedNode());
    EXPECT_EQ(Tree().GetSelectedNode()->GetNode()->GetId(), open->GetId());
    ASSERT_NE(Tree().FindItem(*open), nullptr);
    EXPECT_TRUE(Tree().FindItem(*open)->parent()->isExpanded());
    // A range of 60 seconds from the start of the new run picks out that run, as the imported one
    // lies a month before it.
    const fds::NodeSet_t received =
        fds::Database_t::Instance().GetActivityNodesBetween(later, later + glo::TimeSpan_t{60});
    ASSERT_EQ(received.size(), 1u);
    // An item is found only if its branch has been read, so this shows that the folders down to
    // the new activity were opened.
    EXPECT_NE(Tree().FindItem(**received.begin()), nullptr);
}

TEST_F(MainWindow, AFolderSelectedDuringAReceiveShowsWhatCameIntoIt)
{
    // Asks the shared selection for the rows it hands to the list, not the tree. A tree that is up
    // to date beside a list that is not would be noticed.
    const auto hasWeek = [] {
        const NodeDataPtr_t selection = Front().GetSelectedNode();
        return selection && std::ranges::any_of(selection->GetView().totals, [](const fds::TotalsInfo_t& row) {
                   return row.nodeType == fds::NodeType_t::Week;
               });
    };
    // The check before the receive matters as much as the one after it: the folder selected at the
    // start must hold no week yet.
    ASSERT_EQ(SelectedType(), fds::NodeType_t::Folder);
    ASSERT_FALSE(hasWeek());

    ReceiveActivityFromUnit(testing::SampleStart);

    ASSERT_EQ(SelectedType(), fds::NodeType_t::Folder);
    ASSERT_TRUE(Front().GetSelectedNode());
    EXPECT_TRUE(hasWeek()) << "the list shows the week that came";
}

// The script has a single step, the dialog for adding a device. Cancelling it must end the command
// there.
TEST_F(MainWindow, AnAccountWithoutADeviceAddsOneBeforeATransferAndNoneStartsWithoutIt)
{
    ASSERT_TRUE(Front().GetCurrentUser().devices.empty());
    for (const afx::CommandId_t command : {commands::ReceiveFromDevice, commands::SendToDevice}) {
        QString title;
        ModalScript_t script;
        script.Then([&](QWidget& dialog) {
            title = dialog.windowTitle();
            afx::testing::Click(dialog, "cancel");
        });
        // Nothing else may come: no search for units, no transfer dialog and no message.
        Run(command);
        EXPECT_EQ(title, "Add User Device");
        // Without this check a cancelled dialog that still registered a device would let the
        // second command go past the question.
        EXPECT_TRUE(Front().GetCurrentUser().devices.empty());
    }
}

TEST_F(MainWindow, MakesACourseFromAnActivityAndShowsIt)
{
    Import(commands::ImportHistory,
           testing::WriteFitFile(support::MakeFolder() / "a.fit", testing::MakeFitRun(testing::SampleStart, 300, 100)));
    SelectDown(fds::NodeType_t::Week);
    SelectDown(fds::NodeType_t::Activity);
    // The command makes the course and also changes the layout, so the helpers that ask for the
    // current tree look at the courses from here on.
    Run(commands::CreateCourse);
    EXPECT_EQ(Frame().GetViewType(), MainFrame_t::ViewType_t::Courses);
    EXPECT_EQ(SelectedType(), fds::NodeType_t::Course);
    EXPECT_TRUE(fds::Database_t::Instance().HasCourses());
}

TEST_F(MainWindow, ANewActivityIsSelectedOpenInItsFolderAndTheOtherFoldersStayAsTheyWere)
{
    Import(commands::ImportHistory,
           testing::WriteFitFile(support::MakeFolder() / "a.fit", testing::MakeFitRun(testing::SampleStart, 300, 100)));
    SelectTop(L"Imported Activities");
    // These two items are held across the command. Their being open afterwards shows that their
    // branch was not built anew, since newly read items come folded.
    QTreeWidgetItem* imported = Tree().currentItem();
    ASSERT_TRUE(imported->isExpanded());
    QTreeWidgetItem* file = imported->child(0);
    file->setExpanded(true);
    SelectTop(L"My Activities");

    {
        ModalScript_t script;
        script.Then([](QWidget& dialog) {
            afx::testing::Type(dialog, "distance", L"5");
            afx::testing::Click(dialog, "ok");
        });
        Run(commands::NewActivity);
    }
    // Only the folder that took it was read again.
    EXPECT_TRUE(imported->isExpanded());
    EXPECT_TRUE(file->isExpanded());
    ASSERT_EQ(SelectedType(), fds::NodeType_t::Activity);
    QTreeWidgetItem* added = Tree().currentItem();
    EXPECT_TRUE(added->isExpanded());
    ASSERT_TRUE(added->parent() && added->parent()->parent());
    // The folder selected before the command gets the activity, two levels up because a week lies
    // between them.
    EXPECT_EQ(added->parent()->parent()->text(0), "My Activities");
    EXPECT_EQ(Front().GetSelectedNode()->GetNode()->GetId(),
              AbstractTree_t::AsTreeItem(added)->GetTreeNode()->GetNode()->GetId());
}

/// A course's track of `points` points 100 seconds apart, heading east from the sample start.
fdb::FitnessTrack_t CourseTrack(int points)
{
    // The times are 0, 100, 200 seconds and so on, so a track of five points covers 400 seconds.
    // Tests find a point again by such a time, which must therefore match a multiple of 100.
    fdb::TimedPoints_t timed;
    for (int step = 0; step < points; ++step) {
        fdb::TrackPoint_t point;
        point.position = geo::Position_t{500'000'000 + step * 100'000, 100'000'000};
        timed.push_back({testing::SampleStart + glo::TimeSpan_t{100.0 * step}, point});
    }
    fdb::FitnessTrack_t track;
    track.AppendSegment(fdb::TrackSegment_t{std::move(timed)});
    return track;
}

TEST_F(MainWindow, EditingACoursePointLeavesTheOtherCoursesOpenAsTheyWere)
{
    const fdb::FitnessTrack_t track = CourseTrack(5);
    // Both courses get the same track and a point of the same name and time. The edit has to go by
    // the node, because nothing else tells the two points apart.
    const auto addCourse = [&](const std::wstring& name) {
        TreeNodePtr_t course = AddCourse(name, track);
        Front().AddCoursePoint(course, fdb::CoursePoint_t{testing::SampleStart + glo::TimeSpan_t{200},
                                                          *track.begin()->point.position,
                                                          {},
                                                          L"Bend",
                                                          fdb::CoursePoint_t::PointType_t::Left});
        return course;
    };
    const TreeNodePtr_t loop = addCourse(L"Loop");
    const TreeNodePtr_t hills = addCourse(L"Hills");
    CoursesTree_t& courses = ShowCoursesOpen();
    // The open course that must not be disturbed. The pointer is used to the end of the test,
    // which works as long as only the other course is read again.
    QTreeWidgetItem* loopItem = courses.FindItem(*loop->GetNode());
    ASSERT_NE(loopItem, nullptr);
    loopItem->setExpanded(true);
    ASSERT_EQ(loopItem->childCount(), 1);

    // The course has one point, so the loop ends with that one in hand.
    fds::NodePtr_t point;
    for (const fds::NodePtr_t& child : Front().GetTreeChildNodes(*hills->GetNode()))
        point = child;
    ASSERT_TRUE(point);
    bool shownWhileOpen = false;
    {
        ModalScript_t script;
        script.Then([&](QWidget& dialog) {
            // Read while the dialog is open: the tree has to select the point before the user
            // edits it, not just afterwards.
            shownWhileOpen =
                courses.GetSelectedCoursePointTime() == glo::Optional_t{testing::SampleStart + glo::TimeSpan_t{200}};
            EXPECT_TRUE(loopItem->isExpanded());
            afx::testing::Type(dialog, "name", L"Sharp bend");
            afx::testing::Click(dialog, "ok");
        });
        EditCourseItem(point, &Frame());
    }
    EXPECT_TRUE(shownWhileOpen);
    EXPECT_TRUE(loopItem->isExpanded());
    EXPECT_EQ(loopItem->childCount(), 1);
    ASSERT_EQ(courses.GetSelectedNode()->GetNode()->GetType(), fds::NodeType_t::CoursePoint);
    EXPECT_EQ(courses.currentItem()->text(0), "Sharp bend");
    // The list above the tree tells of the point by its new name too.
    ASSERT_EQ(TotalsList().topLevelItemCount(), 1);
    // The list is filled from the selection, not from the tree's label, so it can still show the
    // old name when the tree is right.
    EXPECT_EQ(TotalsList().topLevelItem(0)->text(0).toStdWString(), L"Sharp bend");

    // A new point is read into its course and selected there; the other course stays open too.
    {
        ModalScript_t script;
        script.ThenClick("ok");
        // Four steps from the first point is the fifth and last one, at 4 * 100 = 400 seconds, the
        // time that is looked for below.
        EditCoursePoint(hills, std::next(track.begin(), 4), &Frame());
    }
    EXPECT_TRUE(loopItem->isExpanded());
    EXPECT_EQ(loopItem->childCount(), 1);
    EXPECT_EQ(courses.GetSelectedCoursePointTime(), glo::Optional_t{testing::SampleStart + glo::TimeSpan_t{400}});
    EXPECT_EQ(courses.currentItem()->parent(), courses.FindItem(*hills->GetNode()));
}

TEST_F(MainWindow, ARenamedCourseStaysSelectedUnderItsFolderWithItsNewName)
{
    const TreeNodePtr_t loop = AddCourse(L"Loop", CourseTrack(3));
    CoursesTree_t& courses = ShowCoursesOpen();
    QTreeWidgetItem* loopItem = courses.FindItem(*loop->GetNode());
    ASSERT_TRUE(loopItem && loopItem->parent());
    QTreeWidgetItem* folder = loopItem->parent();
    courses.setCurrentItem(loopItem);

    {
        ModalScript_t script;
        script.Then([](QWidget& dialog) {
            afx::testing::Type(dialog, "name", L"Schleife \u0130");
            afx::testing::Click(dialog, "ok");
        });
        EditCourseItem(Front().GetSelectedNode()->GetNode(), &Frame());
    }
    // Only the folder that holds the course was read again.
    EXPECT_TRUE(folder->isExpanded());
    ASSERT_NE(courses.currentItem(), nullptr);
    EXPECT_EQ(courses.currentItem()->parent(), folder);
    EXPECT_EQ(courses.currentItem()->text(0).toStdWString(), L"Schleife \u0130");
    // The same id shows that the course was renamed in place and not stored as a new one.
    EXPECT_EQ(Front().GetSelectedNode()->GetNode()->GetId(), loop->GetNode()->GetId());
}

TEST_F(MainWindow, PlacesEachDeclaredCommandWhereItsTableSays)
{
    const std::map<Bar_t, const char*> names{
        {Bar_t::FileMenu, "fileMenu"},  {Bar_t::ImportMenu, "importMenu"},
        {Bar_t::EditMenu, "editMenu"},  {Bar_t::ChangeSportMenu, "changeSportMenu"},
        {Bar_t::ViewMenu, "viewMenu"},  {Bar_t::WeekStartMenu, "weekStartMenu"},
        {Bar_t::UserMenu, "userMenu"},  {Bar_t::HelpMenu, "helpMenu"},
        {Bar_t::TreeMenu, "treeMenu"},  {Bar_t::TreeChangeSportMenu, "treeChangeSportMenu"},
        {Bar_t::ToolBar, "mainToolBar"}};
    // Bars are found by their object name among all widgets of the program. Since a reference is
    // returned there is no way to say "none", so a missing bar throws and fails the test with its
    // name.
    const auto find = [&](Bar_t bar) -> QWidget& {
        for (QWidget* widget : QApplication::allWidgets())
            if (widget->objectName() == names.at(bar))
                return *widget;
        throw std::out_of_range{names.at(bar)};
    };
    // The menu gets some of its commands when it is about to open. Sending the signal fills it
    // without putting a menu on the screen.
    emit static_cast<QMenu&>(find(Bar_t::UserMenu)).aboutToShow();
    int placed = 0;
    for (const MainCommand_t& declared : GetMainCommands()) {
        const QAction& command = Frame().GetCommands().Get(declared.command.id);
        for (const Place_t& place : declared.places) {
            EXPECT_TRUE(find(place.bar).actions().contains(&command)) << declared.command.id.GetName();
            ++placed;
        }
    }
    // Guards the loop above, which would pass without a single check if the table or its places
    // were empty.
    EXPECT_GT(placed, 60);

    // Sections are parted: the layouts and the imports of the tool bar.
    const QList<QAction*> tools = find(Bar_t::ToolBar).actions();
    const auto at = [&](afx::CommandId_t id) { return tools.indexOf(&Frame().GetCommands().Get(id)); };
    // If the courses command stands at place 5, the separator has to be at 6 and the import at 7.
    EXPECT_EQ(at(commands::ViewCourses) + 2, at(commands::ImportHistory));
    EXPECT_TRUE(tools.at(at(commands::ViewCourses) + 1)->isSeparator());
}

TEST_F(MainWindow, StartsAgainWithTheSameViewDataAndPlacement)
{
    Import(commands::ImportHistory,
           testing::WriteFitFile(support::MakeFolder() / "a.fit", testing::MakeFitRun(testing::SampleStart, 300, 100)));
    Run(commands::ViewCourses);
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    // Three quarters of the screen is less than the size at which the window first opens, at least
    // four fifths, so a restart that lost the kept size cannot pass by chance.
    Frame().resize(screen.size() * 3 / 4);
    const QSize size = Frame().size();
    Stop();

    Start();
    EXPECT_EQ(Frame().GetViewType(), MainFrame_t::ViewType_t::Courses);
    EXPECT_EQ(Frame().size(), size);
    EXPECT_EQ(Frame().windowTitle(), "Ann - Korrimo");
    Run(commands::ViewHistory);
    EXPECT_FALSE(
        fds::Database_t::Instance().GetActivityNodesBetween(glo::Time_t{0}, glo::Time_t{2'000'000'000}).empty());

    // A place kept from a larger screen is fitted to this one.
    Frame().setGeometry(screen.adjusted(screen.width() / 2, screen.height() / 2, screen.width(), screen.height()));
    Stop();
    Start();
    EXPECT_TRUE(screen.contains(Frame().geometry())) << "status bar and all";
}

TEST_F(MainWindow, OpensAtFirstOnMostOfTheScreen)
{
    Stop();
    // Cleared between Stop and Start: the window that closes may store its place, and the one that
    // opens reads it.
    Registry_t::Instance().SetWindowState(L"Placement", {});
    Start();
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_TRUE(screen.contains(Frame().geometry()));
    EXPECT_GE(Frame().width(), screen.width() * 4 / 5);
    EXPECT_GE(Frame().height(), screen.height() * 4 / 5);
}

TEST_F(MainWindow, HandsTheSelectedWorkoutToTheWorkoutDialogs)
{
    std::vector<std::wstring> edited;
    std::vector<std::wstring> scheduled;
    // Both hooks record the name and return at once, so the commands can be tested without opening
    // the dialogs. What they returned before is kept for the end of the test, as they belong to
    // the class and not to this window.
    const auto editor = WorkoutsTree_t::WorkoutEditor().Set([&](const TreeNodePtr_t& node) {
        edited.push_back(node->GetNode()->GetName());
        return true;
    });
    const auto scheduler = WorkoutsTree_t::WorkoutScheduler().Set([&](const TreeNodePtr_t& node) {
        scheduled.push_back(node->GetNode()->GetName());
        return false;
    });
    Run(commands::ViewWorkouts);
    SelectTop(L"Example Workouts");
    SelectDown(fds::NodeType_t::Workout);
    const std::wstring workout = Selected();
    Run(commands::EditWorkout);
    Run(commands::ScheduleWorkout);
    // A folder is no workout.
    Tree().setCurrentItem(Tree().topLevelItem(0));
    Run(commands::EditWorkout);
    WorkoutsTree_t::WorkoutEditor().Set(editor);
    WorkoutsTree_t::WorkoutScheduler().Set(scheduler);

    // One entry in each list says two things: the workout was handed over, and the command run on
    // a folder called nothing.
    EXPECT_THAT(edited, ::testing::ElementsAre(workout));
    EXPECT_THAT(scheduled, ::testing::ElementsAre(workout));
}

TEST_F(MainWindow, ShowsTheFoldersThatAMergeMade)
{
    // A merge makes its folders below "Imported Activities", from its worker.
    const TreeNodePtr_t merged = Front().AddFolderBelowSystemFolder(fdi::folder_id::ImportedActivities, L"Old data");
    ASSERT_TRUE(merged);
    // The folder is in the store while the tree knows nothing of it, which is the state a merge on
    // a worker leaves.
    EXPECT_EQ(Tree().FindItem(*merged->GetNode()), nullptr);
    // The refresh is told the kind of tree and the id of the new node, and has to find the place
    // for it by itself.
    RefreshTreeNodes({{static_cast<int>(TreeKind_t::History), merged->GetNode()->GetId()}});
    ASSERT_NE(Tree().FindItem(*merged->GetNode()), nullptr);
    EXPECT_EQ(Tree().FindItem(*merged->GetNode())->text(0), "Old data");
}

TEST_F(MainWindow, ShowingAnImportedActivitySelectsItInTheFolderOfItsFile)
{
    // Each file in a folder of its own beside the others, as many imports leave them.
    const auto folder = support::MakeFolder();
    const std::vector<std::string> files{"a", "b", "c", "d", "e"};
    for (std::size_t index = 0; index < files.size(); ++index) {
        // The starts are an hour apart, so the five runs are distinct activities that fall close
        // together in time while their folders differ.
        const glo::Time_t start = testing::SampleStart + glo::TimeSpan_t{3600.0 * static_cast<double>(index)};
        TreeNodePtr_t node;
        ASSERT_EQ(
            Database_t::ImportFitActivities(
                testing::WriteFitFile(folder / (files[index] + ".fit"), testing::MakeFitRun(start, 600, 300)), node),
            ImportResult_t::Stored);
    }
    const fds::NodeSet_t activities =
        fds::Database_t::Instance().GetActivityNodesBetween(glo::Time_t{0}, glo::Time_t{2'000'000'000});
    ASSERT_EQ(activities.size(), files.size());
    std::set<std::wstring> folders;
    for (const fds::NodePtr_t& activity : activities) {
        // The activity is handed over as a bare node without any item, because its folder has not
        // been read into the tree yet. The tree has to find the way down from the store.
        Tree().ShowImportedNode(glo::MakeSmart<TreeNode_t>(activity));
        QTreeWidgetItem* item = Tree().currentItem();
        // Three parents are needed for the checks below: the week, the folder of the file and the
        // folder of all imports.
        ASSERT_TRUE(item && item->parent() && item->parent()->parent() && item->parent()->parent()->parent());
        EXPECT_EQ(Selected(), activity->GetName());
        EXPECT_EQ(item, Tree().FindItem(*activity));
        EXPECT_EQ(item->parent()->parent()->parent()->text(0), "Imported Activities");
        folders.insert(item->parent()->parent()->text(0).toStdWString());
        // Its way down is open, and nothing else.
        const fds::NodeSet_t ancestors = Front().GetAncestorNodes(*activity);
        // Equal numbers and each ancestor being open together mean that the two sets are the same.
        // A branch left open by the activity before would make the first number too large.
        const fds::NodeSet_t expanded = Tree().GetExpandedNodes();
        EXPECT_EQ(expanded.size(), ancestors.size());
        EXPECT_TRUE(
            std::ranges::all_of(ancestors, [&](const fds::NodePtr_t& node) { return expanded.contains(node); }));
    }
    // As many different folders as files: no activity was shown in the folder of another.
    EXPECT_EQ(folders.size(), files.size());
}

} // namespace
} // namespace ko
