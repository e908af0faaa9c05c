#pragma once

#include "glo/Optional.h"

#include <concepts>
#include <source_location>
#include <string>
#include <string_view>

// Numbers as they stand in files, SQL and fields: "." for the point and no grouping, whatever the locale.

namespace glo {

template <std::integral T>
std::string ToString(T value)
{
    return std::to_string(value);
}

template <std::integral T>
std::wstring ToWString(T value)
{
    const std::string text = ToString(value);
    return {text.begin(), text.end()};
}

/// The shortest text that reads back as the same value.
std::string ToString(double value);
std::string ToString(float value);
std::wstring ToWString(double value);
std::wstring ToWString(float value);

/// With exactly that many decimals, like "%.*f".
std::string ToFixedString(double value, int decimals);
std::wstring ToFixedWString(double value, int decimals);

/// With at most that many significant digits, like "%.*g".
std::string ToGeneralString(double value, int digits = 6);
std::wstring ToGeneralWString(double value, int digits = 6);

/// Reads a whole text as a decimal number; white space around it and a leading "+" are allowed.
/// Absent when anything else is left over, or when the value is not finite or does not fit.
/// `T` is `float`, `double` or a standard integer type.
template <class T>
Optional_t<T> ParseNumber(std::string_view text);
template <class T>
Optional_t<T> ParseNumber(std::wstring_view text);

/// As `ParseNumber`, but throws `BadNumberFormat_t`.
template <class T>
T StringToNumber(std::string_view text, std::source_location where = std::source_location::current());
template <class T>
T StringToNumber(std::wstring_view text, std::source_location where = std::source_location::current());

} // namespace glo
