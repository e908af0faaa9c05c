/*
 * Holds the English texts for workout steps, schedule questions and sports, each paired with a
 * number. StepDescription.cpp and Schedule.cpp turn them into text through
 * `win::ResourceString_t`, and the sentences have numbered places such as %1$@ for the values. A
 * change to the places of a sentence must go together with the function that fills it. The numbers
 * do not run in order within a group, so the whole list has to be searched before a new one is
 * chosen.
 */
#pragma once

#include "glo/win/ResourceString.h"

namespace fdb::strings {

// The kinds of duration and target.
inline constexpr win::String_t DistanceDurationName{10900, L"After I go a certain distance"};
inline constexpr win::String_t TimeDurationName{10901, L"After I go for a certain amount of time"};
// Above and below are kinds of their own here, while the functions that describe such a duration
// take the direction as a flag.
inline constexpr win::String_t HeartRateAboveName{10902, L"When my heart rate gets above a certain level"};
inline constexpr win::String_t HeartRateBelowName{10903, L"When my heart rate gets below a certain level"};
// An open duration has no value, and its sentence `GoUntilLapButton` accordingly has no place to
// fill.
inline constexpr win::String_t OpenDurationName{10904, L"When I press the 'lap' button on my device"};
inline constexpr win::String_t CaloriesDurationName{10921, L"After I have burned a certain number of calories"};
inline constexpr win::String_t PowerAboveName{11042, L"When my power gets above a certain level"};
inline constexpr win::String_t PowerBelowName{11043, L"When my power gets below a certain level"};
inline constexpr win::String_t SpeedTargetName{10905, L"Try to keep my speed in a certain zone"};
inline constexpr win::String_t HeartRateTargetName{10906, L"Try to keep my heart rate in a certain zone"};
// This kind has no sentence among the targets below, as there is nothing to keep to.
inline constexpr win::String_t OpenTargetName{10907, L"I don't have a specific target for this step"};
inline constexpr win::String_t CadenceTargetName{10973, L"Try to keep my cadence in a certain range"};
inline constexpr win::String_t PowerTargetName{11032, L"Try to keep my power in a certain range"};

// The units in the sentences below.
inline constexpr win::String_t StepBeatsPerMinute{10914, L" bpm"};
// The blank at the start, or the lack of one, is part of these texts, because the code that joins
// them to a number adds none: "%" gives "80%" and " watts" gives "200 watts".
inline constexpr win::String_t StepPercent{10916, L"%"};
inline constexpr win::String_t StepPercentFtp{11029, L"% FTP"};
inline constexpr win::String_t StepWatts{11031, L" watts"};
// The distance words have no leading blank: the sentences that use them have one between their two
// places.
inline constexpr win::String_t StepMiles{10934, L"Miles"};
inline constexpr win::String_t StepKilometers{10935, L"Kilometers"};
// The singular words serve for any distance up to and including 1.
inline constexpr win::String_t StepMile{11049, L"Mile"};
inline constexpr win::String_t StepKilometer{11050, L"Kilometer"};

// The first place takes the number and the second the word for the unit, in the order in which
// `FormatDistanceWithUnit` returns them.
inline constexpr win::String_t GoDistance{10909, L"Go %1$@ %2$@."};
inline constexpr win::String_t GoForTime{10910, L"Go for %1$@."};
inline constexpr win::String_t GoUntilHeartRateAbove{10911, L"Go until my heart rate gets above %1$@."};
inline constexpr win::String_t GoUntilHeartRateBelow{10913, L"Go until my heart rate gets below %1$@."};
inline constexpr win::String_t GoUntilLapButton{10915, L"Go until I press the 'lap' button on my device."};
inline constexpr win::String_t GoUntilCalories{10922, L"Go until I burn %1$@ calories."};
// Used for a count that is not above 1; from 2 on the plural sentence is taken.
inline constexpr win::String_t GoUntilCalorie{11051, L"Go until I burn %1$@ calorie."};
inline constexpr win::String_t GoUntilPowerAbove{11038, L"Go until my power gets above %1$@."};
inline constexpr win::String_t GoUntilPowerBelow{11039, L"Go until my power gets below %1$@."};

// The sentences of this group end with a colon because the repeated steps follow them, whereas
// those for durations and targets end with a full stop.
inline constexpr win::String_t RepeatTimes{10908, L"Repeat the steps below %1$@ times:"};
inline constexpr win::String_t RepeatForTime{11033, L"Repeat the steps below for %1$@:"};
// Filled with the same two parts as `GoDistance`, so both sentences need the same places in the
// same roles.
inline constexpr win::String_t RepeatForDistance{11035, L"Repeat the steps below for %1$@ %2$@:"};
inline constexpr win::String_t RepeatForCalories{11037, L"Repeat the steps below for %1$@ calories:"};
inline constexpr win::String_t RepeatUntilHeartRateAbove{
    11034, L"Repeat the steps below until my heart rate gets above %1$@:"};
inline constexpr win::String_t RepeatUntilHeartRateBelow{
    11036, L"Repeat the steps below until my heart rate gets below %1$@:"};
inline constexpr win::String_t RepeatUntilPowerAbove{11040, L"Repeat the steps below until my power gets above %1$@:"};
inline constexpr win::String_t RepeatUntilPowerBelow{11041, L"Repeat the steps below until my power gets below %1$@:"};

// The place can take more than a number: a zone with a name comes as "3 (Tempo)".
inline constexpr win::String_t KeepSpeedInZone{10912, L"Try to keep my speed in zone %1$@."};
inline constexpr win::String_t KeepHeartRateInZone{10918, L"Try to keep my heart rate in zone %1$@."};
inline constexpr win::String_t KeepPowerInZone{11028, L"Try to keep my power in zone %1$@."};
// In the sentences with "between", the low bound fills the first place and the high one the
// second. Heart rate, speed and power bring their unit with each bound, so the text must not name
// it again.
inline constexpr win::String_t KeepHeartRateBetween{10919, L"Try to keep my heart rate between %1$@ and %2$@."};
inline constexpr win::String_t KeepSpeedBetween{10920, L"Try to keep my speed between %1$@ and %2$@."};
// The bounds of cadence come as bare numbers.
inline constexpr win::String_t KeepCadenceBetween{10977, L"Try to keep my cadence between %1$@ and %2$@."};
inline constexpr win::String_t KeepPowerBetween{11030, L"Try to keep my power between %1$@ and %2$@."};

// Shown with Yes and No buttons, and Yes is what includes the dates, so a new wording must keep
// that sense. The same holds for the question about imports.
inline constexpr win::String_t ExportScheduleQuestion{
    10980, L"Velmor Korrimo(r) has detected scheduled workouts in your calendar. Do you want to include this schedule "
           L"information in the export?"};
inline constexpr win::String_t ImportScheduleQuestion{
    10981, L"Velmor Korrimo(r) has detected scheduled workouts in the file. Do you want to add this schedule "
           L"information to your calendar?"};

inline constexpr win::String_t RunningWorkouts{10988, L"Running"};
inline constexpr win::String_t BikingWorkouts{10989, L"Biking"};
inline constexpr win::String_t OtherWorkouts{10990, L"Other"};

} // namespace fdb::strings
