/*
 * Gives the commands typed constants, so that code refers to a command by a checked name instead
 * of repeating a string. The constants carry no behaviour: a table such as the one in
 * ExportCommands.cpp binds an id to its text, its run function and its enabled test. Being inline
 * constexpr, they can be included in many sources and remain one object each. The strings repeat
 * the constant's name with a small first letter, and the array adds its index, so WeekStart[6] is
 * "weekStart6", Sunday.
 */
#pragma once

#include "afx/commands/Command.h"

// The names of the main window's commands, grouped by the file whose table declares them. The name given is the
// object name of the command's action.
namespace ko::commands {

// ViewCommands.cpp
inline constexpr afx::CommandId_t ViewHistory{"viewHistory"};
inline constexpr afx::CommandId_t ViewWorkouts{"viewWorkouts"};
inline constexpr afx::CommandId_t ViewCourses{"viewCourses"};
inline constexpr afx::CommandId_t MetricUnits{"metricUnits"};
inline constexpr afx::CommandId_t StatuteUnits{"statuteUnits"};
/// Monday first.
inline constexpr afx::CommandId_t WeekStart[]{afx::CommandId_t{"weekStart0"}, afx::CommandId_t{"weekStart1"},
                                              afx::CommandId_t{"weekStart2"}, afx::CommandId_t{"weekStart3"},
                                              afx::CommandId_t{"weekStart4"}, afx::CommandId_t{"weekStart5"},
                                              afx::CommandId_t{"weekStart6"}};

// ImportCommands.cpp
inline constexpr afx::CommandId_t ImportHistory{"importHistory"};
// Its table entry has no icon, no shortcut and no toolbar place, unlike that of importHistory; it
// is reached from the import menu.
inline constexpr afx::CommandId_t ImportWorkouts{"importWorkouts"};
inline constexpr afx::CommandId_t ImportCourses{"importCourses"};
// Runs a function that opens a single file, where the three imports above accept many. Without an
// assessment in that file nothing is imported, not even workouts it may hold.
inline constexpr afx::CommandId_t ImportNewLeaf{"importNewLeaf"};

// ExportCommands.cpp
inline constexpr afx::CommandId_t Export{"export"};

// EarthCommand.cpp
inline constexpr afx::CommandId_t ViewInEarth{"viewInEarth"};

// TransferCommands.cpp
inline constexpr afx::CommandId_t ReceiveFromDevice{"receiveFromDevice"};
inline constexpr afx::CommandId_t SendToDevice{"sendToDevice"};

// EditCommands.cpp
inline constexpr afx::CommandId_t Undo{"undo"};
inline constexpr afx::CommandId_t Redo{"redo"};
inline constexpr afx::CommandId_t NewFolder{"newFolder"};
inline constexpr afx::CommandId_t Rename{"rename"};
// The capital letter is needed, as delete is a keyword of C++; the string is free of that limit.
inline constexpr afx::CommandId_t Delete{"delete"};
inline constexpr afx::CommandId_t SportRunning{"sportRunning"};
inline constexpr afx::CommandId_t SportBiking{"sportBiking"};
inline constexpr afx::CommandId_t SportOther{"sportOther"};
inline constexpr afx::CommandId_t CreateCourse{"createCourse"};

// ItemCommands.cpp
inline constexpr afx::CommandId_t NewActivity{"newActivity"};
// Needs a string of its own beside newActivity, since the string becomes the object name by which
// an action is told apart.
inline constexpr afx::CommandId_t NewActivityInTree{"newActivityInTree"};
inline constexpr afx::CommandId_t EditItem{"editItem"};
inline constexpr afx::CommandId_t Compare{"compare"};
inline constexpr afx::CommandId_t EditWorkout{"editWorkout"};
inline constexpr afx::CommandId_t ScheduleWorkout{"scheduleWorkout"};
inline constexpr afx::CommandId_t NewWorkout{"newWorkout"};
inline constexpr afx::CommandId_t DuplicateWorkout{"duplicateWorkout"};

// UserCommands.cpp
inline constexpr afx::CommandId_t UserProfile{"userProfile"};
inline constexpr afx::CommandId_t AddDevice{"addDevice"};
inline constexpr afx::CommandId_t NewUser{"newUser"};
inline constexpr afx::CommandId_t DeleteUser{"deleteUser"};
inline constexpr afx::CommandId_t Backup{"backup"};
inline constexpr afx::CommandId_t Restore{"restore"};
inline constexpr afx::CommandId_t MergeLegacy{"mergeLegacy"};
inline constexpr afx::CommandId_t MigrateLegacy{"migrateLegacy"};

// ProgramCommands.cpp
inline constexpr afx::CommandId_t Exit{"exit"};
inline constexpr afx::CommandId_t About{"about"};

// UpdateCommands.cpp
inline constexpr afx::CommandId_t CheckForUpdates{"checkForUpdates"};

} // namespace ko::commands
