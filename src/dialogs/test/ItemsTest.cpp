/*
 * Drives the dialogs for activities, courses, course points and added devices through a script of
 * modal windows, then checks what reached the database and which views were told. The fixture
 * opens an account on a test database, and the tests work on it through `Front()`. A script is set
 * up before the call that opens its dialog, since that call returns when the dialog is closed. Two
 * further tests check the course point types and the track geometry without a dialog or database.
 */
#include "dialogs/accounts/AddUserDeviceDialog.h"
#include "dialogs/items/CourseDialog.h"
#include "dialogs/items/CoursePointDialog.h"
#include "dialogs/items/HistoryDialog.h"

#include "accounts/Database.h"
#include "afx/testing/ModalScript.h"
#include "afx/testing/User.h"
#include "fdb/course/CourseData.h"
#include "fdb/creator/Creator.h"
#include "fdb/history/History.h"
#include "fdb/profile/Defaults.h"
#include "fdb_records/RunWorkout.h"
#include "fdi/folders/SystemFolders.h"
#include "fdi/testing/DatabaseTest.h"
#include "fds/Database.h"
#include "fds/nodes/Nodes.h"
#include "fds/users/NewUser.h"
#include "glo/win/Registry.h"
#include "mat/Units.h"
#include "support/Environment.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QTimeEdit>
#include <QToolTip>

#include <gmock/gmock.h>

namespace ko {
namespace {

using afx::testing::Choose;
using afx::testing::Click;
using afx::testing::Find;
using afx::testing::ModalScript_t;
using afx::testing::TextOf;
using afx::testing::Type;
using testing::ElementsAre;
using testing::IsEmpty;

const glo::Time_t Start{2021, 6, 1, 10, 0, 0};

glo::Time_t At(int seconds)
{
    return Start + glo::TimeSpan_t{static_cast<double>(seconds)};
}

geo::Position_t PositionAt(int step)
{
    return geo::Position_t{500'000'000 + step * 100'000, 100'000'000};
}

/// Ten points a hundred seconds apart, heading north; the third lacks a position.
fdb::FitnessTrack_t MakeTrack()
{
    fdb::TimedPoints_t points;
    for (int step = 0; step < 10; ++step) {
        fdb::TrackPoint_t point;
        // The gap stays in the track as a point with a time and an altitude, so step 3 is still
        // the fourth point.
        if (step != 2)
            point.position = PositionAt(step);
        point.altitude = 100.0 + step;
        points.push_back({At(step * 100), point});
    }
    fdb::FitnessTrack_t track;
    track.AppendSegment(fdb::TrackSegment_t{std::move(points)});
    return track;
}

/// The trees, as far as the dialogs tell them what to show.
class RecordedViews_t final : public ViewsIntf_t {
public:
    void CloseTree(TreeKind_t) override {}
    void OpenTree(TreeKind_t) override {}
    void RefreshTree(TreeKind_t tree, const fds::NodeSet_t&) override { refreshed.push_back(tree); }
    void RefreshNode(TreeKind_t tree, const fds::Node_t& node, const fds::NodeSet_t&) override
    {
        refreshedNodes.emplace_back(tree, node.GetType());
    }
    void SelectNode(TreeKind_t tree, const TreeNodePtr_t& node, const TreeNodePtr_t&, bool) override
    {
        shownTree = tree;
        shown = node;
    }
    void SelectCoursePoint(const fds::Node_t&, glo::Time_t pointTime) override
    {
        shownTree = TreeKind_t::Courses;
        shownPoint = pointTime;
    }
    void ShowImportedNode(TreeKind_t tree, const TreeNodePtr_t& node) override
    {
        shownTree = tree;
        shown = node;
    }
    void UpdateNodeSelect() override {}
    void SelectUser(const std::string&) override {}

    std::vector<TreeKind_t> refreshed;
    std::vector<std::pair<TreeKind_t, fds::NodeType_t>> refreshedNodes;
    glo::Optional_t<TreeKind_t> shownTree;
    TreeNodePtr_t shown;
    glo::Optional_t<glo::Time_t> shownPoint;
};

// Each test starts with an open account named Ann that has a default profile. Accounts are made in
// `fds::Database_t` and opened by guid through the front, which the dialogs then work on.
class ItemsTest : public fdi::DatabaseTest_t {
protected:
    ItemsTest()
    {
        // Typed distances are read in the units set here: metric makes a typed 5 come out as 5000
        // metres.
        mat::Units_t::Get().SetDistanceUnits(mat::DistUnitsTypes_t::Metric);
        const std::string guid =
            fds::Database_t::Instance().CreateUser({.name = L"Ann", .profile = fdb::MakeDefaultUserProfile()});
        Front().OpenUser(guid);
    }

    static Database_t& Front() { return Database_t::Instance(); }

    static TreeNodePtr_t AddCourse(const std::wstring& name)
    {
        fdb::CourseData_t courses;
        courses.Add(fdb::Course_t{name, {}, MakeTrack(), L"", fdb::Creator_t::ThisApplication()});
        return Front().MakeTreeNode(Front().AddCourses(courses), fds::NodeType_t::Course);
    }
};

TEST_F(ItemsTest, ANewActivityNeedsATimeOrADistance)
{
    HistoryDialog_t dialog{glo::Time_t{}, L"Activity Properties", nullptr};
    ModalScript_t script;
    // Confirming with neither value raises the message, which the scripted answer closes. The
    // dialog is still open then, so the next click can cancel it.
    script
        .Then([](QWidget& window) {
            afx::testing::SavePicture(window, "new-activity");
            // The start comes first, and the dialog opens on it.
            ASSERT_TRUE(window.focusWidget());
            EXPECT_EQ(window.focusWidget()->objectName(), "date");
            EXPECT_EQ(TextOf(window, "distance"), L"0.00");
            EXPECT_EQ(Find<QTimeEdit>(window, "totalTime").text(), "00:00:00");
            EXPECT_EQ(Find<QComboBox>(window, "sport").currentText(), "Running");
            Click(window, "ok");
            Click(window, "cancel");
        })
        .Answer(QMessageBox::Ok);
    EXPECT_EQ(dialog.DoModal(), afx::DialogResult_t::Cancel);
    EXPECT_THAT(script.GetMessages(),
                ElementsAre(L"You must enter either a valid time or distance to create a new activity."));
    EXPECT_EQ(CountRows("Activities"), 0);
}

TEST_F(ItemsTest, TheStartIsShownInTheChosenOffsetAndKeptWithinItsRange)
{
    auto& settings = win::Registry_t::Get();
    // With local time off, the offset of 3600 seconds applies: noon UTC is shown as 13:00.
    settings.useLocalTime.Set(false);
    settings.userUtcOffset.Set(glo::TimeSpan_t{3600});
    HistoryDialog_t dialog{glo::Time_t{2021, 6, 1, 12, 0, 0}, L"Activity Properties", nullptr};
    ModalScript_t script;
    script
        .Then([](QWidget& window) {
            EXPECT_EQ(Find<QTimeEdit>(window, "time").time(), QTime(13, 0));
            // Late on the last day of the range is later than its end, which is midnight UTC.
            Find<QDateEdit>(window, "date").setDate(QDate{2036, 12, 31});
            // 13:00 on that day is 12:00 UTC, past the limit, so the start falls back to midnight
            // UTC, which is 01:00 at this offset.
            EXPECT_EQ(Find<QTimeEdit>(window, "time").time(), QTime(1, 0));
            Click(window, "cancel");
        })
        .Answer(QMessageBox::Ok);
    EXPECT_EQ(dialog.DoModal(), afx::DialogResult_t::Cancel);
    // The settings outlive the dialog and would go on shifting the times that later tests see.
    settings.useLocalTime.Set(true);
    settings.userUtcOffset.Set(glo::TimeSpan_t{});
    EXPECT_THAT(script.GetMessages(), ElementsAre(testing::StartsWith(L"The start time is out of the valid range.")));
}

TEST_F(ItemsTest, AStartInTheHourThatDaylightSavingSkipsIsTakenWithoutAWord)
{
    // Berlin goes from 02:00 to 03:00 on 28 March 2021. The start of 00:30 UTC is 01:30 there,
    // half an hour before the gap.
    const support::ScopedTimeZone_t zone{"Europe/Berlin"};
    win::Registry_t::Get().useLocalTime.Set(true);
    HistoryDialog_t dialog{glo::Time_t{2021, 3, 28, 0, 30, 0}, L"Activity Properties", nullptr};
    ModalScript_t script;
    script.Then([](QWidget& window) {
        auto& time = Find<QTimeEdit>(window, "time");
        EXPECT_EQ(time.time(), QTime(1, 30));
        // 2:30 is not a time of that night; the clock takes it as another, and the start is well within its range.
        time.setTime(QTime{2, 30});
        EXPECT_NE(time.time(), QTime(2, 30));
        Click(window, "cancel");
    });
    EXPECT_EQ(dialog.DoModal(), afx::DialogResult_t::Cancel);
    EXPECT_THAT(script.GetMessages(), IsEmpty());
}

TEST_F(ItemsTest, ANewActivityLandsInTheFolderOfTheSelectedWeekWithOneLap)
{
    // A folder with an activity, whose week the user selects.
    const TreeNodePtr_t folder = Front().AddFolder(
        Front().MakeTreeNode(Front().GetSystemFolderId(fdi::folder_id::MyActivities), fds::NodeType_t::Folder),
        L"Spring");
    // This run gives the folder its week node, and it makes the counts further down two rather
    // than one.
    fdb::History_t earlier;
    earlier.AddRun(ftx::Sport_t::Running, fdb::Run_t{Start, {}, fdb::RunWorkout_t{}, fdb::Creator_t::Unknown()});
    Front().AddActivities(earlier, true, folder->GetNode());
    fds::NodePtr_t week;
    for (const fds::NodePtr_t& child : Front().GetTreeChildNodes(*folder->GetNode()))
        if (child->GetType() == fds::NodeType_t::Week)
            week = child;
    ASSERT_TRUE(week);
    // The dialog is given no folder; it finds Spring through the selected week.
    Front().SetSelectedNode(week);

    RecordedViews_t views;
    // One hour after the stored run, so the new activity falls in the same week.
    HistoryDialog_t dialog{Start + glo::TimeSpan_t{3600}, L"Activity Properties", &views};
    ModalScript_t script;
    script.Then([](QWidget& window) {
        Type(window, "distance", L"5");
        Find<QTimeEdit>(window, "totalTime").setTime(QTime{0, 25, 0});
        // Texts that reach the fields without the corrections of typing, such as a paste, and Enter at once.
        Find<QLineEdit>(window, "calories").setText("-5");
        Find<QLineEdit>(window, "maximumHeartRate").setText(".5");
        Type(window, "averageHeartRate", L"0");
        afx::testing::PressKey(window, Qt::Key_Return);
    });
    EXPECT_EQ(dialog.DoModal(), afx::DialogResult_t::Ok);

    EXPECT_EQ(CountRows("Activities"), 2);
    // The condition goes in with the table's name. Both activities are in Spring, though the
    // selected node was the week below it.
    EXPECT_EQ(CountRows("FolderActivities where FolderId = " + std::to_string(folder->GetNode()->GetId())), 2);
    ASSERT_TRUE(views.shown);
    EXPECT_EQ(views.shownTree, glo::Optional_t{TreeKind_t::History});
    const fdb::History_t stored = Front().GetFitnessData(views.shown);
    ASSERT_EQ(stored.LapsByRun().size(), 1U);
    const auto& laps = stored.LapsByRun().begin()->second;
    ASSERT_EQ(laps.size(), 1U);
    const fdb::Lap_t& lap = *laps.begin();
    EXPECT_FLOAT_EQ(lap.GetDistance(), 5000);
    EXPECT_EQ(lap.GetTotalTime().GetSeconds(), 1500);
    // A typed heart rate of 0 stands for none.
    EXPECT_FALSE(lap.GetAverageHeartRate());
    EXPECT_FALSE(lap.GetMaximumSpeed());
    // The negative calories come out as 0, and the .5 given as maximum heart rate comes out as 1.
    EXPECT_EQ(lap.GetCalories(), 0);
    EXPECT_EQ(lap.GetMaximumHeartRate(), glo::Optional_t<std::uint8_t>{1});
}

TEST_F(ItemsTest, ACourseIsRenamedOnlyToANameThatNoOtherCourseHas)
{
    const TreeNodePtr_t loop = AddCourse(L"Loop");
    AddCourse(L"Hills");
    RecordedViews_t views;
    ModalScript_t script;
    script
        .Then([](QWidget& window) {
            EXPECT_EQ(TextOf(window, "name"), L"Loop");
            // An empty name and one in use each bring a message, and the dialog stays open for the
            // next try.
            Type(window, "name", L"");
            Click(window, "ok");
            Type(window, "name", L"Hills");
            Click(window, "ok");
            Type(window, "name", L"Twenty characters ok");
            // Fifteen characters stay, spaces included: six for the first word, one for the space
            // and eight of the second word.
            EXPECT_EQ(TextOf(window, "name"), L"Twenty characte");
            EXPECT_EQ(QToolTip::text(), "At most 15 characters are kept.");
            Type(window, "name", L"loop");
            Click(window, "ok");
        })
        .Answer(QMessageBox::Ok)
        .Answer(QMessageBox::Ok);
    EditCourseItem(loop->GetNode(), &views);
    EXPECT_THAT(script.GetMessages(),
                ElementsAre(testing::StartsWith(L"The course name does not contain any characters."),
                            testing::StartsWith(L"The course name you entered already exists")));
    // Names are compared with their case: the rename has freed Loop and taken loop.
    EXPECT_TRUE(Front().IsCourseNameFree(L"Loop"));
    EXPECT_FALSE(Front().IsCourseNameFree(L"loop"));
    EXPECT_THAT(views.refreshed, IsEmpty());
    // The rename refreshes the folder's node in the courses tree, not the tree as a whole.
    EXPECT_THAT(views.refreshedNodes, ElementsAre(std::pair{TreeKind_t::Courses, fds::NodeType_t::Folder}));
}

TEST_F(ItemsTest, ANewCoursePointIsNamedAfterItsSymbolUntilTheUserTypesAName)
{
    const TreeNodePtr_t course = AddCourse(L"Loop");
    const fdb::FitnessTrack_t track = MakeTrack();
    // Index 3 is the fourth point of the track: 300 seconds from the start, at altitude 103.
    auto third = std::next(track.begin(), 3);
    RecordedViews_t views;
    ModalScript_t script;
    script
        .Then([](QWidget& window) {
            afx::testing::SavePicture(window, "course-point");
            EXPECT_EQ(TextOf(window, "name"), L"Generic");
            Choose(window, "symbol", L"Hors Category");
            // Course point names are cut to ten characters, here also one that comes from the
            // symbol.
            EXPECT_EQ(TextOf(window, "name"), L"Hors Categ");
            Choose(window, "symbol", L"Summit");
            EXPECT_EQ(TextOf(window, "name"), L"Summit");
            Type(window, "name", L"");
            // An emptied name cannot be confirmed, so the button is off until something is typed.
            EXPECT_FALSE(Find(window, "ok").isEnabled());
            Type(window, "name", L"Top");
            Choose(window, "symbol", L"Water");
            EXPECT_EQ(TextOf(window, "name"), L"Top");
            Click(window, "ok");
        })
        .Then([](QWidget& window) {
            EXPECT_EQ(TextOf(window, "name"), L"Top");
            Choose(window, "symbol", L"Food");
            Click(window, "ok");
        });
    // The same track point is edited twice. The first call stores a course point there and the
    // second changes it, so one point remains, with the type chosen last.
    EditCoursePoint(course, third, &views);
    EditCoursePoint(course, third, &views);

    const std::vector<fdb::CoursePoint_t> points = Front().GetCoursePoints(course);
    ASSERT_EQ(points.size(), 1U);
    EXPECT_EQ(points[0].GetName(), L"Top");
    EXPECT_EQ(points[0].GetPointType(), fdb::CoursePoint_t::PointType_t::Food);
    EXPECT_EQ(points[0].GetTime(), At(300));
    EXPECT_EQ(points[0].GetAltitude(), glo::Optional_t<double>{103});
    // The stored point is what the courses tree selects.
    EXPECT_THAT(views.refreshed, IsEmpty());
    EXPECT_EQ(views.shownTree, glo::Optional_t{TreeKind_t::Courses});
    EXPECT_EQ(views.shownPoint, glo::Optional_t{At(300)});

    // The last argument is a distance in metres that a match has to stay under, so 0 finds nothing
    // even on the spot. Step 5 is two steps, about 1,860 metres, from the stored point and so
    // beyond 1,000.
    EXPECT_TRUE(FindCoursePointNear(course, PositionAt(3), 1));
    EXPECT_FALSE(FindCoursePointNear(course, PositionAt(3), 0));
    EXPECT_FALSE(FindCoursePointNear(course, PositionAt(5), 1000));
}

TEST_F(ItemsTest, ACancelledCoursePointIsNotStored)
{
    const TreeNodePtr_t course = AddCourse(L"Loop");
    const fdb::FitnessTrack_t track = MakeTrack();
    ModalScript_t script;
    script.ThenClick("cancel");
    EditCoursePoint(course, track.begin(), nullptr);
    EXPECT_THAT(Front().GetCoursePoints(course), IsEmpty());
}

TEST(CoursePointTypes, EachTypeHasItsTextAndTheImageTwoPlacesAfterThePreviousOne)
{
    const std::vector<CoursePointType_t>& types = GetCoursePointTypes();
    ASSERT_EQ(types.size(), 16U);
    // The images run from 20 for the first type to 50 for the last: 20 + 2 * 15.
    for (std::size_t type = 0; type < types.size(); ++type)
        EXPECT_EQ(types[type].image, 20 + 2 * static_cast<int>(type)) << type;
    EXPECT_EQ(types[0].text, L"Generic");
    EXPECT_EQ(types[9].text, L"First Aid");
    EXPECT_EQ(types[14].text, L"Hors Category");
    EXPECT_EQ(types[15].text, L"Sprint");
    EXPECT_EQ(&types, &GetCoursePointTypes());
}

TEST(CourseGeometry, TrackPointsAreFoundAndPositionsSnappedBetweenNeighboursWithPositions)
{
    const fdb::FitnessTrack_t track = MakeTrack();
    // About 932 m between neighbouring points: 100,000 semicircles of latitude.
    EXPECT_EQ(FindTrackPointNear(track, 0.5, PositionAt(4))->time, At(400));
    // Halfway between steps 4 and 5, some 466 metres from each, so nothing lies within half a
    // metre.
    EXPECT_EQ(FindTrackPointNear(track, 0.5, geo::Position_t{500'450'000, 100'000'000}), track.end());
    // The first point within reach is taken, not the closest. Step 1 is about 1,860 metres away
    // and wins over step 3, which lies right on the position. Step 0, at about 2,800 metres, is
    // out of reach.
    EXPECT_EQ(FindTrackPointNear(track, 2000, PositionAt(3))->time, At(100));

    // The position is passed by reference and moved onto the track when a stretch is near enough.
    // Here it is 50 semicircles to the east, about a third of a metre, within the limit of 5.
    geo::Position_t beside{500'150'000, 100'000'050};
    const auto at = FindTrackSegmentNear(track, 5, beside);
    ASSERT_NE(at, track.end());
    // The point without a position is passed over, so the stretch runs from the second point to the fourth.
    EXPECT_EQ(at->time, At(100));
    EXPECT_NEAR(beside.GetLongitude(), 100'000'000, 2);

    // Some 700 metres east of the track: nothing is found, and the position is left as it was.
    geo::Position_t far{500'150'000, 100'100'000};
    EXPECT_EQ(FindTrackSegmentNear(track, 5, far), track.end());
    EXPECT_EQ(far.GetLongitude(), 100'100'000);

    // In line with the track but three steps past its last point, so a stretch does not reach
    // beyond its ends.
    geo::Position_t beyond = PositionAt(12);
    EXPECT_EQ(FindTrackSegmentNear(track, 5, beyond), track.end());
}

/// A device that answers, or has stopped answering.
class FakeDevice_t final : public ChoosableDeviceIntf_t {
public:
    // The test changes these fields between dialogs; the chooser holds a pointer to the device and
    // so sees the change.
    std::set<int> capabilities{RegistersWithAccountCapability};
    bool disconnected = false;

    FoundDevice_t GetIdentity() const override
    {
        // A lost device is still on the list and can be chosen; the failure comes when its
        // identity is asked for.
        if (disconnected)
            throw glo::CommunicationsError_t{};
        return {.unitId = 77, .description = L"Trail unit"};
    }
    bool HasCapability(int capability) const override { return capabilities.contains(capability); }
    fdb::UserProfileData_t ReceiveUserProfile() override { return {}; }
};

class OneDeviceChooser_t final : public DeviceChooserIntf_t {
public:
    explicit OneDeviceChooser_t(FakeDevice_t* device) : device_(device) {}
    QWidget& GetWidget() override { return widget_; }
    // Calls back at once, which lets the dialog settle its buttons for the selection without a
    // click in the list.
    void SetListener(std::function<void()> changed) override { changed(); }
    void SetHiddenUnitIds(const std::set<std::uint32_t>& hidden) override { hidden_ = hidden; }
    // With unit 77 hidden the list counts as empty, and the dialog gets no device.
    ChoosableDeviceIntf_t* GetSelectedDevice() override { return hidden_.contains(77) ? nullptr : device_; }
    void RememberSelectedDevice() override {}

private:
    FakeDevice_t* device_;
    std::set<std::uint32_t> hidden_;
    afx::Ctrl_t<QWidget> widget_{"devices"};
};

TEST_F(ItemsTest, ADeviceIsAddedOnlyWhenItCanBeRegisteredAndAnswers)
{
    FakeDevice_t device;
    // The factory captures the test's locals by reference, so it is cleared at the end of the
    // test. It hides the ids before the dialog sets its listener, so the listener's first call
    // already sees the selection that they leave.
    DeviceChooserFactory().Set([&](const DeviceChooserOptions_t& options) {
        auto chooser = std::make_unique<OneDeviceChooser_t>(&device);
        chooser->SetHiddenUnitIds(options.hiddenUnitIds);
        return chooser;
    });

    device.capabilities = {18};
    ModalScript_t script;
    script.Then([](QWidget& window) {
        EXPECT_FALSE(Find(window, "ok").isEnabled());
        Click(window, "cancel");
    });
    EXPECT_FALSE(AddUserDevice());

    device.capabilities = {RegistersWithAccountCapability};
    // This device can be chosen and fails on ok; the account must have no device afterwards.
    device.disconnected = true;
    script.Then([](QWidget& window) {
        Type(window, "nickName", L"Blue");
        Click(window, "ok");
    });
    EXPECT_FALSE(AddUserDevice());
    EXPECT_TRUE(Front().GetCurrentUser().devices.empty());

    device.disconnected = false;
    script.Then([](QWidget& window) {
        afx::testing::SavePicture(window, "add-device");
        EXPECT_EQ(Find<QComboBox>(window, "user").currentText(), "Ann");
        Type(window, "nickName", L"Blue");
        Click(window, "ok");
    });
    EXPECT_TRUE(AddUserDevice());
    EXPECT_EQ(Front().GetUnitIdsOfUser(Front().GetCurrentUser().guid), std::set<std::uint32_t>{77});

    // Now the account has it, the list leaves it out.
    script.Then([](QWidget& window) {
        EXPECT_FALSE(Find(window, "ok").isEnabled());
        Click(window, "cancel");
    });
    EXPECT_FALSE(AddUserDevice());
    DeviceChooserFactory().Set({});
}

TEST_F(ItemsTest, TheAccountsForADeviceAreListedByNameWhateverTheirCaseWithTheOpenOneChosen)
{
    const std::string ann = Front().GetCurrentUser().guid;
    for (const wchar_t* name : {L"bob", L"Carl", L"Anna"})
        fds::Database_t::Instance().CreateUser({.name = name, .profile = fdb::MakeDefaultUserProfile()});
    // Opening Ann again makes sure that this account is the open one after the others are made.
    Front().CloseUser();
    Front().OpenUser(ann);

    std::vector<std::wstring> listed;
    QString chosen;
    ModalScript_t script;
    script.Then([&](QWidget& window) {
        const auto& users = Find<QComboBox>(window, "user");
        for (int item = 0; item < users.count(); ++item)
            listed.push_back(users.itemText(item).toStdWString());
        chosen = users.currentText();
        Click(window, "cancel");
    });
    EXPECT_FALSE(AddUserDevice());
    // Compared by character code, Carl would come before bob, as capitals sort before small
    // letters. Ann precedes Anna as the shorter of two names with the same start.
    EXPECT_THAT(listed, ElementsAre(L"Ann", L"Anna", L"bob", L"Carl"));
    EXPECT_EQ(chosen, "Ann");
}

} // namespace
} // namespace ko
