#pragma once

#include "glo/LocaleId.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

// Character classes and case. Narrow characters are in `DefaultCodePage`.

namespace glo {

/// The bits of `GetCharType`. A character's classes come from the Unicode tables, which are the same in every
/// locale, so the functions that ask for them take none.
enum CharType_t : std::uint16_t {
    UpperChar = 0x1,
    LowerChar = 0x2,
    DigitChar = 0x4,
    SpaceChar = 0x8,
    PunctuationChar = 0x10,
    ControlChar = 0x20,
    BlankChar = 0x40,
    HexDigitChar = 0x80,
    LetterChar = 0x100,
    DefinedChar = 0x200,
};

std::uint16_t GetCharType(wchar_t character);
std::uint16_t GetCharType(char character);

bool IsPrintable(wchar_t character);
bool IsPrintable(char character);
bool IsSpace(wchar_t character);
bool IsDigit(wchar_t character);
bool IsAlnum(wchar_t character);

/// Neither a letter, a digit nor an apostrophe: a contraction is one word.
bool IsWordBreak(wchar_t character);
bool IsWordBreak(char character);

/// Case by the rules of the locale's language. One character maps to one, so lengths stay, and a NUL inside the
/// text is mapped like any other character with the rest after it: cutting there would drop that rest unseen.
std::wstring ToUpper(std::wstring_view text, LocaleId_t locale = UserLocale);
std::string ToUpper(std::string_view text, LocaleId_t locale = UserLocale);
std::wstring ToLower(std::wstring_view text, LocaleId_t locale = UserLocale);
void ToLowerInPlace(std::span<wchar_t> text, LocaleId_t locale = UserLocale);
void ToLowerInPlace(std::span<char> text, LocaleId_t locale = UserLocale);

/// The same in every language.
wchar_t ToUpperChar(wchar_t character);
char ToUpperChar(char character);

} // namespace glo
