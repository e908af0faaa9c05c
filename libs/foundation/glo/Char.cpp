#include "glo/Char.h"

#include "glo/Encoding.h"
#include "glo/impl/Languages.h"

#include <QChar>

#include <algorithm>

namespace glo {
namespace {

constexpr wchar_t DottedCapitalI = L'İ';
constexpr wchar_t DotlessSmallI = L'ı';

wchar_t Widen(char character)
{
    return ToWide({&character, 1}, DefaultCodePage).front();
}

/// In these languages "i" and "I" are different letters, each with both cases.
bool KeepsDotOfI(LocaleId_t locale)
{
    const QLocale::Language language = impl::ToQLocale(locale).language();
    return language == QLocale::Turkish || language == QLocale::Azerbaijani;
}

/// Narrows text whose case was mapped. Where the code page lacks the other case, the original stays.
std::string NarrowMapped(std::wstring_view mapped, std::string_view original)
{
    std::string narrow = ToNarrow(mapped, DefaultCodePage);
    std::ranges::transform(narrow, original, narrow.begin(), [](char to, char from) { return to == '?' ? from : to; });
    return narrow;
}

} // namespace

std::uint16_t GetCharType(wchar_t character)
{
    const auto code = static_cast<char32_t>(character);
    const QChar::Category category = QChar::category(code);
    const std::pair<bool, CharType_t> tests[] = {
        {QChar::isUpper(code), UpperChar},
        {QChar::isLower(code), LowerChar},
        {QChar::isDigit(code), DigitChar},
        {QChar::isSpace(code), SpaceChar},
        {QChar::isPunct(code) || QChar::isSymbol(code), PunctuationChar},
        {category == QChar::Other_Control, ControlChar},
        {category == QChar::Separator_Space || character == L'\t', BlankChar},
        {std::wstring_view{L"0123456789abcdefABCDEF"}.find(character) != std::wstring_view::npos, HexDigitChar},
        {QChar::isLetter(code), LetterChar},
        {category != QChar::Other_NotAssigned, DefinedChar},
    };

    std::uint16_t type = 0;
    for (const auto& [holds, bit] : tests)
        type |= holds ? bit : 0;
    return type;
}

std::uint16_t GetCharType(char character)
{
    return GetCharType(Widen(character));
}

// Control characters are defined too, yet not printable: where a character is shown, a tab or a line end must be
// told by its number.
// Defined and not a control character. A test for any class bit but the control one would pass every defined
// character, a tab or a NUL among them, since those carry the defined bit too; the callers ask this to tell a
// character that can be shown from one that must be written as its number.
bool IsPrintable(wchar_t character)
{
    return (GetCharType(character) & (DefinedChar | ControlChar)) == DefinedChar;
}

bool IsPrintable(char character)
{
    return IsPrintable(Widen(character));
}

bool IsSpace(wchar_t character)
{
    return GetCharType(character) & (SpaceChar | BlankChar);
}

bool IsDigit(wchar_t character)
{
    return GetCharType(character) & DigitChar;
}

bool IsAlnum(wchar_t character)
{
    return GetCharType(character) & (LetterChar | DigitChar);
}

bool IsWordBreak(wchar_t character)
{
    return !IsAlnum(character) && character != L'\'';
}

bool IsWordBreak(char character)
{
    return IsWordBreak(Widen(character));
}

// Each character is mapped by itself, a NUL too, and the text keeps its length: cutting it at its first NUL would
// lose the rest without a word.
std::wstring ToUpper(std::wstring_view text, LocaleId_t locale)
{
    const bool keepsDot = KeepsDotOfI(locale);
    std::wstring upper{text};
    for (wchar_t& character : upper)
        character = keepsDot && character == L'i' ? DottedCapitalI : ToUpperChar(character);
    return upper;
}

std::string ToUpper(std::string_view text, LocaleId_t locale)
{
    return NarrowMapped(ToUpper(ToWide(text, DefaultCodePage), locale), text);
}

std::wstring ToLower(std::wstring_view text, LocaleId_t locale)
{
    std::wstring lower{text};
    ToLowerInPlace(lower, locale);
    return lower;
}

void ToLowerInPlace(std::span<wchar_t> text, LocaleId_t locale)
{
    const bool keepsDot = KeepsDotOfI(locale);
    for (wchar_t& character : text) {
        if (character == DottedCapitalI)
            character = L'i';
        else if (keepsDot && character == L'I')
            character = DotlessSmallI;
        else
            character = static_cast<wchar_t>(QChar::toLower(static_cast<char32_t>(character)));
    }
}

void ToLowerInPlace(std::span<char> text, LocaleId_t locale)
{
    const std::string_view original{text.data(), text.size()};
    std::ranges::copy(NarrowMapped(ToLower(ToWide(original, DefaultCodePage), locale), original), text.begin());
}

wchar_t ToUpperChar(wchar_t character)
{
    return static_cast<wchar_t>(QChar::toUpper(static_cast<char32_t>(character)));
}

char ToUpperChar(char character)
{
    return ToUpper(std::string_view{&character, 1}, DefaultLanguageId).front();
}

} // namespace glo
