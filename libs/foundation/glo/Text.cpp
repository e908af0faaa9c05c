#include "glo/Text.h"

#include "glo/Assert.h"
#include "glo/Char.h"

#include <bitset>

namespace glo {
namespace {

template <class Char>
using View_t = std::basic_string_view<Char>;

template <class Char>
std::basic_string<Char> TrimAny(View_t<Char> text, View_t<Char> set)
{
    const std::size_t first = text.find_first_not_of(set);
    if (first == text.npos)
        return {};
    return std::basic_string<Char>{text.substr(first, text.find_last_not_of(set) + 1 - first)};
}

template <class Char>
std::basic_string<Char> ReplaceAllAny(View_t<Char> text, View_t<Char> from, View_t<Char> to)
{
    Assert(!from.empty());
    std::basic_string<Char> replaced;
    for (std::size_t hit; (hit = text.find(from)) != text.npos; text.remove_prefix(hit + from.size()))
        replaced.append(text.substr(0, hit)).append(to);
    replaced += text;
    return replaced;
}

template <class Char>
std::vector<std::basic_string<Char>> SplitAny(View_t<Char> text, Char separator)
{
    std::vector<std::basic_string<Char>> pieces;
    for (std::size_t hit; (hit = text.find(separator)) != text.npos; text.remove_prefix(hit + 1))
        pieces.emplace_back(text.substr(0, hit));
    pieces.emplace_back(text);
    return pieces;
}

} // namespace

std::wstring Trim(std::wstring_view text, std::wstring_view set)
{
    return TrimAny(text, set);
}

std::string Trim(std::string_view text, std::string_view set)
{
    return TrimAny(text, set);
}

std::wstring RemoveSpaces(std::wstring_view text, std::size_t start, std::size_t maxLength)
{
    std::wstring kept;
    for (std::size_t at = start; at < text.size() && kept.size() < maxLength; ++at) {
        if (!IsSpace(text[at]))
            kept += text[at];
    }
    return kept;
}

std::wstring ReplaceAll(std::wstring_view text, std::wstring_view from, std::wstring_view to)
{
    return ReplaceAllAny(text, from, to);
}

std::string ReplaceAll(std::string_view text, std::string_view from, std::string_view to)
{
    return ReplaceAllAny(text, from, to);
}

std::vector<std::wstring> Split(std::wstring_view text, wchar_t separator)
{
    return SplitAny(text, separator);
}

std::vector<std::string> Split(std::string_view text, char separator)
{
    return SplitAny(text, separator);
}

std::wstring ReplacePlaceholders(std::wstring_view text, std::span<const std::wstring_view> arguments,
                                 std::source_location where)
{
    constexpr std::wstring_view Digits = L"123456789";
    constexpr std::wstring_view Tail = L"$@";

    std::wstring filled;
    std::bitset<Digits.size()> used;
    // The "%" and the digit are looked for in the text that follows the last inserted argument, never in the
    // argument itself: an argument that ends in "%1" does not join a "$@" after its placeholder into another one.
    for (std::size_t tail; (tail = text.find(Tail)) != text.npos; text.remove_prefix(tail + Tail.size())) {
        Assert(tail >= 2 && text[tail - 2] == L'%', where);
        const std::size_t index = Digits.find(text[tail - 1]);
        Assert(index < arguments.size(), where);
        used.set(index);
        filled.append(text.substr(0, tail - 2)).append(arguments[index]);
    }
    Assert(used.count() == arguments.size(), where);
    filled += text;
    return filled;
}

} // namespace glo
