#pragma once

#include <cstddef>
#include <source_location>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace glo {

/// The text without the leading and trailing characters that belong to the set.
std::wstring Trim(std::wstring_view text, std::wstring_view set = L" \r\n\t");
std::string Trim(std::string_view text, std::string_view set = " \r\n\t");

/// The characters from `start` on that are not spaces, at most `maxLength` of them.
std::wstring RemoveSpaces(std::wstring_view text, std::size_t start = 0, std::size_t maxLength = std::wstring::npos);

/// Replaces from left to right, never looking at what it inserted. `from` must not be empty.
std::wstring ReplaceAll(std::wstring_view text, std::wstring_view from, std::wstring_view to);
std::string ReplaceAll(std::string_view text, std::string_view from, std::string_view to);

/// The pieces between separators, empty ones included: there is always one more than there are separators.
std::vector<std::wstring> Split(std::wstring_view text, wchar_t separator);
std::vector<std::string> Split(std::string_view text, char separator);

/// Fills "%1$@" to "%9$@" with the arguments, which are not searched for placeholders themselves.
/// Asserts, at the caller's place, that every "$@" is such a placeholder and that every argument is used.
std::wstring ReplacePlaceholders(std::wstring_view text, std::span<const std::wstring_view> arguments,
                                 std::source_location where = std::source_location::current());

} // namespace glo
