#pragma once

#include <functional>

class QWidget;

// The panes of the layouts that their own libraries supply. The program registers a maker for each at start-up;
// until it does, the layout holds an empty, hidden placeholder in the pane's place. A pane that wants to follow
// the selection registers itself with Document_t as a view.
namespace ko {

enum class Pane_t {
    HistoryCalendar, ///< The month calendar above the history tree.
    HistoryGraph,    ///< Below the history list.
    CourseGraph,     ///< Below the course list.
    WorkoutCalendar, ///< Beside the workouts tree.
    MapPage,         ///< The second page of the list sheets, one for history and one for courses.
};

/// Makes a pane as a child of `parent`.
using PaneMaker_t = std::function<QWidget*(QWidget& parent)>;

void SetPaneMaker(Pane_t pane, PaneMaker_t maker);

/// The pane, or the placeholder. Its object name says which pane it is.
QWidget& MakePane(Pane_t pane, QWidget& parent);

/// Whether a maker has been registered for the pane.
bool HasPaneMaker(Pane_t pane);

/// The Compare command of the main window, which the graphs supply: whether it can run now, and running it. Until
/// they are set, it is disabled.
void SetCompareCommand(std::function<bool()> canCompare, std::function<void()> compare);
bool CanCompare();
void Compare();

} // namespace ko
