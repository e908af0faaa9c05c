#include "glo/LeadingNumber.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <string>
#include <string_view>
#include <type_traits>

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

/// Whether a decimal number that is out of range for a double lies below its range, rather than above it: whether its
/// first significant digit, with the exponent applied, stands after the point.
bool IsBelowRange(std::string_view number)
{
    const std::size_t exponentAt = std::min(number.find_first_of("eE"), number.size());
    long long exponent = 0;
    if (exponentAt < number.size()) {
        std::string_view digits = number.substr(exponentAt + 1);
        if (digits.starts_with('+'))
            digits.remove_prefix(1);
        if (std::from_chars(digits.data(), digits.data() + digits.size(), exponent).ec != std::errc{})
            return digits.starts_with('-');
    }
    const std::string_view mantissa = number.substr(0, exponentAt);
    const std::size_t point = std::min(mantissa.find('.'), mantissa.size());
    const std::size_t first = mantissa.find_first_of("123456789");
    const long long place =
        first < point ? static_cast<long long>(point - first) - 1 : -static_cast<long long>(first - point);
    return exponent < -place;
}

template <class T>
Optional_t<LeadingNumber_t<T>> ReadAt(const std::string& text, std::size_t start, auto... format)
{
    T value{};
    const char* const first = text.data() + start;
    const auto [end, error] = std::from_chars(first, text.data() + text.size(), value, format...);
    // A number too small for a double reads as zero, as a stream reads it; only one too large does not fit.
    if constexpr (std::is_floating_point_v<T>) {
        if (error == std::errc::result_out_of_range && IsBelowRange({first, end}))
            return LeadingNumber_t<T>{*first == '-' ? -T{} : T{}, static_cast<std::size_t>(end - text.data())};
    }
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
