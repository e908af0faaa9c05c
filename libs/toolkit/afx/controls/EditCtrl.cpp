#include "afx/controls/EditCtrl.h"

#include "afx/controls/Ctrl.h"
#include "afx/dialog/FieldLeft.h"
#include "glo/LeadingNumber.h"
#include "glo/NumberText.h"
#include "glo/Numeric.h"
#include "glo/win/Locale.h"

#include <QFocusEvent>

#include <cmath>
#include <limits>

namespace afx {

EditCtrl_t::EditCtrl_t(const char* name) : EditCtrl_t(name, Options_t{}) {}

EditCtrl_t::EditCtrl_t(const char* name, const Options_t& options) : options_(options)
{
    setObjectName(name);
    setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    OnEdit(*this, [this] { OnChange(); });
}

template <FieldNumber T>
bool EditCtrl_t::TryParse(T& value, const std::wstring& typed)
{
    const std::wstring text = win::FromLocalNumber(typed);
    const auto number = [&] {
        if constexpr (std::is_integral_v<T>)
            return glo::ReadLeadingInteger(text);
        else
            return glo::ReadLeadingReal(text);
    }();

    // Only a byte refuses a minus sign; a negative 16-bit number wraps around.
    constexpr double Greatest = std::numeric_limits<T>::max();
    constexpr double Least = std::is_same_v<T, std::uint8_t> ? 0 : -Greatest;
    if (!number || number->value < Least || number->value > Greatest)
        return false;
    value = static_cast<T>(number->value);
    return true;
}

template <FieldNumber T>
std::wstring EditCtrl_t::Format(T value) const
{
    // An exact half goes away from zero, as Round takes the limits, and not to the even digit as "%.1f" would: 72.25
    // shows, and so reads back, as 72.3 and 92.5 in a field without decimals as 93, the way a user rounds by hand.
    if constexpr (std::is_integral_v<T>)
        return glo::ToWString(value);
    else
        return win::ToLocalNumber(options_.fixed ? glo::ToFixedWString(Round(value), options_.decimals)
                                                 : glo::ToGeneralWString(value));
}

template <FieldNumber T>
glo::Optional_t<T> EditCtrl_t::FindUnchecked() const
{
    T value{};
    if (!TryParse(value, GetText(*this)) || !TryParse(value, Format(value)))
        return {};
    return value;
}

template <FieldNumber T>
T EditCtrl_t::Clamp(T value) const
{
    // A limit may lie outside the kind (a minimum of -1 for a byte); converting such a double would be undefined.
    const double limited = glo::Clamp<double>(value, options_.minimum, options_.maximum);
    return static_cast<T>(std::clamp<double>(limited, std::numeric_limits<T>::lowest(), std::numeric_limits<T>::max()));
}

template <FieldNumber T>
glo::Optional_t<T> EditCtrl_t::FindValue() const
{
    if (const auto value = FindUnchecked<T>())
        return Clamp(*value);
    return {};
}

template <FieldNumber T>
T EditCtrl_t::GetValue() const
{
    T value{};
    GetValue(value);
    return value;
}

template <FieldNumber T>
void EditCtrl_t::GetValue(T& value) const
{
    const auto found = FindValue<T>();
    if (!text().isEmpty())
        value = found.GetOr(0);
    if (!found)
        ThrowUnreadable();
}

template <FieldNumber T>
void EditCtrl_t::SetValue(T value)
{
    SetText(*this, Format(Clamp(value)));
}

double EditCtrl_t::GetUncheckedDouble() const
{
    const auto value = FindUnchecked<double>();
    if (!value)
        ThrowUnreadable();
    return *value;
}

void EditCtrl_t::ThrowUnreadable() const
{
    if (text().isEmpty())
        throw EmptyInput_t{};
    throw glo::InvalidInput_t{GetText(*this)};
}

void EditCtrl_t::SetMinimum(Limit_t minimum)
{
    options_.minimum = minimum ? Limit_t{Round(*minimum)} : minimum;
    if (minimum)
        ApplyLimits();
}

void EditCtrl_t::SetMaximum(Limit_t maximum)
{
    options_.maximum = maximum ? Limit_t{Round(*maximum)} : maximum;
    if (maximum)
        ApplyLimits();
}

double EditCtrl_t::Round(double value) const
{
    // std::round rather than a cut to a 32-bit integer, which would wrap a distance in metres above 2^31 / 10^decimals,
    // such as a limit of 42949672.95 m with two decimals; it too takes halves away from zero.
    const double scale = std::pow(10.0, options_.decimals);
    return std::isfinite(value * scale) ? std::round(value * scale) / scale : value;
}

void EditCtrl_t::OnChange()
{
    if (!options_.maximum)
        return;
    const double maximum = *options_.maximum;
    const auto value = FindUnchecked<double>();
    if (!value)
        ReplaceMissingNumber();
    else if (*value > maximum && (options_.decimals <= 0 || Round(*value) > Round(maximum)))
        ShowLimit(maximum);
}

void EditCtrl_t::ApplyLimits()
{
    const auto value = FindUnchecked<double>();
    if (!value)
        ReplaceMissingNumber();
    else if (Clamp(*value) != *value)
        ShowLimit(Clamp(*value));
}

void EditCtrl_t::ReplaceMissingNumber()
{
    if (options_.minimum && !(text().isEmpty() && options_.emptyAllowed))
        ShowLimit(*options_.minimum);
}

void EditCtrl_t::ShowLimit(double limit)
{
    SetValue(limit);
    // Selected, a limit put in place of a number above the maximum gives way to the next key, which starts a new
    // number; with the caret left in it, each further digit would make a number above the maximum again. Only a field
    // that has the focus selects it: a line edit drops its selection as the focus leaves, so one selected on leaving
    // or while another field has the focus would be gone before the user could see it.
    if (hasFocus())
        selectAll();
}

void EditCtrl_t::focusOutEvent(QFocusEvent* event)
{
    // Qt takes the focus for a context menu or another window's activation, where the user has not left the field
    // and comes back to go on typing; only a real departure corrects the text.
    const QString before = text();
    if (IsFieldLeft(event->reason()))
        ApplyLimits();

    // To the dialog this is one more edit, from which it may have to work out other fields.
    if (text() != before)
        emit textEdited(text());
    Guarded_t::focusOutEvent(event);
}

QSize EditCtrl_t::sizeHint() const
{
    constexpr int Digits = 9;
    return {Digits * fontMetrics().horizontalAdvance('0'), Guarded_t::sizeHint().height()};
}

// The argument is a type, which parentheses would not leave one.
// NOLINTBEGIN(bugprone-macro-parentheses)
#define AFX_INSTANTIATE_FIELD_NUMBER(T)                                                                                \
    template T EditCtrl_t::GetValue<T>() const;                                                                        \
    template void EditCtrl_t::GetValue(T&) const;                                                                      \
    template glo::Optional_t<T> EditCtrl_t::FindValue<T>() const;                                                      \
    template void EditCtrl_t::SetValue(T);                                                                             \
    template std::wstring EditCtrl_t::Format(T) const;                                                                 \
    template bool EditCtrl_t::TryParse(T&, const std::wstring&);
// NOLINTEND(bugprone-macro-parentheses)

AFX_INSTANTIATE_FIELD_NUMBER(float)
AFX_INSTANTIATE_FIELD_NUMBER(double)
AFX_INSTANTIATE_FIELD_NUMBER(std::uint16_t)
AFX_INSTANTIATE_FIELD_NUMBER(std::uint8_t)

} // namespace afx
