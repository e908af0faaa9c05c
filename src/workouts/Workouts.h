#pragma once

#include "accounts/TreeNode.h"

// The workouts' part of the main window: the editor and the schedule of a stored workout.
namespace ko {

/// Registers the dialogs with the workouts tree. Call once, before the main window is made.
void RegisterWorkouts();

/// Edits a copy of the workout of the node and stores it, with the sport chosen, when the user confirms: true then.
/// Cancel leaves the stored workout as it was.
bool EditStoredWorkout(const TreeNodePtr_t& workout);

/// A new workout, of sport Other and with a free name, made in the editor and stored in the folder (the section's
/// root when empty) when the user confirms: its node then, else empty.
TreeNodePtr_t CreateStoredWorkout(const TreeNodePtr_t& folder);

/// The same for the days on which the workout is planned. Only the days added and taken away are written.
bool ScheduleStoredWorkout(const TreeNodePtr_t& workout);

} // namespace ko
