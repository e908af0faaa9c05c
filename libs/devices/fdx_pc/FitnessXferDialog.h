#pragma once

// The modal dialog of Receive from Device and Send to Device. It runs the transfer (fdx/transfer/FitnessXfer.h)
// on a worker thread and shows its phases; when the transfer is done it shows the final sentence and OK. When the
// account's workouts or courses do not fit the unit, the worker has the user choose in a dialog over this one.
// Abort stops the worker, which no longer reaches the dialog or the stores once DoModal has returned: the
// dialog waits for it before it ends.

#include "fdx/transfer/FitnessXfer.h"
#include "fdx_pc/DatabaseTransferDlg.h"
#include "tui/ProgressDlg.h"
#include "zdx/Device.h"

#include <atomic>
#include <optional>
#include <string>

namespace fdx {

class FitnessXferDialog_t : public tui::ProgressDlg_t {
public:
    /// A receive. The device must carry the fitness interface; the stores outlive the dialog.
    FitnessXferDialog_t(zdx::DevicePtr_t device, HistoryDatabaseIntf_t& history, WorkoutDatabaseIntf_t& workouts,
                        CourseDatabaseIntf_t& courses, QWidget* owner = nullptr);
    /// A send.
    FitnessXferDialog_t(zdx::DevicePtr_t device, WorkoutDatabaseIntf_t& workouts, CourseDatabaseIntf_t& courses,
                        QWidget* owner = nullptr);

    /// After DoModal: the final sentence, empty after an abort or a failure.
    const std::wstring& GetFinalMessage() const { return finalMessage_; }

protected:
    void OnInitDialog() override;

private:
    void Work(const dio::UIAccessPoint_t& window, const win::Event_t& stop);

    zdx::DevicePtr_t device_;
    Direction_t direction_;
    HistoryDatabaseIntf_t* history_;
    WorkoutDatabaseIntf_t* workouts_;
    CourseDatabaseIntf_t* courses_;
    std::wstring finalMessage_;
    DatabaseTransferDlg_t selection_{this};
};

} // namespace fdx
