#pragma once

#include "afx/controls/Ctrl.h"
#include "afx/controls/EditCtrlMB.h"
#include "afx/dialog/Dialog.h"
#include "fds/nodes/Node.h"

#include <string>

namespace ko {

/// "Course Properties": the name of a course, which must be new among the user's courses. On OK a changed name is
/// written; the caller refreshes the tree.
class CourseDialog_t : public afx::NoRegDialog_t {
public:
    static constexpr int NameLimit = 15;

    /// The node must stay alive while the dialog runs.
    explicit CourseDialog_t(const fds::Node_t& course, QWidget* owner = nullptr);

    const std::wstring& GetName() const { return name_; }

protected:
    void OnInitDialog() override;
    void OnOK() override;

private:
    const fds::Node_t& course_;
    std::wstring initialName_;
    std::wstring name_;
    afx::EditCtrlMB_t nameEdit_{"name", NameLimit};
};

} // namespace ko
