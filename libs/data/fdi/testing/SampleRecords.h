#pragma once

#include "fdi/activity/Activity.h"
#include "fdi/course/Course.h"
#include "fdi/workout/Workout.h"
#include "glo/Time.h"

#include <initializer_list>
#include <string>

/// Records that are not stored yet, for tests. Times are given in seconds after 2021-06-01 10:00:00 UTC.
namespace fdi::sample {

inline constexpr Id_t Running = 1;
inline constexpr Id_t Biking = 2;
inline constexpr Id_t Multisport = 4;

glo::Time_t At(int seconds);

/// A point of an athlete who heads north at 3 m/s with a heart rate of 140.
TrackPointData_t MakePoint(int seconds);
TrackSegment_t MakeTrackSegment(std::initializer_list<int> times);
/// One segment with a point every `interval` seconds from `from` to `to`.
Track_t MakeTrack(int from, int to, int interval);

ActivityLap_t MakeLap(int from, int to);

/// A run of two laps of 300 s, with a point every 10 s.
Activity_t MakeRun(int start = 0);

/// A run (0 to 300), a transition (to 360) and a ride (to 600), with laps from 0 to 200, from 200 to 400, which lies
/// in no segment, and from 400 to 600.
Activity_t MakeDuathlon();

/// A course of 600 s with one lap and the point "Summit" at 120 s.
Course_t MakeCourse(const std::wstring& name);

/// A warm-up, then four times [a timed step, and repeated until 300 kcal: [a step to the lap button]]: five steps.
Workout_t MakeWorkout(const std::wstring& name);

} // namespace fdi::sample
