#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace bin {
class istream;
class ostream;
} // namespace bin

// The shapes of text in GPS records, all in the user's ANSI code page.

namespace iog {

/// N bytes: upper case by the same rules in every language, as units know only those, cut or filled with spaces. Read:
/// NUL bytes skipped, trailing spaces and then underscores removed.
void WriteFixedField(bin::ostream& stream, std::wstring_view text, std::size_t size);
std::wstring ReadFixedField(bin::istream& stream, std::size_t size);

/// At most `limit` bytes, the NUL included.
void WriteBoundedText(bin::ostream& stream, std::wstring_view text, std::size_t limit);
std::wstring ReadBoundedText(bin::istream& stream, std::size_t limit);

/// Trailing spaces, then trailing underscores, removed.
std::wstring TrimTrailing(std::wstring text);

/// Cuts a narrow text to a byte count, or a wide one to a character count.
std::string CutBytes(std::string text, std::size_t bytes);
std::wstring CutCharacters(std::wstring text, std::size_t characters);

} // namespace iog
