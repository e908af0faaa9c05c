#pragma once

#include "glo/Optional.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

// Reads the number with which a typed text begins, whatever follows it: "72,5" begins with 72 and "1e" with 1.
// White space and a sign may come first. Absent when there is no number, or when it is too large for its kind; a real
// number too small for a double is zero.
namespace glo {

template <class T>
struct LeadingNumber_t {
    T value;
    std::size_t length; ///< The characters that were read.
};

/// Decimal only, with an optional point and exponent.
Optional_t<LeadingNumber_t<double>> ReadLeadingReal(std::wstring_view text);

/// Hexadecimal when the text's very first characters are "0x" or "0X".
Optional_t<LeadingNumber_t<std::int64_t>> ReadLeadingInteger(std::wstring_view text);

} // namespace glo
