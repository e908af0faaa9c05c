/*
 * Tests the workout and course choices by working their real widgets: picking tree items, clicking
 * the buttons and reading rows, texts and enabled states. Listing_t provides the folders and fills
 * the tree, the two stores pass it on to the dialogs, and Unit_t replaces the device with simple
 * limits that a test can set. Each dialog runs modally, so the steps are queued in a ModalScript_t
 * before DoModal, and the result is read after it returns.
 */
#include "fdx_pc/CourseTransferDialog.h"
#include "fdx_pc/WorkoutTransferDialog.h"

#include "afx/testing/ModalScript.h"
#include "afx/testing/User.h"
#include "fit/MessageParser.h"
#include "fit/testing/DeviceFiles.h"
#include "glo/Clock.h"
#include "glo/Encoding.h"
#include "support/Environment.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTreeWidget>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>

namespace fdx {
namespace {

using afx::testing::Click;
using afx::testing::Find;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

/// Folders "Running" and "Other" with the workouts or courses of these names, filled into a tree as the account's
/// stores do.
class Listing_t {
public:
    Listing_t(fdi::TransferItemKind_t kind, const std::vector<std::string>& running,
              const std::vector<std::string>& other)
        : kind_(kind)
    {
        // Ids run on through folders and items: for the workouts Running is 1, Easy 2, Tempo 3,
        // Other 4 and Long 5.
        fdi::Id_t id = 1;
        for (const auto& [folder, names] : {std::pair{L"Running", running}, std::pair{L"Other", other}}) {
            // The reference is good only until the next emplace_back, which may move the folders;
            // it is used within this pass alone. The folder's kind is left at its default.
            fdi::TransferItem_t& added = listing_.emplace_back(fdi::TransferItem_t{.id = id++, .name = folder});
            for (const std::string& name : names)
                added.children.push_back({.kind = kind, .id = id++, .name = glo::FromUtf8(name)});
        }
    }

    // Returns a copy, which the dialog keeps. The tree items then refer to that copy, not to the
    // one in here.
    TransferItems_t Get() const { return listing_; }

    /// Workouts are shown when named, courses when not.
    void Fill(QTreeWidget& tree, const TransferItems_t& listing, const std::set<std::wstring>& names) const
    {
        tree.clear();
        for (const fdi::TransferItem_t& folder : listing) {
            // Added before its children are looked at, so a folder stays in the tree even when
            // nothing in it is shown.
            auto* folderItem = Add(*tree.invisibleRootItem(), folder);
            for (const fdi::TransferItem_t& item : folder.children) {
                // The two sides are compared because the set means opposite things. For workouts
                // it names what to show, so an empty set shows none. For courses it names what to
                // leave out: with Hill in the set, contains is true, the kind test is false, and
                // Hill is skipped.
                if (names.contains(item.name) == (kind_ == fdi::TransferItemKind_t::Workout))
                    Add(*folderItem, item);
            }
        }
        tree.expandAll();
    }

private:
    static QTreeWidgetItem* Add(QTreeWidgetItem& parent, const fdi::TransferItem_t& item)
    {
        auto* added = new QTreeWidgetItem{&parent, QStringList{QString::fromStdWString(item.name)}};
        // Stores the item's address in the form that TransferItemOf reads back. The item must
        // therefore be the one in the caller's listing, not a copy, hence the references in the
        // loops above. The tree owns the new widget item through its parent.
        added->setData(0, TransferItemRole, QVariant::fromValue(reinterpret_cast<quintptr>(&item)));
        return added;
    }

    fdi::TransferItemKind_t kind_;
    TransferItems_t listing_;
};

class WorkoutStore_t : public WorkoutDatabaseIntf_t {
public:
    TransferItems_t ListItems() override { return listing.Get(); }
    void StoreReceived(const fdb::WorkoutData_t&, tui::MessageBoxIntf_t&, const thr::CancelRequested_t&) override {}
    fdb::WorkoutData_t ReadAll() override { return workouts; }
    void FillTree(QTreeWidget& tree, const TransferItems_t& items, const std::set<std::wstring>& names) override
    {
        listing.Fill(tree, items, names);
    }

    // Names only; the fixture has to put workouts of the same names into the store, or Unscheduled
    // would not find them.
    Listing_t listing{fdi::TransferItemKind_t::Workout, {"Easy", "Tempo"}, {"Long"}};
    fdb::WorkoutData_t workouts;
};

class CourseStore_t : public CourseDatabaseIntf_t {
public:
    TransferItems_t ListItems() override { return listing.Get(); }
    void StoreReceived(const fdb::CourseData_t&, const thr::CancelRequested_t&) override {}
    // Empty because the course tests hand their courses to the dialog's constructor.
    fdb::CourseData_t ReadAll() override { return {}; }
    void FillTree(QTreeWidget& tree, const TransferItems_t& items, const std::set<std::wstring>& names) override
    {
        listing.Fill(tree, items, names);
    }

    Listing_t listing{fdi::TransferItemKind_t::Course, {"Hill", "Loop"}, {"River"}};
};

/// Takes so many unscheduled workouts, and of the courses the shares of its room that the test gives them.
class Unit_t : public Device_t {
public:
    bool HasCapability(int) const override { return true; }

    void SelectWorkoutsWithinLimits(fdb::WorkoutData_t& selection, const fdb::WorkoutData_t&, const Names_t&,
                                    const thr::CancelRequested_t&, Progress_t*) override
    {
        // Starts the workout dialog with nothing chosen, whatever names are remembered, so the
        // tests build the choice by clicks alone.
        selection.Clear();
    }
    bool WorkoutFitsLimits(const fdb::WorkoutData_t& workouts, const thr::CancelRequested_t&, Progress_t*) override
    {
        // Counted here and in DescribeWorkoutLimits, so that the idle check notices either kind of
        // question.
        ++questions;
        // Scheduled workouts do not count, so the dates must be gone from an added workout before
        // it uses up room here.
        return workouts.GetUnscheduledNames().size() <= maxUnscheduled;
    }
    std::wstring DescribeWorkoutLimits(const fdb::WorkoutData_t&) override
    {
        ++questions;
        return L"Your device can store " + std::to_wstring(maxUnscheduled) + L" unscheduled workouts.";
    }

    void SelectCoursesWithinLimits(const fdb::CourseData_t&, const Names_t& preferred, Names_t& selected,
                                   const thr::CancelRequested_t&, Progress_t*) override
    {
        // Takes the preferred names as they are, without looking at the limit, so a test decides
        // what the course dialog starts with.
        selected = preferred;
    }
    bool CourseFitsLimits(const fdb::CourseData_t& courses, const Names_t& names, const thr::CancelRequested_t&,
                          Progress_t*) override
    {
        // Exactly 100 still fits.
        return CourseLimitValue(courses, names) <= 100;
    }
    double CourseLimitValue(const fdb::CourseData_t&, const Names_t& names) override
    {
        double sum = 0;
        for (const std::wstring& name : names)
            sum += shares[name];
        return sum;
    }
    std::wstring DescribeCourseLimits(const fdb::CourseData_t&, const Names_t&) override
    {
        return L"Please make sure that the courses are taking up less than 100 percent of the space available.";
    }

    std::size_t maxUnscheduled = 1;
    std::map<std::wstring, double> shares;
    int questions = 0;
};

fdb::FitWorkoutData_t MakeWorkout(const std::string& name)
{
    return fdb::FitWorkoutData_t{fit::MessageParser_t{fit::testing::MakeFitWorkout(name)}, L"Unit"};
}

// Null when the name is not shown, which the tests use to check that an item has left the tree.
QTreeWidgetItem* FindInTree(QTreeWidget& tree, const QString& name)
{
    const auto found = tree.findItems(name, Qt::MatchExactly | Qt::MatchRecursive);
    return found.isEmpty() ? nullptr : found.front();
}

// In the order on screen, so a comparison also checks the sorting.
std::vector<std::wstring> Rows(QWidget& dialog)
{
    auto& list = Find<QListWidget>(dialog, "sendList");
    std::vector<std::wstring> rows;
    rows.reserve(static_cast<std::size_t>(list.count()));
    for (int row = 0; row < list.count(); ++row)
        rows.push_back(list.item(row)->text().toStdWString());
    return rows;
}

void Choose(QWidget& dialog, const QString& name)
{
    auto& tree = Find<QTreeWidget>(dialog, "tree");
    // Changing the current item makes the dialog update its buttons at once, so a test can look at
    // the add button right after this call.
    tree.setCurrentItem(FindInTree(tree, name));
}

class WorkoutSelection : public ::testing::Test {
protected:
    WorkoutSelection()
    {
        store_.workouts.Insert(MakeWorkout("Easy"));
        store_.workouts.Insert(MakeWorkout("Tempo"));
        // One day ahead, so that Long has a date that is not yet past.
        store_.workouts.Insert(MakeWorkout("Long").WithSchedule({glo::Time_t{glo::GetClockSeconds() + 86'400}}));
    }

    WorkoutStore_t store_;
    Unit_t unit_;
};

// Runs two dialogs on the same store, first with room for one workout and then for three. The
// first is cancelled and shows the limit at work; the second adds the whole folder and is
// confirmed.
TEST_F(WorkoutSelection, AddsAFolderOnlyWhenAllOfItFitsAndMovesOnToTheNextWorkout)
{
    WorkoutTransferDialog_t dialog{store_, unit_, {}};
    afx::testing::ModalScript_t script;
    script.Then([](QWidget& window) {
        auto& add = Find<QPushButton>(window, "add");
        Choose(window, "Running");
        EXPECT_FALSE(add.isEnabled()) << "two workouts, room for one";
        Choose(window, "Easy");
        ASSERT_TRUE(add.isEnabled());
        // Inserts Easy, which makes one unscheduled workout of the one allowed. Tempo follows it
        // in the folder, so NextAfter returns that name before the tree is filled anew.
        Click(window, "add");
        EXPECT_THAT(Rows(window), ElementsAre(L"Easy"));
        // The list is drawn anew from the choice, and so has no row selected.
        EXPECT_THAT(Find<QListWidget>(window, "sendList").selectedItems(), IsEmpty());
        EXPECT_FALSE(Find<QPushButton>(window, "remove").isEnabled());
        EXPECT_EQ(afx::testing::TextOf(window, "status"), L"Total Selected: 1");
        auto& tree = Find<QTreeWidget>(window, "tree");
        EXPECT_EQ(FindInTree(tree, "Easy"), nullptr) << "what is sent is not offered";
        ASSERT_NE(tree.currentItem(), nullptr);
        EXPECT_EQ(tree.currentItem()->text(0), "Tempo");
        // Easy and Tempo would make two where one is allowed.
        EXPECT_FALSE(add.isEnabled());
        afx::testing::SavePicture(window, "workout-selection");
        Click(window, "cancel");
    });
    EXPECT_EQ(dialog.DoModal(), afx::DialogResult_t::Cancel);

    unit_.maxUnscheduled = 3;
    // A new dialog, whose choice starts empty; the first one's is not carried over.
    WorkoutTransferDialog_t roomy{store_, unit_, {}};
    script.Then([](QWidget& window) {
        Choose(window, "Running");
        Click(window, "add");
        EXPECT_THAT(Rows(window), ElementsAre(L"Easy", L"Tempo"));
        Click(window, "ok");
    });
    ASSERT_EQ(roomy.DoModal(), afx::DialogResult_t::Ok);
    // GetResult is filled only on OK, so it is read from the confirmed dialog.
    EXPECT_EQ(roomy.GetResult().GetNames(), (Names_t{L"Easy", L"Tempo"}));
    EXPECT_EQ(roomy.GetItemWord(), L"workouts");
}

TEST_F(WorkoutSelection, SendsAScheduledWorkoutWithoutItsDatesAndSelectsTheNewLastRowAfterARemoval)
{
    unit_.maxUnscheduled = 3;
    WorkoutTransferDialog_t dialog{store_, unit_, {}};
    afx::testing::ModalScript_t script;
    int questionsWhenIdle = 0;
    script.Then([&](QWidget& window) {
        // Added out of name order, so the row check below shows that the list sorts them itself.
        for (const char* name : {"Long", "Easy", "Tempo"}) {
            Choose(window, name);
            Click(window, "add");
        }
        EXPECT_THAT(Rows(window), ElementsAre(L"Easy", L"Long", L"Tempo"));
        auto& list = Find<QListWidget>(window, "sendList");
        list.clearSelection();
        // Row 2 is Tempo, the last one. Once it is gone, the selection is expected on row 1, Long.
        list.item(2)->setSelected(true);
        Click(window, "remove");
        EXPECT_THAT(Rows(window), ElementsAre(L"Easy", L"Long"));
        EXPECT_EQ(list.selectedItems().size(), 1);
        EXPECT_EQ(list.currentRow(), 1) << "the new last row";
        EXPECT_NE(FindInTree(Find<QTreeWidget>(window, "tree"), "Tempo"), nullptr);

        // Nothing is asked of the unit while the choice stays as it is.
        questionsWhenIdle = unit_.questions;
        QElapsedTimer idle;
        idle.start();
        // Keeps the event loop going for 300 milliseconds, so that a timer or idle handler that
        // asks the unit would get its turn and raise the count.
        while (idle.elapsed() < 300)
            QApplication::processEvents(QEventLoop::AllEvents, 50);
        EXPECT_EQ(unit_.questions, questionsWhenIdle);
        Click(window, "ok");
    });
    ASSERT_EQ(dialog.DoModal(), afx::DialogResult_t::Ok);
    const fdb::FitWorkoutData_t* sent = dialog.GetResult().Find(L"Long");
    ASSERT_NE(sent, nullptr);
    // Long has a date in the store, so an empty schedule proves that Unscheduled took it out on
    // the way into the choice.
    EXPECT_THAT(sent->GetSchedule(), IsEmpty());
    EXPECT_EQ(dialog.GetResult().GetUnscheduledNames(), (Names_t{L"Easy", L"Long"}));
}

TEST(CourseSelection, ShowsTheShareOfTheRoomWithTheDecimalSignOfTheLocale)
{
    for (const char* locale : support::OtherLocales) {
        // In force for one pass of the loop. The same text with a comma is expected each time, so
        // a locale with another decimal sign would fail here.
        const support::ScopedLocale_t local{locale};
        CourseStore_t store;
        Unit_t unit;
        unit.shares = {{L"Hill", 60}};
        fdb::CourseData_t courses;
        courses.Insert(fdb::CourseEntry_t{fit::MessageParser_t{fit::testing::MakeFitCourse("Hill")}, L"Unit"});
        CourseTransferDialog_t dialog{store, unit, courses, {L"Hill"}};
        afx::testing::ModalScript_t script;
        script.Then([](QWidget& window) {
            EXPECT_EQ(afx::testing::TextOf(window, "status"), L"60,0 % of available space.");
            Click(window, "cancel");
        });
        dialog.DoModal();
    }
}

// Unlike the workout dialog, this one is expected to accept a course that does not fit, to show
// the excess and to hold back OK until the choice is small enough again.
TEST(CourseSelection, ShowsTheShareOfTheRoomInRedAbove100PercentAndAllowsOkOnlyWhenTheChoiceFits)
{
    CourseStore_t store;
    Unit_t unit;
    // Hill and Loop together reach exactly 100, the highest sum that fits, and River's 0.1 is the
    // smallest step past it that one decimal can show.
    unit.shares = {{L"Hill", 60}, {L"Loop", 40}, {L"River", 0.1}};
    fdb::CourseData_t courses;
    for (const char* name : {"Hill", "Loop", "River"})
        courses.Insert(fdb::CourseEntry_t{fit::MessageParser_t{fit::testing::MakeFitCourse(name)}, L"Unit"});
    CourseTransferDialog_t dialog{store, unit, courses, {L"Hill"}};
    afx::testing::ModalScript_t script;
    script.Then([](QWidget& window) {
        // A function, so that the colour is read afresh at each check.
        const auto color = [&] { return Find<QLabel>(window, "status").palette().color(QPalette::WindowText); };
        auto& ok = Find<QPushButton>(window, "ok");
        EXPECT_THAT(Rows(window), ElementsAre(L"Hill"));
        EXPECT_EQ(afx::testing::TextOf(window, "status"), L"60.0 % of available space.");
        Choose(window, "Loop");
        Click(window, "add");
        EXPECT_EQ(afx::testing::TextOf(window, "status"), L"100.0 % of available space.");
        // Exactly at the limit the text must not be red yet, and OK must be available.
        EXPECT_NE(color(), QColor{Qt::red});
        EXPECT_TRUE(ok.isEnabled());
        // The folder holds only River, so this also checks that a folder can be added, with the
        // sum going to 100.1.
        Choose(window, "Other");
        Click(window, "add");
        EXPECT_EQ(afx::testing::TextOf(window, "status"), L"100.1 % of available space.");
        EXPECT_EQ(color(), QColor{Qt::red});
        EXPECT_FALSE(ok.isEnabled());
        afx::testing::SavePicture(window, "course-selection");
        auto& list = Find<QListWidget>(window, "sendList");
        list.clearSelection();
        // Row 2 is River; removing it brings the sum back to 100, and OK has to become available
        // again.
        list.item(2)->setSelected(true);
        Click(window, "remove");
        EXPECT_TRUE(ok.isEnabled());
        Click(window, "ok");
    });
    ASSERT_EQ(dialog.DoModal(), afx::DialogResult_t::Ok);
    // River was in the choice for a while but must not be in the result.
    EXPECT_EQ(dialog.GetResult().GetNames(), (CourseNames_t{L"Hill", L"Loop"}));
}

} // namespace
} // namespace fdx
