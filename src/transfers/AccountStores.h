#pragma once

// The open account as the fitness transfer sees it. The transfer thread calls these while the user-interface
// thread waits in the transfer dialog under a ko::Database_t::WorkerScope_t.

#include "fdx/transfer/Stores.h"

namespace ko {

/// Received activities join "My Activities", those stored already left out.
class HistoryStore_t final : public fdx::HistoryDatabaseIntf_t {
public:
    void StoreHistory(const fdb::History_t& history, const thr::CancelRequested_t& cancel) override;
};

class WorkoutStore_t final : public fdx::WorkoutDatabaseIntf_t {
public:
    void StoreReceived(const fdb::WorkoutData_t& workouts, const thr::CancelRequested_t& cancel) override;
    fdb::WorkoutData_t ReadAll() override;
};

class CourseStore_t final : public fdx::CourseDatabaseIntf_t {
public:
    void StoreReceived(const fdb::CourseData_t& courses, const thr::CancelRequested_t& cancel) override;
    fdb::CourseData_t ReadAll() override;
};

} // namespace ko
