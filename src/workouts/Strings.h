/*
 * Gathers the workout screens' texts as compile-time constants, each pairing a number with its
 * English wording. Code refers to a text by its constant and wraps it in win::ResourceString_t
 * when it needs the wording or has to fill in a value. The constants are inline, so the sources
 * that include this header share one definition of each. No number is used twice, and a new entry
 * needs one of its own.
 */
#pragma once

#include "glo/win/ResourceString.h"

// Texts of the workout editor and of the calendars.
namespace ko::workouts::strings {

inline constexpr win::String_t DefaultWorkoutName{129, L"New Workout"};
inline constexpr win::String_t Bpm{147, L"bpm"};
inline constexpr win::String_t Yes{148, L"Yes"};
inline constexpr win::String_t No{149, L"No"};
inline constexpr win::String_t Custom{150, L"Custom"};
inline constexpr win::String_t Running{158, L"Running"};
inline constexpr win::String_t Biking{159, L"Biking"};
inline constexpr win::String_t Other{160, L"Other"};
// The duplicate dialog shows this when the database reports the name as not free, and stays open
// for another try.
inline constexpr win::String_t NameTaken{
    163, L"A workout with the name you specified already exists. Please enter a different name."};
inline constexpr win::String_t ScheduleFor{164, L"Schedule for \"%1$@\""};
// The dialog's constructor takes this text unformatted; OnInitDialog then puts the workout's name
// in place of %1$@.
inline constexpr win::String_t DuplicateTitle{170, L"Duplicate \"%1$@\""};
// Shown for an empty name, before the check that leads to NameTaken.
inline constexpr win::String_t EnterName{228, L"Please enter a name for the workout."};
inline constexpr win::String_t Percent{10916, L"%"};
// Same wording as Bpm under a different number, so a change to one does not reach the other.
inline constexpr win::String_t BpmUnit{10917, L"bpm"};
inline constexpr win::String_t Watts{11011, L"watts"};
// The percent sign is part of the wording here, not the start of a placeholder such as %1$@.
inline constexpr win::String_t PercentFtp{11029, L"% FTP"};

// The step commands.
inline constexpr win::String_t MoveStepUp{32775, L"Move Step Up"};
inline constexpr win::String_t MoveStepDown{32776, L"Move Step Down"};
inline constexpr win::String_t NewStep{32777, L"New Step"};
inline constexpr win::String_t NewRepeat{32778, L"New Step With Repetition"};
inline constexpr win::String_t DeleteStep{32779, L"Delete"};

// The labels of the editors.
inline constexpr win::String_t HowFar{34001, L"How far?"};
inline constexpr win::String_t HowMuchTime{34002, L"How much time?"};
inline constexpr win::String_t WhatHeartRate{34003, L"What heart rate level?"};
inline constexpr win::String_t HowManyCalories{34004, L"How many calories?"};
inline constexpr win::String_t WhatPower{34005, L"What power level?"};
inline constexpr win::String_t WhichZone{34006, L"Which zone?"};
inline constexpr win::String_t To{34007, L"to"};
// The ampersand marks the access key, here C, and is not shown as a character in a label or menu.
inline constexpr win::String_t Cadence{34008, L"&Cadence:"};
inline constexpr win::String_t Rpm{34009, L"rpm"};
inline constexpr win::String_t WhenWillStepEnd{34010, L"When will this step end?"};
inline constexpr win::String_t WhatTarget{34011, L"What is your target for this step?"};
inline constexpr win::String_t IsResting{34012, L"Is this a resting step?"};
inline constexpr win::String_t WantCustomName{34013, L"Do you want to specify a custom name for this step?"};
inline constexpr win::String_t CustomName{34014, L"Custom Name:"};
inline constexpr win::String_t StepDuration{34015, L"Selected Step's Duration"};
inline constexpr win::String_t StepTarget{34016, L"Selected Step's Target"};
inline constexpr win::String_t StepOptions{34017, L"Selected Step's Options"};
inline constexpr win::String_t RepeatByCount{34018, L"Repeat step a specific number of times"};
inline constexpr win::String_t HowManyRepetitions{34019, L"How many repetitions do you want to do?"};
inline constexpr win::String_t RepeatUntil{34020, L"Repeat step until"};
inline constexpr win::String_t SelectedRepetition{34021, L"Selected Repetition"};
inline constexpr win::String_t Name{34022, L"&Name:"};
// O is the access key because Name already uses N.
inline constexpr win::String_t Notes{34023, L"N&otes:"};
inline constexpr win::String_t Sport{34024, L"&Sport:"};
// This text and the next two stand together in the workout calendar's context menu, so their
// access keys E, S and F have to stay different.
inline constexpr win::String_t EditWorkout{32781, L"&Edit Workout..."};
inline constexpr win::String_t ScheduleWorkout{32797, L"&Schedule Workout..."};
inline constexpr win::String_t RemoveFromCalendar{32794, L"Remove &From Calendar"};
// The duplicate dialog ties this label and the next to their fields as buddies, but with no
// ampersand they offer no access key.
inline constexpr win::String_t NewWorkoutName{34026, L"Name of new workout:"};
inline constexpr win::String_t NewWorkoutFolder{34027, L"Folder for new workout:"};
inline constexpr win::String_t ScheduleHelp{34025, L"Select a day to add or remove it. Scheduled days are bolded."};
// Needs the workout's name for %1$@; the escaped quotes around it belong to the shown text.
inline constexpr win::String_t DiscardWorkoutChanges{34028, L"Discard the changes to the workout \"%1$@\"?"};
inline constexpr win::String_t WorkoutStepsTitle{34040, L"Steps of the workout"};
inline constexpr win::String_t SelectWorkoutForSteps{34041, L"Select a workout to see its steps."};
// Takes two values. The placeholders are numbered, so a wording may put the second before the
// first without a change to the order of the arguments.
inline constexpr win::String_t NamedStep{34042, L"%1$@: %2$@"};

} // namespace ko::workouts::strings
