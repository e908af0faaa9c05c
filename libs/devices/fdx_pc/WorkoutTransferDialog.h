#pragma once

// The choice of the unscheduled workouts to send, when the account's do not all fit the unit. The schedule that
// fits is sent in any case and is not listed. A workout joins the list only when the whole choice still fits,
// as the unit judges it; a scheduled one joins without its dates.

#include "fdb/workout/collection/WorkoutData.h"
#include "fdx/Device.h"
#include "fdx/transfer/Stores.h"
#include "fdx_pc/impl/SelectionDialog.h"
#include "glo/Optional.h"

#include <string>

namespace fdx {

class WorkoutTransferDialog_t : public impl::SelectionDialog_t {
public:
    /// The store and the device outlive the dialog; `remembered` names the unscheduled workouts to offer first.
    WorkoutTransferDialog_t(WorkoutDatabaseIntf_t& store, Device_t& device, Names_t remembered,
                            QWidget* owner = nullptr);

    /// After Ok: what to send, and the word that names it.
    const fdb::WorkoutData_t& GetResult() const { return result_; }
    const std::wstring& GetItemWord() const { return itemWord_; }

protected:
    void OnInitDialog() override;
    void OnOK() override;

private:
    void OnAdd() override;
    void RemoveNames(const std::vector<std::wstring>& names) override;
    void Refresh() override;
    bool CanAdd() const override;

    /// Read once, when first needed.
    const fdb::WorkoutData_t& GetLibrary() const;
    /// As it goes to the unit: without dates when it has any.
    fdb::FitWorkoutData_t Unscheduled(const std::wstring& name) const;

    WorkoutDatabaseIntf_t& store_;
    Device_t& device_;
    Names_t remembered_;
    TransferItems_t listing_;
    mutable glo::Optional_t<fdb::WorkoutData_t> library_;
    fdb::WorkoutData_t selection_;
    fdb::WorkoutData_t result_;
    std::wstring itemWord_;
};

} // namespace fdx
