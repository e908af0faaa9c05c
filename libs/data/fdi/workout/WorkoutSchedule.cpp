/*
 * Reads and changes the dates on which workouts are planned. All inserts go through
 * InsertScheduleDates, whether they come from a workout record, a list of dates or a list of
 * times. Times are turned into local calendar dates before they reach the table, so the time of
 * day is lost.
 */
#include "fdi/workout/WorkoutSchedule.h"

#include "fdi/Connection.h"
#include "sql/DatabaseIntf.h"
#include "sql/Savepoint.h"

namespace fdi {

std::vector<WorkoutScheduleView_t> GetWorkoutSchedule(const glo::Optional_t<glo::Date_t>& from,
                                                      const glo::Optional_t<glo::Date_t>& to)
{
    // Both limits are taken in UTC, so the machine's time zone cannot move them to a neighbouring
    // day.
    const glo::Date_t firstDate{glo::Time_t{0}.ToUtcTm()};
    const glo::Date_t lastDate{glo::Time_t{glo::Time_t::MaxSeconds}.ToUtcTm()};
    std::vector<WorkoutScheduleView_t> entries;
    // Since "between" includes both ends, equal bounds give the entries of that one day, and a
    // first date after the last gives none.
    GetConnection()->ForEachRow(
        "select WorkoutId, Name, WorkoutDate from Workouts join WorkoutSchedule using (WorkoutId) "
        "where WorkoutDate between @FromDate and @ToDate",
        {{"@FromDate", from.GetOr(firstDate)}, {"@ToDate", to.GetOr(lastDate)}}, [&](const sql::Query_t& query) {
            entries.push_back({query.GetInt64("WorkoutId"), query.GetWString("Name"), query.GetDate("WorkoutDate")});
        });
    return entries;
}

bool IsWorkoutScheduled(Id_t workoutId, const glo::Date_t& date)
{
    return GetConnection()->HasRow(
        "select 1 from WorkoutSchedule where WorkoutId = @WorkoutId and WorkoutDate = @WorkoutDate",
        {{"@WorkoutId", workoutId}, {"@WorkoutDate", date}});
}

void LoadWorkoutScheduleDates(Workout_t& workout)
{
    const auto dates = GetConnection()->SelectValues<glo::Date_t>(
        "select WorkoutDate from WorkoutSchedule where WorkoutId = @WorkoutId", {{"@WorkoutId", workout.row.id}});
    workout.scheduleDates.insert(dates.begin(), dates.end());
}

namespace {

// A template because a workout keeps its dates in a set and the other callers pass a vector.
template <class Dates>
void InsertScheduleDates(sql::DatabaseIntf_t& connection, Id_t workoutId, const Dates& dates)
{
    // The statement is prepared once and bound anew for each date. "or replace" lets a date that
    // is already stored go through instead of failing on a duplicate.
    const auto insert = connection.CreateQuery(
        "insert or replace into WorkoutSchedule (WorkoutId, WorkoutDate) values (@WorkoutId, @WorkoutDate)");
    for (const glo::Date_t& date : dates) {
        insert->Bind({{"@WorkoutId", workoutId}, {"@WorkoutDate", date}});
        insert->Execute();
    }
}

} // namespace

void SaveWorkoutScheduleDates(const Workout_t& workout)
{
    InsertScheduleDates(*GetConnection(), workout.row.id, workout.scheduleDates);
}

void AddWorkoutScheduleDates(Id_t workoutId, const std::vector<glo::Date_t>& dates)
{
    const auto connection = GetConnection();
    // Each date is an insert of its own, so the savepoint makes the whole list one unit.
    sql::Savepoint_t savepoint{*connection};
    InsertScheduleDates(*connection, workoutId, dates);
    savepoint.Release();
}

/// One statement, which needs no savepoint of its own to be whole and one step of undo.
void DeleteWorkoutScheduleDate(Id_t workoutId, const glo::Date_t& date)
{
    GetConnection()->Execute("delete from WorkoutSchedule where WorkoutId = @WorkoutId and WorkoutDate = @WorkoutDate",
                             {{"@WorkoutId", workoutId}, {"@WorkoutDate", date}});
}

void ScheduleWorkout(Id_t workoutId, const std::vector<glo::Time_t>& times)
{
    std::vector<glo::Date_t> dates;
    dates.reserve(times.size());
    // Two times on one local day, such as 08:00 and 18:00, give the same date twice; the insert
    // then leaves a single entry.
    for (const glo::Time_t time : times)
        dates.emplace_back(time.ToLocalTm());
    AddWorkoutScheduleDates(workoutId, dates);
}

void UnscheduleWorkout(Id_t workoutId, glo::Time_t time)
{
    DeleteWorkoutScheduleDate(workoutId, glo::Date_t{time.ToLocalTm()});
}

glo::Time_t TimeFromLocalTm(std::tm localTime)
{
    // A negative flag makes mktime work out daylight saving itself. With a leftover 0 on a summer
    // day, 12:00 would be read as standard time and come out as the moment the clock shows 13:00.
    // The parameter is a copy, so the caller's fields stay as they were.
    localTime.tm_isdst = -1;
    glo::Time_t time;
    time.Set(std::mktime(&localTime));
    return time;
}

} // namespace fdi
