/*
 * Checks how the workout and course stores take received items into an account, list its folders
 * and fill a tree widget from a listing. The fixture opens an account that holds a workout called
 * Tempo; the tests then pass received workouts to StoreReceived with a scripted message box, or
 * build a listing by hand and read the filled tree back as indented text. The item that gets
 * selected depends on two pieces of shared state, the database's selected node and
 * OwnTreeSelection, so the test that sets them also resets them at its end.
 */
#include "transfers/AccountStores.h"

#include "accounts/Database.h"
#include "accounts/testing/FitFiles.h"
#include "fdb/workout/collection/WorkoutData.h"
#include "fdi/testing/DatabaseTest.h"
#include "fds/Database.h"
#include "fds/nodes/Nodes.h"
#include "fds/users/NewUser.h"
#include "fit/MessageParser.h"
#include "glo/win/LocalizedTime.h"
#include "thr/CancelRequested.h"
#include "tui/MessageBox.h"

#include <QTreeWidget>

#include <gtest/gtest.h>

namespace ko {
namespace {

using Kind_t = fdi::TransferItemKind_t;

/// Answers every question with one answer, and keeps the questions.
struct Answers_t : tui::MessageBoxIntf_t {
    explicit Answers_t(win::Answer_t answer) : answer(answer) {}
    win::Answer_t Show(const std::wstring& text, win::Buttons_t buttons, win::Icon_t icon) override
    {
        questions.push_back(text);
        looks.emplace_back(buttons, icon);
        return answer;
    }
    win::Answer_t answer;
    std::vector<std::wstring> questions;
    std::vector<std::pair<win::Buttons_t, win::Icon_t>> looks;
};

fdb::FitWorkoutData_t MakeWorkout(const std::string& name)
{
    return fdb::FitWorkoutData_t{fit::MessageParser_t{ko::testing::MakeFitWorkout(name)}, L"Unit"};
}

class WorkoutStore : public fdi::DatabaseTest_t {
protected:
    WorkoutStore()
    {
        // The user must exist before Initialize, which opens the account that the workout is then
        // added to.
        fds::Database_t::Instance().CreateUser({.name = L"Ann", .profile = {}});
        Database_t::Instance().Initialize();
        fdb::WorkoutData_t stored;
        stored.Insert(MakeWorkout("Tempo"));
        Database_t::Instance().AddWorkouts(stored);
    }
    ~WorkoutStore() override { Database_t::Instance().CloseUser(); }

    // A new account brings example workouts of its own, so the tests compare this count with an
    // earlier one and never with a fixed number.
    std::size_t CountWorkouts() { return Database_t::Instance().GetAllWorkouts().GetCount(); }

    WorkoutDatabaseXferIntf_t store_;
    thr::CancelRequestedFunctor_t cancel_;
};

TEST_F(WorkoutStore, OffersOnlyTheWorkoutsThatTheAccountLacksAndKeepsThemOnYes)
{
    const std::size_t before = CountWorkouts();
    fdb::WorkoutData_t received;
    received.Insert(MakeWorkout("Tempo"));
    // The box would say Yes if it were asked, so an empty list of questions proves that
    // StoreReceived dropped Tempo, which the account already holds, before it came to asking.
    Answers_t yes{win::Answer_t::Yes};
    store_.StoreReceived(received, yes, cancel_);
    EXPECT_TRUE(yes.questions.empty()) << "nothing new, nothing asked";

    // The set now holds three workouts, but the question has to speak of 2, because Tempo is still
    // left out of the count.
    received.Insert(MakeWorkout("Hills"));
    received.Insert(MakeWorkout("Intervals"));
    Answers_t no{win::Answer_t::No};
    store_.StoreReceived(received, no, cancel_);
    ASSERT_EQ(no.questions.size(), 1u);
    EXPECT_EQ(no.questions[0], L"Your device has 2 workout(s) that are not in Korrimo. Would you like to save them in "
                               L"Korrimo?");
    // A plain Yes and No box, without an icon.
    EXPECT_EQ(no.looks[0], std::make_pair(win::Buttons_t::YesNo, win::Icon_t::None));
    EXPECT_EQ(CountWorkouts(), before);

    // The same set goes in again, this time with Yes. A count of before + 2 and not before + 3
    // shows that Tempo is not stored a second time.
    store_.StoreReceived(received, yes, cancel_);
    EXPECT_EQ(CountWorkouts(), before + 2);
    EXPECT_TRUE(Database_t::Instance().GetAllWorkouts().Find(L"Hills"));
}

TEST_F(WorkoutStore, ListsTheWorkoutFoldersOfTheAccount)
{
    const fdx::TransferItems_t listing = store_.ListItems();
    ASSERT_FALSE(listing.empty());
    // The lambda gets itself as its first argument, because a lambda with an auto type cannot call
    // itself by name. It searches depth first, so Tempo may lie in a folder at any depth.
    const auto holdsTempo = [](const auto& self, const fdi::TransferItem_t& item) -> bool {
        return (item.kind == Kind_t::Workout && item.name == L"Tempo") ||
               std::ranges::any_of(item.children, [&](const auto& child) { return self(self, child); });
    };
    EXPECT_TRUE(std::ranges::any_of(listing, [&](const auto& item) { return holdsTempo(holdsTempo, item); }));
    EXPECT_FALSE(CourseDatabaseXferIntf_t{}.ListItems().empty()) << "the course folders, empty or not";
}

// Flattens the tree in display order, parents before children, with two spaces of indent for each
// level. A workout Easy in a folder a gives "a" and then "  Easy", so one comparison checks text,
// order and nesting together.
std::vector<std::wstring> Texts(const QTreeWidget& tree)
{
    std::vector<std::wstring> texts;
    // It is a std::function and not auto because the body calls walk itself, which needs a type
    // known beforehand.
    const std::function<void(const QTreeWidgetItem&, const std::wstring&)> walk = [&](const QTreeWidgetItem& item,
                                                                                      const std::wstring& indent) {
        texts.push_back(indent + item.text(0).toStdWString());
        for (int index = 0; index < item.childCount(); ++index)
            walk(*item.child(index), indent + L"  ");
    };
    for (int index = 0; index < tree.topLevelItemCount(); ++index)
        walk(*tree.topLevelItem(index), L"");
    return texts;
}

TEST(FillFolderTree, SortsEachLevelShowsWhatTheTestAcceptsAndSelectsTheLastItemOfTheId)
{
    const glo::Time_t early{1'000'000'000};
    const glo::Time_t late{1'000'090'000};
    // The listing is out of order on purpose: folder a comes before B, Tempo before Easy, and Z
    // last in its folder. Id 3 occurs twice, on the workout Easy and on folder B, so that the
    // selection has to choose between them.
    const fdx::TransferItems_t listing{
        {Kind_t::Folder, 7, L"a", {}, {}, {}, {{Kind_t::Workout, 9, L"Tempo"}, {Kind_t::Workout, 3, L"Easy"}}},
        {Kind_t::Folder,
         3,
         L"B",
         {},
         {},
         {},
         {{Kind_t::Activity, 11, L"", {}, {}, late},
          {Kind_t::Activity, 12, L"", {}, {}, {}, {{Kind_t::Activity, 13, L"Hidden"}}},
          {Kind_t::Activity, 14, L"Evening", {}, {}, early},
          {Kind_t::Folder, 15, L"Z"}}},
    };
    QTreeWidget tree;
    // The predicate turns down Evening only. Activity 12 passes it and is still expected to be
    // missing, since it has neither a name nor a time to show, and its child 13 disappears with
    // it.
    FillFolderTree(
        tree, listing, [](const fdi::TransferItem_t& item) { return item.name != L"Evening"; }, fdi::Id_t{3});

    const std::wstring lateText = win::LocalizedTime_t{late}.FormatDateTime();
    EXPECT_EQ(Texts(tree), (std::vector<std::wstring>{L"B", L"  Z", L"  " + lateText, L"a", L"  Easy", L"  Tempo"}))
        << "character order puts B first; a nameless activity shows its time, or nothing when it has none";
    ASSERT_NE(tree.currentItem(), nullptr);
    EXPECT_EQ(tree.currentItem()->text(0), "B") << "the workout of id 3 came first in the listing, the folder last";
    // The tree items point into the listing itself and not at copies, so a listing has to outlive
    // the use of the tree filled from it.
    EXPECT_EQ(TransferItemOf(*tree.currentItem()), &listing[1]);

    // Filling the same tree again must replace the old rows; if it appended, Texts would return
    // the six earlier ones too.
    FillFolderTree(tree, listing, [](const fdi::TransferItem_t&) { return false; }, {});
    EXPECT_EQ(Texts(tree), (std::vector<std::wstring>{L"B", L"  Z", L"a"})) << "folders are always shown";
}

TEST_F(WorkoutStore, FillsWorkoutsNamedInTheSetAndCoursesNotNamedInIt)
{
    // Both stores get the same listing, so the differences below come from the store and the set
    // of names alone.
    const fdx::TransferItems_t listing{
        {Kind_t::Folder, 1, L"F", {}, {}, {}, {{Kind_t::Course, 2, L"Hill"}, {Kind_t::Workout, 3, L"Tempo"}}}};
    QTreeWidget tree;
    store_.FillTree(tree, listing, {});
    EXPECT_EQ(Texts(tree), (std::vector<std::wstring>{L"F"}));
    store_.FillTree(tree, listing, {L"Tempo"});
    EXPECT_EQ(Texts(tree), (std::vector<std::wstring>{L"F", L"  Tempo"}));
    CourseDatabaseXferIntf_t courses;
    // For courses the set works the other way round: Hill is shown because the set does not name
    // it.
    courses.FillTree(tree, listing, {L"Tempo"});
    EXPECT_EQ(Texts(tree), (std::vector<std::wstring>{L"F", L"  Hill"}));
}

/// The text of the tree's current item, or nothing.
std::wstring CurrentText(const QTreeWidget& tree)
{
    return tree.currentItem() ? tree.currentItem()->text(0).toStdWString() : std::wstring{};
}

TEST_F(WorkoutStore, SelectsTheItemSelectedInItsOwnTreeWhicheverTreeIsOnShow)
{
    const fdx::TransferItems_t workoutListing{{Kind_t::Folder, 1, L"F", {}, {}, {}, {{Kind_t::Workout, 5, L"Tempo"}}}};
    const fdx::TransferItems_t courseListing{{Kind_t::Folder, 1, L"F", {}, {}, {}, {{Kind_t::Course, 5, L"Hill"}}}};
    // The tree on show selects an activity of the history, whose id the listings' items share: it counts for nothing.
    Database_t::Instance().SetSelectedNode(
        glo::MakeSmart<fds::Activity_t>(5, L"Run", glo::Time_t{}, ftx::Sport_t::Running));
    // The ids match the listings: 5 is the workout or course and 1 the folder around it. The last
    // two columns are the texts expected to be current in each tree, with an empty text for no
    // current item.
    const struct {
        const char* what;
        fds::NodePtr_t ownWorkout;
        fds::NodePtr_t ownCourse;
        std::wstring inWorkouts;
        std::wstring inCourses;
    } cases[] = {
        {"an item of each", glo::MakeSmart<fds::Workout_t>(5, L"Tempo", ftx::Sport_t::Running),
         glo::MakeSmart<fds::Course_t>(5, L"Hill"), L"Tempo", L"Hill"},
        {"the folders", glo::MakeSmart<fds::Folder_t>(1, L"F", false, true),
         glo::MakeSmart<fds::Folder_t>(1, L"F", false, true), L"F", L"F"},
        {"nothing", {}, {}, L"", L""},
    };
    for (const auto& each : cases) {
        // The function refers to the local table of cases, so it must be replaced before the test
        // returns.
        OwnTreeSelection().Set([&](fds::NodeType_t items) {
            return items == fds::NodeType_t::Workout ? each.ownWorkout : each.ownCourse;
        });
        QTreeWidget workouts;
        // Tempo has to be named here, or its row would be missing and could not be selected; the
        // course tree below shows Hill with an empty set.
        store_.FillTree(workouts, workoutListing, {L"Tempo"});
        EXPECT_EQ(CurrentText(workouts), each.inWorkouts) << each.what;
        QTreeWidget courses;
        CourseDatabaseXferIntf_t{}.FillTree(courses, courseListing, {});
        EXPECT_EQ(CurrentText(courses), each.inCourses) << each.what;
    }
    // With no function set there is no own selection to follow, and activity 5, still selected in
    // the database, must not stand in for it.
    OwnTreeSelection().Set({});
    QTreeWidget workouts;
    store_.FillTree(workouts, workoutListing, {L"Tempo"});
    EXPECT_EQ(CurrentText(workouts), L"") << "without the program's trees";
    Database_t::Instance().ClearSelectedNode();
}

} // namespace
} // namespace ko
