#pragma once

#include <string>
#include <string_view>

namespace glo::impl {

inline constexpr wchar_t ReplacementCharacter = L'\uFFFD';

/// What becomes of a byte that is not part of a valid sequence.
enum class StrayBytes_t {
    Replace,

    /// It is kept as a lone surrogate, which encodes as that byte again. File names need not be UTF-8.
    Keep,
};

std::wstring DecodeUtf8(std::string_view text, StrayBytes_t strayBytes);
std::string EncodeUtf8(std::wstring_view text, StrayBytes_t strayBytes);

/// In range, and no surrogate.
constexpr bool IsScalarValue(char32_t code)
{
    return code < 0xD800 || (code > 0xDFFF && code <= 0x10FFFF);
}

} // namespace glo::impl
