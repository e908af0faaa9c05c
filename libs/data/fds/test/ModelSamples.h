#pragma once

#include "fdb/course/CourseEntry.h"
#include "fdb/history/History.h"
#include "fdb/profile/UserProfileData.h"
#include "fdb/workout/collection/FitWorkoutData.h"
#include "glo/Time.h"

#include <string>

// Model objects for the tests, which store them and read them back. Times are seconds after 2021-06-01 10:00 UTC.
namespace fds::sample {

glo::Time_t At(int seconds);

/// A point of an athlete heading north, with heart rate, cadence, distance and altitude.
fdb::TrackPoint_t MakePoint(int seconds);
/// One segment for each pair of first and last second, with a point every 10 s.
fdb::FitnessTrack_t MakeTrack(std::initializer_list<std::pair<int, int>> spans);

fdb::Creator_t MakeDevice(std::uint32_t unitId = 3'456'789'012);

/// A lap over the part of the track from `from` to `to`, with totals of its own.
fdb::Lap_t MakeLap(const fdb::FitnessTrack_t& track, int from, int to, std::int32_t number);

/// A run of three laps on a track of two segments, the second after a pause: [0, 300], [310, 590], [700, 1190].
fdb::History_t MakeRun(int start = 0);

/// Run (0 to 300), transition, ride (360 to 900), transition, run (960 to 1500), each leg with two laps.
fdb::History_t MakeTriathlon(int start = 0);

/// A warm-up of 90.9 s, then three times [400 m, and a rest until the lap button], then 100 kcal.
fdb::FitWorkoutData_t MakeWorkout(const std::wstring& name);

/// A course of two laps with the points "Summit" and "Water".
fdb::CourseEntry_t MakeCourse(const std::wstring& name);

/// Every value known: three sports with all their zones, 21 metabolic zones each, and two bikes.
fdb::UserProfileData_t MakeProfile();

} // namespace fds::sample
