#pragma once

#include "afx/controls/EditCtrl.h"
#include "glo/Optional.h"

#include <QWidget>

#include <functional>
#include <string>

// What the dialogs of the profile share: the numbers they read on confirming, and how they point the user at a field.
namespace ko {

/// The number that a field shows, after the field has put its limits in place and shown the number in its own form,
/// so that what is stored is what the user sees, however the user left the field.
template <afx::FieldNumber T>
T SettleValue(afx::EditCtrl_t& field)
{
    field.ApplyLimits();
    const T value = field.GetValue<T>();
    field.SetValue(value);
    return value;
}

/// The same for a field that may be left empty: absent then.
template <afx::FieldNumber T>
glo::Optional_t<T> SettleOptionalValue(afx::EditCtrl_t& field)
{
    field.ApplyLimits();
    const glo::Optional_t<T> value = field.FindValue<T>();
    if (value)
        field.SetValue(*value);
    return value;
}

/// Brings the control into view, on whatever tab or stacked panel it lies, and gives it the focus.
void RefocusControl(QWidget* control);

/// A warning box with the text; nothing for an empty text.
bool ShowWarning(const std::wstring& text);

/// What the profile sheet says the athlete's resting heart rate is, while it is being edited.
using RestingHeartRateSource_t = std::function<glo::Optional_t<std::uint8_t>()>;

} // namespace ko
