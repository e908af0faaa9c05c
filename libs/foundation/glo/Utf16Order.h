#pragma once

#include <algorithm>
#include <cstdint>
#include <string_view>

namespace glo {

/// Whether `a` comes before `b` by their UTF-16 code units, the order in which units, stored files and the lists of
/// the program keep names. It differs from the order of the code points of a wide string only where a character
/// beyond U+FFFF meets one from U+E000 to U+FFFF: the first is written with a unit from U+D800 to U+DBFF, so it comes
/// before. No text is converted.
inline bool Utf16Less(std::wstring_view a, std::wstring_view b)
{
    const auto rank = [](wchar_t c) -> std::int64_t { return c >= 0xE000 && c <= 0xFFFF ? c + 0x110000 : c; };
    return std::ranges::lexicographical_compare(a, b, {}, rank, rank);
}

/// `Utf16Less` for sorting, maps and sets.
struct Utf16Less_t {
    using is_transparent = void;

    bool operator()(std::wstring_view a, std::wstring_view b) const { return Utf16Less(a, b); }
};

} // namespace glo
