#pragma once

#include "accounts/TreeNode.h"
#include "afx/calendar/CalendarView.h"
#include "afx/commands/Command.h"
#include "fds/Database.h"
#include "glo/Optional.h"
#include "shell/Document.h"
#include "shell/trees/WorkoutPayload.h"

#include <QByteArray>

namespace ko::commands::calendar {

// The commands of a planned workout, in the calendar's pop-up menu.
inline constexpr afx::CommandId_t EditWorkout{"calendarEditWorkout"};
inline constexpr afx::CommandId_t ScheduleWorkout{"calendarScheduleWorkout"};
inline constexpr afx::CommandId_t RemoveWorkout{"calendarRemoveWorkout"};

} // namespace ko::commands::calendar

namespace ko {

inline constexpr const char* WorkoutOccurrenceFormat = "VELMOR Workout Occurrence";

/// Six weeks of days, each listing the workouts planned on it. One occurrence at a time is selected, across the
/// grid; it can be edited, scheduled on other days or taken off the calendar. Workouts dropped from the workouts tree
/// are planned on the day; occurrences dragged between days move, or are copied while Ctrl is held.
///
/// The schedule read last stays in the view for as long as its lists name its workouts.
class WorkoutCalendar_t final : public afx::CalendarView_t, private ViewIntf_t {
public:
    explicit WorkoutCalendar_t(QWidget* parent = nullptr);
    ~WorkoutCalendar_t() override;

    /// Reads the shown weeks again, and shows the selection again if it still exists.
    void OnUpdate() override;

    struct Selection_t {
        glo::Time_t day;
        fds::Id_t workout;
        /// Held here, not looked up in the schedule read last: a page that does not show the workout replaces that.
        fds::NodePtr_t node;
        bool operator==(const Selection_t& other) const { return day == other.day && workout == other.workout; }
    };
    const glo::Optional_t<Selection_t>& GetSelection() const { return selection_; }

    afx::Command_t& GetCommand(afx::CommandId_t id) const { return commands_.Get(id); }

protected:
    void OnDaySelectionChanged(afx::CalendarDay_t& day) override;
    void OnDayDoubleClicked(afx::CalendarDay_t& day) override;
    void OnDayDeleteKey(afx::CalendarDay_t& day) override;
    void OnDayBeginDrag(afx::CalendarDay_t& day, int itemIndex) override;
    void LayoutDays(glo::Time_t firstDay) override;
    int GetFirstDayOfWeek() const override;

    void contextMenuEvent(QContextMenuEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void Fill();
    void ClearSelection();
    void RestoreSelection();
    void RemoveOccurrence(const fds::NodePtr_t& workout, glo::Time_t day);
    bool IsShown(glo::Time_t day) const;
    fds::NodePtr_t FindWorkout(fds::Id_t id) const;
    TreeNodePtr_t SelectedWorkout() const;
    Qt::DropAction GetDropAction(const QDropEvent& event) const;

    void EditWorkout(const TreeNodePtr_t& workout);
    void OnEditWorkout();
    void OnScheduleWorkout();
    void OnRemoveFromCalendar();
    void UpdateAllViews();

    fds::WorkoutSchedule_t schedule_;
    glo::Optional_t<Selection_t> selection_;
    /// The occurrence being dragged, and the day on which our own drop moved it.
    glo::Optional_t<Selection_t> dragged_;
    glo::Optional_t<glo::Time_t> droppedMove_;
    mutable afx::CommandSet_t commands_{*this};
};

} // namespace ko
