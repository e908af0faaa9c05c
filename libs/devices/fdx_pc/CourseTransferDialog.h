#pragma once

// The choice of the courses to send, when the account's do not all fit the unit. Courses join the list without a
// test; the share of the unit's room that the list takes shows below it, red above 100 percent, and OK waits until
// the choice fits.

#include "fdb/course/CourseData.h"
#include "fdx/Device.h"
#include "fdx/transfer/Stores.h"
#include "fdx_pc/impl/SelectionDialog.h"
#include "glo/Optional.h"

#include <QColor>

namespace fdx {

class CourseTransferDialog_t : public impl::SelectionDialog_t {
public:
    /// The store, the device and the courses outlive the dialog; `remembered` names the courses to offer first.
    CourseTransferDialog_t(CourseDatabaseIntf_t& store, Device_t& device, const fdb::CourseData_t& courses,
                           Names_t remembered, QWidget* owner = nullptr);

    /// After Ok: the chosen courses.
    const fdb::CourseData_t& GetResult() const { return result_; }

protected:
    void OnInitDialog() override;
    void OnOK() override;

private:
    void OnAdd() override;
    void RemoveNames(const std::vector<std::wstring>& names) override;
    void Refresh() override;
    bool CanAdd() const override;
    bool CanConfirm() const override;
    /// Asks the unit about the chosen courses, which happens only when they change.
    void UpdateRoomText();

    CourseDatabaseIntf_t& store_;
    Device_t& device_;
    const fdb::CourseData_t& library_;
    Names_t selected_;
    TransferItems_t listing_;
    fdb::CourseData_t result_;
    glo::Optional_t<QColor> roomColor_;
    bool fits_ = false;
};

} // namespace fdx
