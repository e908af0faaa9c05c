#include "xml/Converters.h"

#include "glo/NumberText.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

namespace xml {
namespace {

constexpr int Decimals = 7;

/// The text as from_chars takes it: narrow, and without leading white space or "+".
std::string NumberText(std::wstring_view text)
{
    text.remove_prefix(std::min(text.find_first_not_of(L" \t\r\n\v\f"), text.size()));
    if (text.starts_with(L'+'))
        text.remove_prefix(1);
    return {text.begin(), std::ranges::find_if(text, [](wchar_t c) { return c > 0x7F; })};
}

template <class Real>
Real ReadReal(std::wstring_view text)
{
    const std::string number = NumberText(text);
    Real value = 0;
    if (std::from_chars(number.data(), number.data() + number.size(), value).ec != std::errc::result_out_of_range)
        return value;

    // Let the narrowing decide between zero and infinity.
    long double wide = 0;
    std::from_chars(number.data(), number.data() + number.size(), wide);
    return static_cast<Real>(wide);
}

} // namespace

// A value that is not finite has no fixed-point form: it is written in the forms of XML Schema, which the reader
// here takes back as the same value, rather than in some spelling of the library's own.
std::wstring FormatDecimal(double value)
{
    if (std::isnan(value))
        return L"NaN";
    if (std::isinf(value))
        return value < 0 ? L"-INF" : L"INF";
    return glo::ToFixedWString(value, Decimals);
}

template <class Value, class Read>
std::wstring IntegerConverter_t<Value, Read>::ToString(Value value)
{
    return std::to_wstring(value);
}

template <class Value, class Read>
Value IntegerConverter_t<Value, Read>::FromString(std::wstring_view text)
{
    using Limits_t = std::numeric_limits<Read>;
    const std::string number = NumberText(text);
    std::int64_t value = 0;
    if (std::from_chars(number.data(), number.data() + number.size(), value).ec == std::errc::result_out_of_range)
        value = number.starts_with('-') ? Limits_t::min() : Limits_t::max();
    return static_cast<Value>(std::clamp<std::int64_t>(value, Limits_t::min(), Limits_t::max()));
}

template struct IntegerConverter_t<std::int8_t, std::int16_t>;
template struct IntegerConverter_t<std::uint8_t, std::uint16_t>;
template struct IntegerConverter_t<std::uint16_t>;
template struct IntegerConverter_t<std::uint32_t>;
template struct IntegerConverter_t<std::int32_t>;

double decimalConverter_t::FromString(std::wstring_view text)
{
    return ReadReal<double>(text);
}

float floatConverter_t::FromString(std::wstring_view text)
{
    return ReadReal<float>(text);
}

} // namespace xml
