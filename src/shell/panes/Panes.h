#pragma once

#include "glo/Hook.h"

class QWidget;

// The panes of the layouts that their own libraries supply. The program sets a maker for each at start-up; until
// it does, the layout holds an empty, hidden placeholder in the pane's place. A pane that wants to follow
// the selection registers itself with Document_t as a view.
namespace ko {

enum class Pane_t {
    HistoryCalendar, ///< The month calendar above the history tree.
    HistoryGraph,    ///< Below the history list.
    CourseGraph,     ///< Below the course list.
    WorkoutCalendar, ///< Beside the workouts tree.
    WorkoutSteps,    ///< Below the workouts tree: the steps of the selected workout.
    MapPage,         ///< The second page of the list sheets, one for history and one for courses; the last.
};

/// Makes the pane as a child of `parent`, one hook for each pane.
glo::Hook_t<QWidget*(QWidget& parent)>& PaneMaker(Pane_t pane);

/// The pane, or the placeholder. Its object name says which pane it is.
QWidget& MakePane(Pane_t pane, QWidget& parent);

/// The Compare command of the main window, which the graphs supply: whether it can run now, and running it. Until
/// both are set, it is disabled.
glo::Hook_t<bool()>& CompareEnabler();
glo::Hook_t<void()>& Comparer();
bool CanCompare();
void Compare();

} // namespace ko
