#pragma once

#include "afx/controls/EditCtrl.h"
#include "dialogs/profile/Fields.h"

#include <string>
#include <utility>

namespace ko {

/// The low and high field of one zone, both for whole numbers within the same range. The high field of all but the
/// last zone only shows where the next zone begins, and is disabled by its page.
class ZoneEditRow_t {
public:
    /// The fields are named `<name>Low` and `<name>High`.
    ZoneEditRow_t(const std::string& name, double minimum, double maximum);

    afx::EditCtrl_t& GetLow() { return low_; }
    afx::EditCtrl_t& GetHigh() { return high_; }

    /// Each brought within its field's range.
    template <afx::FieldNumber T>
    void SetValues(T low, T high)
    {
        low_.SetValue(low);
        high_.SetValue(high);
    }

    /// As the fields show them, once they have put their limits in place.
    template <afx::FieldNumber T>
    std::pair<T, T> GetValues()
    {
        return {SettleValue<T>(low_), SettleValue<T>(high_)};
    }

    /// A new range applies to the shown numbers at once.
    void SetRanges(double minimum, double maximum);

private:
    afx::EditCtrl_t low_;
    afx::EditCtrl_t high_;
};

} // namespace ko
