/*
 * Opens the matching selection dialog over the owner, waits for it, and hands the choice to the
 * caller's objects only when the user confirmed with OK.
 */
#include "fdx_pc/DatabaseTransferDlg.h"

#include "fdx_pc/CourseTransferDialog.h"
#include "fdx_pc/WorkoutTransferDialog.h"

namespace fdx {

bool DatabaseTransferDlg_t::SelectWorkouts(WorkoutDatabaseIntf_t& store, Device_t& device, Names_t& remembered,
                                           fdb::WorkoutData_t& workouts, std::wstring& itemWord)
{
    // After a cancel the item word is empty, while workouts and remembered keep what they held.
    itemWord.clear();
    WorkoutTransferDialog_t dialog{store, device, remembered, owner_};
    if (dialog.DoModal() != afx::DialogResult_t::Ok)
        return false;
    workouts = dialog.GetResult();
    itemWord = dialog.GetItemWord();
    remembered = workouts.GetUnscheduledNames();
    return true;
}

bool DatabaseTransferDlg_t::SelectCourses(CourseDatabaseIntf_t& store, Device_t& device,
                                          const fdb::CourseData_t& courses, const Names_t& remembered,
                                          fdb::CourseData_t& selected)
{
    // Emptied before the dialog opens, so a cancel leaves no courses in it. It must not be the
    // same object as courses, which the dialog still has to read.
    selected.Clear();
    CourseTransferDialog_t dialog{store, device, courses, remembered, owner_};
    if (dialog.DoModal() != afx::DialogResult_t::Ok)
        return false;
    selected = dialog.GetResult();
    return true;
}

} // namespace fdx
