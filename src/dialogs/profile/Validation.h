#pragma once

#include "glo/NonCopyable.h"

namespace ko {

/// The check of a page's typed values, which runs once at a time: a check that shows a warning moves the focus, and
/// the field that the focus leaves would start a check of its own. While one runs, the fields' handlers do nothing.
///
///     afx::OnFieldLeft(maxEdit_, validation_.Guard([this] { ValidateMaximum(); }));
///
///     bool Page_t::ValidateMaximum()
///     {
///         const Validation_t::Hold_t hold{validation_};
///         ...
///     }
class Validation_t : glo::NonCopyable_t {
public:
    /// Marks a check as running for as long as it lives, however the check ends.
    class Hold_t : glo::NonCopyable_t {
    public:
        explicit Hold_t(Validation_t& validation) : validation_(validation) { validation_.running_ = true; }
        ~Hold_t() { validation_.running_ = false; }

    private:
        Validation_t& validation_;
    };

    bool IsRunning() const { return running_; }

    /// A handler that runs `check` with the handler's arguments unless a check is running. The validation must
    /// outlive it.
    template <class Check>
    auto Guard(Check check)
    {
        return [this, check](auto&... arguments) {
            if (!running_)
                check(arguments...);
        };
    }

private:
    bool running_ = false;
};

} // namespace ko
