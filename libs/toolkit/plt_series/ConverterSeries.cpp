#include "plt_series/ConverterSeries.h"

#include "glo/Assert.h"
#include "mat/UnitConverterIntf.h"

#include <algorithm>
#include <span>
#include <utility>

namespace plt {
namespace {

constexpr bool FixedNotation = true;

double FromBase(double value, const mat::UnitConverterIntf_t& converter, UnitKind_t kind)
{
    return kind == UnitKind_t::Major ? converter.BaseToMajor(value) : converter.BaseToMinor(value);
}

Coordinates_t AllFromBase(Coordinates_t values, const mat::UnitConverterIntf_t& converter, UnitKind_t kind)
{
    if (kind == UnitKind_t::Major)
        converter.BaseToMajorInPlace(values.GetValuesToChange());
    else
        converter.BaseToMinorInPlace(values.GetValuesToChange());
    return values;
}

Coordinates_t CopyFromBase(const Coordinates_t& values, const mat::UnitConverterIntf_t& converter, UnitKind_t kind)
{
    return Coordinates_t::Converted(values, [&](std::span<const double> base, std::span<double> shown) {
        if (kind == UnitKind_t::Major)
            converter.BaseToMajorInto(base, shown);
        else
            converter.BaseToMinorInto(base, shown);
    });
}

UnitKind_t ChooseUnit(const Coordinates_t& baseValues, const mat::UnitConverterIntf_t& converter)
{
    glo::Assert(!baseValues.empty());
    const double largest = std::ranges::max(baseValues, {}, &ConverterDataType_t::GetValue).GetValue();
    return converter.IsAboveThreshold(largest) ? UnitKind_t::Major : UnitKind_t::Minor;
}

} // namespace

ConverterSeries_t::ConverterSeries_t(const Coordinates_t& baseValues, const mat::UnitConverterIntf_t& converter,
                                     UnitKind_t kind)
    : Series_t{CopyFromBase(baseValues, converter, kind)}, converter_{&converter}, kind_{kind}
{
}

ConverterSeries_t::ConverterSeries_t(Coordinates_t&& baseValues, const mat::UnitConverterIntf_t& converter,
                                     UnitKind_t kind)
    : Series_t{AllFromBase(std::move(baseValues), converter, kind)}, converter_{&converter}, kind_{kind}
{
}

// The values of a braced list are evaluated in their order: the unit is chosen before the values are moved.
ConverterSeries_t::ConverterSeries_t(Coordinates_t baseValues, const mat::UnitConverterIntf_t& converter)
    : ConverterSeries_t{ChooseUnit(baseValues, converter), std::move(baseValues), converter}
{
}

ConverterSeries_t::ConverterSeries_t(UnitKind_t kind, Coordinates_t baseValues,
                                     const mat::UnitConverterIntf_t& converter)
    : ConverterSeries_t{std::move(baseValues), converter, kind}
{
}

std::wstring ConverterSeries_t::GetUnitsLabel() const
{
    return ShowsMajorUnit() ? Converter().GetMajorUnitLabel() : Converter().GetMinorUnitLabel();
}

int ConverterSeries_t::GetPrecision() const
{
    const mat::UnitConverterIntf_t& converter = Converter();
    return ShowsMajorUnit() && converter.NeedsOneDecimal(GetMaximum()) ? 1 : 0;
}

std::wstring ConverterSeries_t::FormatValue(double value, bool allowExtraDecimal) const
{
    const int decimals = ChooseDecimals(value, allowExtraDecimal);
    return ShowsMajorUnit() ? Converter().FormatMajorValue(value, FixedNotation, decimals)
                            : Converter().FormatMinorValue(value, FixedNotation, decimals);
}

std::wstring ConverterSeries_t::FormatWithUnits(double value, bool allowExtraDecimal) const
{
    // The extra decimal is tried on the base value, which the converter then shows in whichever unit suits it.
    const double base = FromDisplay(value);
    return Converter().FormatWithUnits(base, FixedNotation, ChooseDecimals(base, allowExtraDecimal));
}

// A series without a unit converts as its minor unit, as its values were converted when it was made.
double ConverterSeries_t::ToDisplay(double value) const
{
    return FromBase(value, ConverterForValues(), kind_);
}

double ConverterSeries_t::FromDisplay(double value) const
{
    return ShowsMajorUnit() ? ConverterForValues().MajorToBase(value) : ConverterForValues().MinorToBase(value);
}

const mat::UnitConverterIntf_t& ConverterSeries_t::Converter() const
{
    glo::Assert(kind_ != UnitKind_t::None);
    return ConverterForValues();
}

// The conversions assert that there is a converter too: a series made without one would otherwise read through a
// null pointer.
const mat::UnitConverterIntf_t& ConverterSeries_t::ConverterForValues() const
{
    glo::Assert(converter_ != nullptr);
    return *converter_;
}

} // namespace plt
