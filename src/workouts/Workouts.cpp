/*
 * Connects the workouts tree and the panes with the workout dialogs, and carries what the user
 * confirms into the database. The functions for stored workouts share one pattern: load or make a
 * workout, let a modal dialog change a local copy, and write only after OK. Scheduling compares
 * the days before and after, and writes the difference inside one savepoint.
 */
#include "workouts/Workouts.h"

#include "accounts/Database.h"
#include "fdb/workout/collection/WorkoutData.h"
#include "fdi/Connection.h"
#include "shell/frame/MainFrame.h"
#include "shell/panes/Panes.h"
#include "shell/trees/AbstractTree.h"
#include "sql/Savepoint.h"
#include "workouts/CalendarView.h"
#include "workouts/DuplicateWorkoutDialog.h"
#include "workouts/WorkoutCalendar.h"
#include "workouts/WorkoutDialog.h"
#include "workouts/WorkoutSchedule.h"
#include "workouts/WorkoutSteps.h"

#include <algorithm>
#include <iterator>

namespace ko {

void RegisterWorkouts()
{
    WorkoutsTree_t::WorkoutEditor().Set(EditStoredWorkout);
    WorkoutsTree_t::WorkoutScheduler().Set(ScheduleStoredWorkout);
    WorkoutsTree_t::WorkoutDuplicator().Set(DuplicateStoredWorkout);
    WorkoutsTree_t::WorkoutCreator().Set(CreateStoredWorkout);
    // The tree is handed over as a function, so MainFrame_t::Instance() is not called while
    // registering, when the main window does not exist yet.
    PaneMaker(Pane_t::HistoryCalendar).Set([](QWidget& parent) {
        return new CalendarView_t{[]() -> AbstractTree_t& { return MainFrame_t::Instance().GetActivitiesTree(); },
                                  &parent};
    });
    PaneMaker(Pane_t::WorkoutCalendar).Set([](QWidget& parent) { return new WorkoutCalendar_t{&parent}; });
    PaneMaker(Pane_t::WorkoutSteps).Set([](QWidget& parent) { return new WorkoutSteps_t{&parent}; });
}

bool EditStoredWorkout(const TreeNodePtr_t& workout)
{
    Database_t& database = Database_t::Instance();
    const fdb::WorkoutData_t data = database.GetWorkoutData(workout);
    if (data.IsEmpty())
        return false;
    // The dialog works on this copy by reference; on Cancel it is simply dropped.
    fdb::Workout_t copy = data.begin()->GetWorkout();
    WorkoutDialog_t dialog{copy, data.begin()->GetSport(), database.GetUserProfile(),
                           [&database](const std::wstring& name) { return database.IsWorkoutNameFree(name); }};
    if (dialog.DoModal() != afx::DialogResult_t::Ok)
        return false;
    database.SaveWorkout(*workout->GetNode(), fdb::FitWorkoutData_t{std::move(copy), dialog.GetSport()});
    return true;
}

TreeNodePtr_t CreateStoredWorkout(const TreeNodePtr_t& folder)
{
    Database_t& database = Database_t::Instance();
    fdb::Workout_t workout;
    // The suggested name is settled before the dialog opens, so the editor starts with one that is
    // free.
    workout.SetName(database.MakeUniqueWorkoutName({}));
    WorkoutDialog_t dialog{workout, ftx::Sport_t::Other, database.GetUserProfile(),
                           [&database](const std::wstring& name) { return database.IsWorkoutNameFree(name); }};
    if (dialog.DoModal() != afx::DialogResult_t::Ok)
        return {};
    fdb::WorkoutData_t data;
    data.Add(std::move(workout), dialog.GetSport());
    // No folder gives an empty node pointer rather than a call through an empty one.
    const fds::Id_t id = database.AddWorkouts(data, folder ? folder->GetNode() : fds::NodePtr_t{});
    return database.MakeTreeNode(id, fds::NodeType_t::Workout);
}

bool ScheduleStoredWorkout(const TreeNodePtr_t& workout)
{
    Database_t& database = Database_t::Instance();
    const fdb::WorkoutData_t data = database.GetWorkoutData(workout);
    if (data.IsEmpty())
        return false;
    // The dialog's OK replaces the schedule in the copy, while data keeps the old one; the
    // comparison below needs both.
    fdb::Workout_t copy = data.begin()->GetWorkout();
    WorkoutSchedule_t dialog{copy};
    if (dialog.DoModal() != afx::DialogResult_t::Ok)
        return false;

    // Both schedules are ordered and hold the same 12:00 UTC form, which set_difference relies on.
    // With 3 and 5 May before and 5 and 8 May after, added is 8 May, removed is 3 May, and 5 May
    // is not written at all.
    const fdb::Schedule_t& before = data.begin()->GetSchedule();
    const fdb::Schedule_t& after = copy.GetSchedule();
    std::vector<glo::Time_t> added;
    std::ranges::set_difference(after, before, std::back_inserter(added));
    std::vector<glo::Time_t> removed;
    std::ranges::set_difference(before, after, std::back_inserter(removed));
    // The workout holds its dates at 12:00 UTC; the database takes the calendar's days, local noon, by their local
    // date.
    std::ranges::transform(added, added.begin(), ToCalendarDay);
    // All the days at once, or none of them: one step of undo.
    sql::Savepoint_t savepoint{*fdi::GetConnection()};
    if (!added.empty())
        database.ScheduleWorkout(*workout->GetNode(), added);
    // These are still in the workout's form, so each is converted on its way to the database, as
    // the added ones were above.
    for (const glo::Time_t date : removed)
        database.UnscheduleWorkout(*workout->GetNode(), ToCalendarDay(date));
    // Reached only when every call above has returned; an exception skips it and leaves the
    // savepoint unreleased.
    savepoint.Release();
    // Also true when OK was pressed without a change: both lists are empty then and no day is
    // written.
    return true;
}

} // namespace ko
