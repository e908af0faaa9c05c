#pragma once

#include "fdi/workout/Workout.h"
#include "glo/Date.h"
#include "glo/Optional.h"
#include "glo/Time.h"

#include <ctime>
#include <string>
#include <vector>

// A workout is scheduled at most once on a date: scheduling it again changes nothing.

namespace fdi {

/// One entry of the workout calendar.
struct WorkoutScheduleView_t {
    Id_t workoutId;
    std::wstring name;
    glo::Date_t workoutDate;
};

/// The entries between two dates, both included, in no particular order. A missing bound stands for the first
/// or the last date that glo::Time_t reaches.
std::vector<WorkoutScheduleView_t> GetWorkoutSchedule(const glo::Optional_t<glo::Date_t>& from,
                                                      const glo::Optional_t<glo::Date_t>& to);

bool IsWorkoutScheduled(Id_t workoutId, const glo::Date_t& date);

/// Adds the stored dates to those of the record.
void LoadWorkoutScheduleDates(Workout_t& workout);

/// Adds the dates of the record to the stored ones, inside the caller's savepoint.
void SaveWorkoutScheduleDates(const Workout_t& workout);

void AddWorkoutScheduleDates(Id_t workoutId, const std::vector<glo::Date_t>& dates);
void DeleteWorkoutScheduleDate(Id_t workoutId, const glo::Date_t& date);

/// The same two for the dates that the local clock shows at the given times.
void ScheduleWorkout(Id_t workoutId, const std::vector<glo::Time_t>& times);
void UnscheduleWorkout(Id_t workoutId, glo::Time_t time);

/// The moment at which the local clock shows `localTime`, whatever its daylight-saving flag says.
glo::Time_t TimeFromLocalTm(std::tm localTime);

} // namespace fdi
