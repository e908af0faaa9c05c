#include "xml/Converters.h"

#include "glo/Char.h"
#include "xml/Exception.h"

#include <fmt/xchar.h>

#include <algorithm>

namespace xml {
namespace {

constexpr std::wstring_view HexDigits = L"0123456789abcdef";

constexpr std::wstring_view Base64Alphabet = L"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr wchar_t Padding = L'=';
constexpr std::size_t GroupBytes = 3;
constexpr std::size_t GroupCharacters = 4;
constexpr std::size_t LineBytes = 19 * GroupBytes;

/// Reads a pair as a number is read: white space and a sign before it are skipped, and reading stops at the first
/// character that is not a hexadecimal digit, so that "1g" gives 1 and "g1" gives 0. A "-" negates the number, of
/// which the low byte counts: "-1" gives ff.
std::uint8_t ReadHexByte(std::wstring_view pair)
{
    pair.remove_prefix(std::min(pair.find_first_not_of(L" \t\r\n\v\f"), pair.size()));
    const bool negative = pair.starts_with(L'-');
    if (negative || pair.starts_with(L'+'))
        pair.remove_prefix(1);
    std::size_t value = 0;
    for (const wchar_t c : pair) {
        const std::size_t digit = HexDigits.find(static_cast<wchar_t>(std::towlower(c)));
        if (digit == std::wstring_view::npos)
            break;
        value = value * HexDigits.size() + digit;
    }
    return static_cast<std::uint8_t>(negative ? 0 - value : value);
}

void AppendBase64Group(const std::uint8_t* bytes, std::size_t count, std::wstring& text)
{
    std::uint32_t bits = 0;
    for (std::size_t i = 0; i < GroupBytes; ++i)
        bits = bits << 8 | (i < count ? bytes[i] : 0);
    for (std::size_t i = 0; i < GroupCharacters; ++i)
        text += i <= count ? Base64Alphabet[bits >> (18 - 6 * i) & 0x3F] : Padding;
}

// The refusals say what is wrong with the text: they reach the user with the file that held it, where an empty
// message would leave nothing to go on.
[[noreturn]] void RefuseBase64Character(wchar_t c)
{
    throw Exception_t{
        fmt::format(L"Base64 text: character U+{:04X} is not of its alphabet", static_cast<std::uint32_t>(c))};
}

void ReadBase64Group(std::wstring_view group, glo::Bytes_t& bytes)
{
    std::uint32_t bits = 0;
    std::size_t padding = 0;
    for (const wchar_t c : group) {
        const std::size_t sextet = Base64Alphabet.find(c);
        if (c == Padding)
            ++padding;
        else if (sextet == std::wstring_view::npos)
            RefuseBase64Character(c);
        bits = bits << 6 | (padding == 0 ? static_cast<std::uint32_t>(sextet) : 0);
    }
    for (std::size_t i = 0; i + padding < GroupBytes; ++i)
        bytes.push_back(static_cast<std::uint8_t>(bits >> (16 - 8 * i)));
}

} // namespace

std::wstring hexBinaryConverter_t::ToString(const glo::Bytes_t& value)
{
    std::wstring text;
    for (const std::uint8_t byte : value)
        text += {HexDigits[byte >> 4], HexDigits[byte & 0xF]};
    return text;
}

glo::Bytes_t hexBinaryConverter_t::FromString(std::wstring_view text)
{
    glo::Bytes_t bytes;
    for (std::size_t at = 0; at < text.size(); at += 2)
        bytes.push_back(ReadHexByte(text.substr(at, 2)));
    return bytes;
}

std::wstring base64BinaryConverter_t::ToString(const glo::Bytes_t& value)
{
    std::wstring text;
    for (std::size_t at = 0; at < value.size(); at += GroupBytes) {
        const std::size_t count = std::min(GroupBytes, value.size() - at);
        AppendBase64Group(&value[at], count, text);
        if ((at + count) % LineBytes == 0)
            text += L"\r\n";
    }
    return text;
}

glo::Bytes_t base64BinaryConverter_t::FromString(std::wstring_view text)
{
    std::wstring significant{text};
    // White space is every space and blank, the no-break ones too, by the character's own class: the C library's
    // classes leave the no-break spaces out and, in a locale of another character set, every space beyond ASCII.
    std::erase_if(significant, [](wchar_t c) { return glo::IsSpace(c); });
    // A foreign character is told before a short last group, as the groups are read in order.
    const auto foreign = std::ranges::find_if(
        significant, [](wchar_t c) { return c != Padding && Base64Alphabet.find(c) == std::wstring_view::npos; });
    if (foreign != significant.end())
        RefuseBase64Character(*foreign);
    if (significant.size() % GroupCharacters != 0)
        throw Exception_t{fmt::format(L"Base64 text of {} characters, expected a multiple of {}", significant.size(),
                                      GroupCharacters)};

    glo::Bytes_t bytes;
    for (std::size_t at = 0; at < significant.size(); at += GroupCharacters)
        ReadBase64Group(std::wstring_view{significant}.substr(at, GroupCharacters), bytes);
    return bytes;
}

} // namespace xml
