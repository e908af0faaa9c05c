#pragma once

// What the fitness transfer is given of the open account. The application implements them; the transfer
// thread calls them directly, while the user-interface thread waits in the transfer dialog and its views do
// not query the store.

namespace fdb {
class CourseData_t;
class History_t;
class WorkoutData_t;
} // namespace fdb
namespace thr {
class CancelRequested_t;
}

namespace fdx {

class HistoryDatabaseIntf_t {
public:
    virtual ~HistoryDatabaseIntf_t() = default;
    /// Keeps the activities that are not stored yet; those that are, are left out.
    virtual void StoreHistory(const fdb::History_t& history, const thr::CancelRequested_t& cancel) = 0;
};

class WorkoutDatabaseIntf_t {
public:
    virtual ~WorkoutDatabaseIntf_t() = default;
    /// Keeps the workouts received from the unit.
    virtual void StoreReceived(const fdb::WorkoutData_t& workouts, const thr::CancelRequested_t& cancel) = 0;
    /// Every workout of the account, with its dates.
    virtual fdb::WorkoutData_t ReadAll() = 0;
};

class CourseDatabaseIntf_t {
public:
    virtual ~CourseDatabaseIntf_t() = default;
    virtual void StoreReceived(const fdb::CourseData_t& courses, const thr::CancelRequested_t& cancel) = 0;
    virtual fdb::CourseData_t ReadAll() = 0;
};

} // namespace fdx
