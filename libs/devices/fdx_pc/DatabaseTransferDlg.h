#pragma once

// The two sides of the choice of what to send: the dialogs on the user-interface thread, and the transfer thread's
// stand-in for them, which waits until the user has closed the dialog.

#include "dio/Proxy.h"
#include "fdx/transfer/DatabaseTransferDlg.h"

class QWidget;

namespace fdx {

/// The name under which the transfer dialog offers the choice to its worker.
inline const dio::ObjectKey_t DatabaseTransferDlgKey{"DatabaseTransferDlgClass"};

/// Runs the selection dialogs modally, over the owner.
class DatabaseTransferDlg_t : public DatabaseTransferDlgIntf_t {
public:
    explicit DatabaseTransferDlg_t(QWidget* owner = nullptr) : owner_(owner) {}

    bool SelectWorkouts(WorkoutDatabaseIntf_t& store, Device_t& device, Names_t& remembered,
                        fdb::WorkoutData_t& workouts, std::wstring& itemWord) override;
    bool SelectCourses(CourseDatabaseIntf_t& store, Device_t& device, const fdb::CourseData_t& courses,
                       const Names_t& remembered, fdb::CourseData_t& selected) override;

private:
    QWidget* owner_;
};

/// For the transfer thread. Every argument stays the caller's while the call waits; a dialog that has gone raises
/// dio::Exception_t. The call reaches the dialogs as a typed call of the interface's operation over the caller's own
/// objects, not as addresses and an operation number pushed on a stack: the compiler matches what each side gives and
/// takes, so there is no stack left to check afterwards, no operation number to refuse and no null argument to fear,
/// and the item word comes back in the caller's own text rather than character by character.
class ProxyDatabaseTransferDlg_t : public dio::Proxy_t<DatabaseTransferDlgIntf_t> {
public:
    explicit ProxyDatabaseTransferDlg_t(const dio::UIAccessPoint_t& window) : Proxy_t({DatabaseTransferDlgKey, window})
    {
    }

    bool SelectWorkouts(WorkoutDatabaseIntf_t& store, Device_t& device, Names_t& remembered,
                        fdb::WorkoutData_t& workouts, std::wstring& itemWord) override
    {
        return Call<&DatabaseTransferDlgIntf_t::SelectWorkouts>(store, device, remembered, workouts, itemWord);
    }
    bool SelectCourses(CourseDatabaseIntf_t& store, Device_t& device, const fdb::CourseData_t& courses,
                       const Names_t& remembered, fdb::CourseData_t& selected) override
    {
        return Call<&DatabaseTransferDlgIntf_t::SelectCourses>(store, device, courses, remembered, selected);
    }
};

} // namespace fdx
