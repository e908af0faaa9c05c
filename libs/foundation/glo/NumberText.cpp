#include "glo/NumberText.h"

#include "glo/Encoding.h"
#include "glo/Exception.h"

#include <fmt/format.h>

#include <array>
#include <charconv>
#include <cmath>

namespace glo {
namespace {

std::string ToShortestString(std::floating_point auto value)
{
    std::array<char, 32> buffer;
    return {buffer.data(), std::to_chars(buffer.data(), buffer.data() + buffer.size(), value).ptr};
}

/// The number without what `from_chars` does not accept around it.
std::string_view Unwrap(std::string_view text)
{
    constexpr std::string_view WhiteSpace = " \t\r\n";
    text = text.substr(0, text.find_last_not_of(WhiteSpace) + 1);
    text.remove_prefix(std::min(text.find_first_not_of(WhiteSpace), text.size()));
    if (text.starts_with('+') && !text.starts_with("+-"))
        text.remove_prefix(1);
    return text;
}

template <class T>
T RequireNumber(auto text, std::source_location where)
{
    if (const auto value = ParseNumber<T>(text))
        return *value;
    throw BadNumberFormat_t{text, where};
}

} // namespace

std::string ToString(double value)
{
    return ToShortestString(value);
}

std::string ToString(float value)
{
    return ToShortestString(value);
}

std::wstring ToWString(double value)
{
    return ToWide(ToString(value), DefaultCodePage);
}

std::wstring ToWString(float value)
{
    return ToWide(ToString(value), DefaultCodePage);
}

std::string ToFixedString(double value, int decimals)
{
    return fmt::format("{:.{}f}", value, decimals);
}

std::wstring ToFixedWString(double value, int decimals)
{
    return ToWide(ToFixedString(value, decimals), DefaultCodePage);
}

std::string ToGeneralString(double value, int digits)
{
    return fmt::format("{:.{}g}", value, digits);
}

std::wstring ToGeneralWString(double value, int digits)
{
    return ToWide(ToGeneralString(value, digits), DefaultCodePage);
}

template <class T>
Optional_t<T> ParseNumber(std::string_view text)
{
    text = Unwrap(text);
    const char* const end = text.data() + text.size();
    T value{};
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    if (error != std::errc{} || stop != end || !std::isfinite(value))
        return {};
    return value;
}

template <class T>
Optional_t<T> ParseNumber(std::wstring_view text)
{
    return ParseNumber<T>(ToNarrow(text, DefaultCodePage));
}

template <class T>
T StringToNumber(std::string_view text, std::source_location where)
{
    return RequireNumber<T>(text, where);
}

template <class T>
T StringToNumber(std::wstring_view text, std::source_location where)
{
    return RequireNumber<T>(text, where);
}

#define INSTANTIATE(T)                                                                                                 \
    template Optional_t<T> ParseNumber(std::string_view);                                                              \
    template Optional_t<T> ParseNumber(std::wstring_view);                                                             \
    template T StringToNumber(std::string_view, std::source_location);                                                 \
    template T StringToNumber(std::wstring_view, std::source_location)

INSTANTIATE(signed char);
INSTANTIATE(unsigned char);
INSTANTIATE(short);
INSTANTIATE(unsigned short);
INSTANTIATE(int);
INSTANTIATE(unsigned);
INSTANTIATE(long);
INSTANTIATE(unsigned long);
INSTANTIATE(long long);
INSTANTIATE(unsigned long long);
INSTANTIATE(float);
INSTANTIATE(double);

} // namespace glo
