/*
 * Takes one workout through the whole main window: created by command, shown in the tree and the
 * step list, scheduled, found on the calendar, then renamed from there. The commands open modal
 * dialogs that hold up the caller, so what is to happen in a dialog is queued in the script before
 * the command is triggered. The tree and the calendar must agree at the end, as both show the same
 * stored workout.
 */
#include "glo/Encoding.h"
#include "workouts/WorkoutCalendar.h"
#include "workouts/WorkoutSteps.h"
#include "workouts/Workouts.h"

#include "accounts/Database.h"
#include "afx/testing/ModalScript.h"
#include "afx/testing/User.h"
#include "fdb/profile/Defaults.h"
#include "fds/Database.h"
#include "fds/users/NewUser.h"
#include "mat/MeasurementSystem.h"
#include "mat/Units.h"
#include "shell/commands/Ids.h"
#include "shell/frame/MainFrame.h"
#include "shell/trees/AbstractTree.h"
#include "workouts/CalendarView.h"

#include <QApplication>
#include <QCalendarWidget>

#include <gmock/gmock.h>

#include <memory>

namespace ko {
namespace {

/// The main window with the workout dialogs and calendars, on a real database.
class WorkoutsInMainWindow : public ::testing::Test {
protected:
    WorkoutsInMainWindow()
    {
        RegisterWorkouts();
        fds::Database_t::Instance().CreateUser({.name = L"Ann", .profile = fdb::MakeDefaultUserProfile()});
        mat::Units_t::Get().ApplyMeasurementSystem(
            *mat::GetMeasurementSystems().at(mat::MeasurementSystemType_t::Metric));
        Front().Initialize();
        // The user and the metric units are in place and the database is initialized before the
        // window is built on them; Reload and UpdateFrame come once it is active.
        frame_ = std::make_unique<MainFrame_t>();
        afx::testing::Activate(*frame_);
        Front().Reload();
        frame_->UpdateFrame();
    }

    ~WorkoutsInMainWindow() override
    {
        frame_->close();
        // The window is destroyed before the account is closed, because its views show that
        // account's data.
        frame_.reset();
        Front().CloseUser();
    }

    static Database_t& Front() { return Database_t::Instance(); }

    void Run(afx::CommandId_t command)
    {
        frame_->GetCommands().Update();
        // A fatal assertion ends this function but not the test that called it. The update before
        // it is what makes the enabled state current.
        ASSERT_TRUE(frame_->GetCommands().Get(command).isEnabled()) << command.GetName();
        frame_->GetCommands().Get(command).trigger();
        QApplication::processEvents();
    }

    std::unique_ptr<MainFrame_t> frame_;
};

TEST_F(WorkoutsInMainWindow, ANewWorkoutIsScheduledAndShownOnTheCalendar)
{
    EXPECT_NE(afx::testing::Find<QWidget>(*frame_, "historyCalendar").findChild<QCalendarWidget*>(), nullptr);
    frame_->ShowView(MainFrame_t::ViewType_t::Workouts);
    QApplication::processEvents();
    auto& calendar = afx::testing::Find<WorkoutCalendar_t>(*frame_, "workoutCalendar");

    afx::testing::ModalScript_t script;
    script.Then([](QWidget& dialog) {
        afx::testing::Type(dialog, "name", L"Hills");
        afx::testing::Click(dialog, "ok");
    });
    Run(commands::NewWorkout);
    const TreeNodePtr_t selected = frame_->GetWorkoutsTree().GetSelectedNode();
    ASSERT_TRUE(selected);
    EXPECT_EQ(selected->GetNode()->GetName(), L"Hills");
    // Below the tree, the steps of the workout selected, as the editor words them.
    const auto& steps = afx::testing::Find<WorkoutSteps_t>(*frame_, "workoutSteps");
    EXPECT_EQ(afx::testing::TextOf(steps, "workoutStepsTitle"), L"Hills");
    EXPECT_TRUE(steps.GetStepsText().starts_with(L"1. ")) << glo::ToUtf8(steps.GetStepsText());
    EXPECT_EQ(steps.GetStepsText().find(L"2. "), std::wstring::npos) << "one step";

    // One week past the first day on show, so the date lies on the grid whatever today is.
    const glo::Time_t day = calendar.GetRange().first + glo::TimeSpan_t{7 * 86'400.0};
    const QDate date = afx::ToLocalDate(day);
    script.Then([date](QWidget& dialog) {
        auto& picker = afx::testing::Find<QCalendarWidget>(dialog, "calendar");
        picker.setCurrentPage(date.year(), date.month());
        // Emits the widget's signal directly, with the date as its argument, in place of a mouse
        // click on a cell.
        picker.clicked(date);
        afx::testing::Click(dialog, "ok");
    });
    Run(commands::ScheduleWorkout);
    QListWidget& list = calendar.GetDay(afx::AdjustTime(day)).GetList();
    ASSERT_EQ(list.count(), 1);
    EXPECT_EQ(list.item(0)->text(), "Hills");
    afx::testing::SavePicture(*frame_, "main-window-workouts");

    // Edited from the calendar, the workout is renamed in the tree as well.
    list.item(0)->setSelected(true);
    script.Then([](QWidget& dialog) {
        afx::testing::Type(dialog, "name", L"Hillside");
        afx::testing::Click(dialog, "ok");
    });
    calendar.GetCommand(commands::calendar::EditWorkout).trigger();
    ASSERT_EQ(list.count(), 1);
    EXPECT_EQ(list.item(0)->text(), "Hillside");
    ASSERT_NE(frame_->GetWorkoutsTree().currentItem(), nullptr);
    EXPECT_EQ(frame_->GetWorkoutsTree().currentItem()->text(0), "Hillside");
}

} // namespace
} // namespace ko
