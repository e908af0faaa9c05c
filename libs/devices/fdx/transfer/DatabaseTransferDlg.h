#pragma once

// The choice of what to send, when a unit cannot take all of the account's workouts or courses. The transfer thread
// asks through a proxy (fdx_pc/DatabaseTransferDlg.h); the dialogs run on the user-interface thread meanwhile.

#include "fdx/Device.h"
#include "fdx/transfer/Stores.h"

#include <string>

namespace fdb {
class CourseData_t;
class WorkoutData_t;
} // namespace fdb

namespace fdx {

/// The outcome is a flag rather than the dialog's result code: the dialogs end only by OK or Cancel, and the transfer
/// asks no more of them than whether the user confirmed.
class DatabaseTransferDlgIntf_t {
public:
    virtual ~DatabaseTransferDlgIntf_t() = default;

    /// Lets the user choose the unscheduled workouts to send beside the schedule that fits. True when the user
    /// confirmed: `workouts` then holds what to send, `itemWord` the word that names it in the final message and
    /// `remembered` the names of the unscheduled workouts chosen. Otherwise all three are as they were, except the
    /// item word, which is empty.
    virtual bool SelectWorkouts(WorkoutDatabaseIntf_t& store, Device_t& device, Names_t& remembered,
                                fdb::WorkoutData_t& workouts, std::wstring& itemWord) = 0;
    /// Lets the user choose from `courses`, starting with the remembered names. `selected` is emptied, and filled
    /// with the chosen courses when the user confirmed, which the result tells.
    virtual bool SelectCourses(CourseDatabaseIntf_t& store, Device_t& device, const fdb::CourseData_t& courses,
                               const Names_t& remembered, fdb::CourseData_t& selected) = 0;
};

} // namespace fdx
