#include "transfers/AccountStores.h"

#include "accounts/Database.h"
#include "fdb/course/CourseData.h"
#include "fdb/history/History.h"
#include "fdb/workout/collection/WorkoutData.h"

namespace ko {

void HistoryStore_t::StoreHistory(const fdb::History_t& history, const thr::CancelRequested_t& cancel)
{
    if (!history.IsEmpty())
        Database_t::Instance().AddReceivedActivities(history, cancel);
}

void WorkoutStore_t::StoreReceived(const fdb::WorkoutData_t& workouts, const thr::CancelRequested_t& cancel)
{
    if (!workouts.IsEmpty())
        Database_t::Instance().AddReceivedWorkouts(workouts, cancel);
}

fdb::WorkoutData_t WorkoutStore_t::ReadAll()
{
    return Database_t::Instance().GetAllWorkouts();
}

void CourseStore_t::StoreReceived(const fdb::CourseData_t& courses, const thr::CancelRequested_t& cancel)
{
    if (!courses.IsEmpty())
        Database_t::Instance().AddReceivedCourses(courses, cancel);
}

fdb::CourseData_t CourseStore_t::ReadAll()
{
    return Database_t::Instance().GetAllCourses();
}

} // namespace ko
