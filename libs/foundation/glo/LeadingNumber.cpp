#include "glo/LeadingNumber.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <string>

namespace glo {
namespace {

/// One character for each, so that positions hold.
std::string ToAscii(std::wstring_view text)
{
    std::string ascii;
    for (const wchar_t character : text)
        ascii += character > 0 && character < 0x80 ? static_cast<char>(character) : '?';
    return ascii;
}

template <class T>
Optional_t<LeadingNumber_t<T>> ReadAt(const std::string& text, std::size_t start, auto... format)
{
    T value{};
    const auto [end, error] = std::from_chars(text.data() + start, text.data() + text.size(), value, format...);
    if (error != std::errc{})
        return {};
    return LeadingNumber_t<T>{value, static_cast<std::size_t>(end - text.data())};
}

template <class T>
Optional_t<LeadingNumber_t<T>> ReadDecimal(const std::string& text)
{
    const std::size_t sign = std::min(text.find_first_not_of(" \t\n\v\f\r"), text.size());
    const bool negative = text[sign] == '-';
    const std::size_t digits = sign + (negative || text[sign] == '+' ? 1 : 0);

    // This also keeps out a second sign, "inf" and "nan".
    if (!std::isdigit(text[digits]) && text[digits] != '.')
        return {};
    return ReadAt<T>(text, negative ? sign : digits);
}

} // namespace

Optional_t<LeadingNumber_t<double>> ReadLeadingReal(std::wstring_view text)
{
    return ReadDecimal<double>(ToAscii(text));
}

Optional_t<LeadingNumber_t<std::int64_t>> ReadLeadingInteger(std::wstring_view text)
{
    constexpr std::size_t PrefixLength = 2;
    constexpr int Hexadecimal = 16;
    const std::string ascii = ToAscii(text);
    if ((ascii.starts_with("0x") || ascii.starts_with("0X")) && std::isxdigit(ascii[PrefixLength]))
        return ReadAt<std::int64_t>(ascii, PrefixLength, Hexadecimal);
    return ReadDecimal<std::int64_t>(ascii);
}

} // namespace glo
