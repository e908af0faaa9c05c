#pragma once

#include "glo/Date.h"
#include "glo/Exception.h"
#include "glo/Numeric.h"
#include "glo/Optional.h"

#include <cmath>
#include <concepts>
#include <string>
#include <string_view>
#include <type_traits>

// A stored value is outside input: another program, a damaged page or a hostile hand may have written anything
// that the column's type holds. What the model cannot hold is taken as unset, with a line in the debug log that
// names the column and the value, so that the account still opens and the user can set the value again.
namespace fds {

/// The line in the debug log for a value of `field` that was taken as unset, and why.
void LogUnsetValue(std::string_view field, std::wstring_view why);

/// The value, when `To` holds it (a fraction is cut off); else unset.
template <std::integral To, class From>
    requires std::is_arithmetic_v<From>
glo::Optional_t<To> FitOrUnset(From value, std::string_view field)
{
    try {
        return glo::NumericCast<To>(value);
    } catch (const glo::OutOfRange_t& failure) {
        LogUnsetValue(field, failure.GetMessage());
        return {};
    }
}

template <std::integral To, class From>
glo::Optional_t<To> FitOrUnset(const glo::Optional_t<From>& value, std::string_view field)
{
    return value ? FitOrUnset<To>(*value, field) : glo::Optional_t<To>{};
}

/// The code as an enumeration whose codes run from 0 to `last`; else unset.
template <class Enum, class Code>
    requires std::is_enum_v<Enum>
glo::Optional_t<Enum> KnownOrUnset(Code code, Enum last, std::string_view field)
{
    const auto number = static_cast<long long>(code);
    if (number >= 0 && number <= static_cast<long long>(last))
        return static_cast<Enum>(number);
    LogUnsetValue(field, L"unknown code " + std::to_wstring(number));
    return {};
}

/// A finite number within the bounds; else unset.
template <std::floating_point To = double, class From>
glo::Optional_t<To> FiniteOrUnset(From value, double lowest, double highest, std::string_view field)
{
    if (std::isfinite(static_cast<double>(value)) && value >= lowest && value <= highest)
        return static_cast<To>(value);
    LogUnsetValue(field, L"value " + std::to_wstring(static_cast<double>(value)) + L" out of range");
    return {};
}

/// A day of the calendar between the years 1 and 9999; else unset.
glo::Optional_t<glo::Date_t> RealDateOrUnset(const glo::Date_t& date, std::string_view field);

} // namespace fds
