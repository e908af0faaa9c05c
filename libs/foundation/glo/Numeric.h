#pragma once

#include "glo/Optional.h"

#include <concepts>
#include <cstdint>
#include <limits>
#include <source_location>
#include <type_traits>

namespace glo {

/// Throws `OutOfRange_t` whose message names the value and the range that it had to fit. The text is made only here,
/// so that a check costs no more than its comparison until it fails.
[[noreturn]] void FailRange(std::int64_t value, std::int64_t least, std::uint64_t greatest,
                            std::source_location where = std::source_location::current());
[[noreturn]] void FailRange(std::uint64_t value, std::int64_t least, std::uint64_t greatest,
                            std::source_location where = std::source_location::current());
[[noreturn]] void FailRange(long double value, std::int64_t least, std::uint64_t greatest,
                            std::source_location where = std::source_location::current());

namespace impl {

/// The value as one of the three kinds that `FailRange` names.
template <class From>
constexpr auto Widen(From value)
{
    if constexpr (std::is_floating_point_v<From>)
        return static_cast<long double>(value);
    else if constexpr (std::is_signed_v<From>)
        return static_cast<std::int64_t>(value);
    else
        return static_cast<std::uint64_t>(value);
}

} // namespace impl

/// Converts to an integer type, cutting off any fraction.
/// Throws `OutOfRange_t` for a value below the type's least or above its greatest, and for NaN, naming the value and
/// the type's range.
template <std::integral To, class From>
    requires std::is_arithmetic_v<From>
constexpr To NumericCast(From value, std::source_location where = std::source_location::current())
{
    // The wide type holds every 64-bit integer exactly.
    static_assert(std::numeric_limits<long double>::digits >= 64);
    const auto wide = static_cast<long double>(value);
    if (!(wide >= std::numeric_limits<To>::min() && wide <= std::numeric_limits<To>::max())) [[unlikely]]
        FailRange(impl::Widen(value), std::numeric_limits<To>::min(), std::numeric_limits<To>::max(), where);
    return static_cast<To>(value);
}

/// `NumericCast` between two integer types.
template <std::integral To, std::integral From>
constexpr To NarrowCast(From value, std::source_location where = std::source_location::current())
{
    return NumericCast<To>(value, where);
}

/// The nearest integer, halves away from zero. A result that `To` cannot hold saturates, and NaN gives 0.
template <std::integral To = std::int32_t>
constexpr To Round(double value)
{
    constexpr To Least = std::numeric_limits<To>::min();
    constexpr To Greatest = std::numeric_limits<To>::max();
    if (value <= static_cast<double>(Least))
        return Least;
    if (value >= static_cast<double>(Greatest))
        return Greatest;
    if (value != value)
        return 0;
    const auto whole = static_cast<To>(value);
    const double fraction = value - static_cast<double>(whole);
    return static_cast<To>(whole + (fraction >= 0.5) - (fraction <= -0.5));
}

/// Limits a value. An absent bound does not limit, and the minimum is tested first.
template <class T>
constexpr T Clamp(T value, const std::type_identity_t<Optional_t<T>>& minimum,
                  const std::type_identity_t<Optional_t<T>>& maximum)
{
    if (minimum && value < *minimum)
        return *minimum;
    if (maximum && *maximum < value)
        return *maximum;
    return value;
}

} // namespace glo
