#include "mat/UnitConverter.h"

#include "glo/Assert.h"
#include "glo/Encoding.h"
#include "glo/Exception.h"
#include "glo/LeadingNumber.h"
#include "glo/NumberText.h"
#include "glo/win/CodePage.h"
#include "glo/win/Locale.h"
#include "mat/Strings.h"

#include <algorithm>
#include <cmath>
#include <string_view>

namespace mat {
namespace {

/// The precision that a stream has by default, and takes in place of a negative one.
constexpr int DefaultPrecision = 6;

std::wstring FormatPlainNumber(double value, bool fixed, int decimals)
{
    return fixed ? glo::ToFixedWString(value, decimals < 0 ? DefaultPrecision : decimals)
                 : glo::ToGeneralWString(value);
}

/// As the user reads numbers: with the decimal sign of the user's locale, as every other number on the desktop shows,
/// rather than always with the point. Exports, which other programs read, keep the point.
std::wstring FormatNumber(double value, bool fixed, int decimals)
{
    return win::ToLocalNumber(FormatPlainNumber(value, fixed, decimals));
}

/// The locale's decimal sign and the point are both taken, so that a German user may type 12,5 as shown, and a number
/// pasted from an export still reads.
double Parse(const std::wstring& typed)
{
    const std::wstring text = win::FromLocalNumber(typed);
    const auto number = glo::ReadLeadingReal(text);
    // An "e" right after a number without an exponent starts one whose digits are missing, since a whole one would
    // have been read: "1e" or "2.5E+" is no number at all, as a stream that takes the exponent into the number reads
    // it. After a whole exponent ("1e5e") it is only a character that follows the number.
    const auto isExponent = [&](std::size_t at) { return at < text.size() && (text[at] == L'e' || text[at] == L'E'); };
    const auto hasExponent = [&](std::size_t length) {
        return std::wstring_view{text}.substr(0, length).find_first_of(L"eE") != std::wstring_view::npos;
    };
    if (!number || (isExponent(number->length) && !hasExponent(number->length)))
        throw glo::InvalidInput_t{win::ResourceString_t{strings::NotANumber}.GetText()};
    if (number->length != text.size())
        throw glo::InvalidInput_t{win::ResourceString_t{strings::ExtraCharacters}.GetText()};
    return number->value;
}

} // namespace

UnitConverter_t::UnitConverter_t(std::wstring minorLabel, std::wstring majorLabel, std::string minorSymbol,
                                 std::string majorSymbol, const ConversionFunctor_t& functor, double threshold,
                                 int decimalLimit)
    : minorLabel_(std::move(minorLabel)),
      majorLabel_(std::move(majorLabel)),
      minorSymbol_(std::move(minorSymbol)),
      majorSymbol_(std::move(majorSymbol)),
      functor_(functor),
      threshold_(threshold),
      decimalLimit_(decimalLimit)
{
}

std::wstring UnitConverter_t::FormatMajor(double base, bool fixed, Decimals_t decimals) const
{
    return FormatMajorValue(BaseToMajor(base), fixed, decimals);
}

std::wstring UnitConverter_t::FormatMinor(double base, bool fixed, Decimals_t decimals) const
{
    return FormatMinorValue(BaseToMinor(base), fixed, decimals);
}

std::wstring UnitConverter_t::FormatMajorValue(double major, bool fixed, Decimals_t decimals) const
{
    return FormatNumber(major, fixed, decimals.GetOr(NeedsOneDecimal(major) ? 1 : 0));
}

std::wstring UnitConverter_t::FormatMinorValue(double minor, bool fixed, Decimals_t decimals) const
{
    return FormatNumber(minor, fixed, decimals.GetOr(0));
}

std::wstring UnitConverter_t::FormatWithUnits(double base, bool fixed, Decimals_t decimals) const
{
    return ShowsInMajorUnit(base) ? FormatMajor(base, fixed, decimals) + L' ' + majorLabel_
                                  : FormatMinor(base, fixed, decimals) + L' ' + minorLabel_;
}

std::string UnitConverter_t::FormatWithSymbols(double base, bool fixed, Decimals_t decimals) const
{
    if (ShowsInMajorUnit(base)) {
        const double major = BaseToMajor(base);
        return glo::ToNarrow(FormatPlainNumber(major, fixed, decimals.GetOr(NeedsOneDecimal(major) ? 1 : 0)),
                             win::GetAsciiCodePage()) +
               ' ' + majorSymbol_;
    }
    return glo::ToNarrow(FormatPlainNumber(BaseToMinor(base), fixed, decimals.GetOr(0)), win::GetAsciiCodePage()) +
           ' ' + minorSymbol_;
}

double UnitConverter_t::ParseMajor(const std::wstring& text) const
{
    return MajorToBase(Parse(text));
}

double UnitConverter_t::ParseMinor(const std::wstring& text) const
{
    return MinorToBase(Parse(text));
}

void UnitConverter_t::BaseToMajorInPlace(std::span<double> values) const
{
    // A copy, which the values cannot overlap, lets the loop keep the factors at hand.
    const ConversionFunctor_t functor = functor_;
    for (double& value : values)
        value = functor.BaseToMajor(value);
}

void UnitConverter_t::BaseToMinorInPlace(std::span<double> values) const
{
    const ConversionFunctor_t functor = functor_;
    for (double& value : values)
        value = functor.BaseToMinor(value);
}

void UnitConverter_t::BaseToMajorInto(std::span<const double> values, std::span<double> converted) const
{
    glo::Assert(converted.size() == values.size());
    const ConversionFunctor_t functor = functor_;
    for (std::size_t i = 0; i < values.size(); ++i)
        converted[i] = functor.BaseToMajor(values[i]);
}

void UnitConverter_t::BaseToMinorInto(std::span<const double> values, std::span<double> converted) const
{
    glo::Assert(converted.size() == values.size());
    const ConversionFunctor_t functor = functor_;
    for (std::size_t i = 0; i < values.size(); ++i)
        converted[i] = functor.BaseToMinor(values[i]);
}

bool UnitConverter_t::ConvertSeries(const std::vector<double>& values, std::vector<double>& converted) const
{
    glo::Assert(!values.empty());
    const bool major = IsAboveThreshold(std::ranges::max(values));
    converted.resize(values.size());
    std::ranges::transform(values, converted.begin(),
                           [&](double base) { return major ? BaseToMajor(base) : BaseToMinor(base); });
    return major;
}

// Rounded and compared as a double, not cut to an int first: a value beyond the range of int, or not a number, has no
// int to round to, and would otherwise come out as one that needs a decimal.
bool UnitConverter_t::NeedsOneDecimal(double major) const
{
    return major != 0 && std::abs(std::round(major)) < decimalLimit_;
}

bool UnitConverter_t::ShowsInMajorUnit(double base) const
{
    return threshold_ <= std::abs(base);
}

} // namespace mat
