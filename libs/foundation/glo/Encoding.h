#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// Text is `std::wstring`, one code point an element. These convert it at the edges of the program.

namespace glo {

/// A Windows code page number, as devices and stored files use them.
using CodePage_t = std::uint32_t;

inline constexpr CodePage_t DefaultCodePage = 1252;
inline constexpr CodePage_t AsciiCodePage = 20127;
inline constexpr CodePage_t Utf8CodePage = 65001;

/// A character that the code page lacks becomes "?". Throws `win::Error_t` for an unknown code page.
std::string ToNarrow(std::wstring_view text, CodePage_t codePage);

/// An invalid sequence becomes U+FFFD. Throws `win::Error_t` for an unknown code page.
std::wstring ToWide(std::string_view text, CodePage_t codePage);

/// Throws `win::Error_t` for an invalid sequence too.
std::wstring ToWideStrict(std::string_view text, CodePage_t codePage);

/// These four never fail: what is invalid becomes U+FFFD.
std::string ToUtf8(std::wstring_view text);
std::wstring FromUtf8(std::string_view text);
std::u16string ToUtf16(std::wstring_view text);
std::wstring FromUtf16(std::u16string_view text);

} // namespace glo
