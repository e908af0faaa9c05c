#pragma once

#include "afx/controls/EditCtrl.h"
#include "glo/Optional.h"

#include <QWidget>

#include <functional>
#include <string>

// What the dialogs of the profile share: the numbers they read on confirming, and how they point the user at a field.
namespace ko {

/// The number that a field shows, once the field has put its limits in place and shown the number in its own form, so
/// that what is stored is what the user sees however the field was left, even by Enter: ".5" in a field of whole
/// numbers becomes 1, and a minus sign in front of a count becomes the minimum.
template <afx::FieldNumber T>
T SettleValue(afx::EditCtrl_t& field)
{
    field.ApplyLimits();
    if (const glo::Optional_t<double> shown = field.FindValue<double>())
        field.SetValue(*shown);
    if (const glo::Optional_t<T> value = field.FindValue<T>()) {
        field.SetValue(*value);
        return *value;
    }
    field.SetValue(T{});
    return field.GetValue<T>();
}

/// The same for a field that may be left empty: absent then.
template <afx::FieldNumber T>
glo::Optional_t<T> SettleOptionalValue(afx::EditCtrl_t& field)
{
    field.ApplyLimits();
    if (field.text().isEmpty())
        return {};
    return SettleValue<T>(field);
}

/// Brings the control into view, on whatever tab or stacked panel it lies, and gives it the focus.
void RefocusControl(QWidget* control);

/// A warning box with the text; nothing for an empty text.
bool ShowWarning(const std::wstring& text);

/// What the profile sheet says the athlete's resting heart rate is, while it is being edited.
using RestingHeartRateSource_t = std::function<glo::Optional_t<std::uint8_t>()>;

} // namespace ko
