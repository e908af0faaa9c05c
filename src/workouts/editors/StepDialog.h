#pragma once

#include "afx/dialog/EmbeddedDialog.h"
#include "fdb/workout/step/Step.h"
#include "glo/AutoPtr.h"

#include <string>

namespace ko {

/// The editor of one step of the workout editor's tree. It copies what it shows from the step it is built from and
/// never writes into the model: the workout editor asks it for a new step when the workout is stored.
class StepDialog_t : public afx::EmbeddedDialog_t {
public:
    using EmbeddedDialog_t::EmbeddedDialog_t;

    /// The sentence that the tree shows for the step.
    virtual std::wstring GetDescription() = 0;
    /// A new step from the controls. A repeat comes without the steps it repeats.
    virtual glo::AutoPtr_t<fdb::Step_t> CreateStep() = 0;
    virtual bool IsRepeat() const = 0;
};

} // namespace ko
