#include "mat/UnitConverterTable.h"

#include "glo/Assert.h"
#include "mat/Strings.h"

#include <limits>

namespace mat {
namespace {

struct Unit_t {
    win::String_t label;
    const char* symbol;
    double factor; ///< One of this unit, in base units.
    double offset = 0;
};

constexpr double SecondsPerHour = 3600;

constexpr Unit_t Foot{strings::Feet, "ft", 0.3048};
constexpr Unit_t Meter{strings::Meters, "m", 1};
constexpr Unit_t Fathom{strings::Fathoms, "fa", 6 * Foot.factor};
constexpr Unit_t Kilometer{strings::Kilometers, "km", 1000};
constexpr Unit_t Mile{strings::Miles, "mi", 1609.344};
constexpr Unit_t NauticalMile{strings::NauticalMiles, "nm", 1852};
constexpr Unit_t SquareFoot{strings::SquareFeet, "sq ft", 0.09290304};
constexpr Unit_t SquareMile{strings::SquareMiles, "sq mi", (Mile.factor * Mile.factor)};
constexpr Unit_t SquareMeter{strings::SquareMeters, "sq m", 1};
constexpr Unit_t SquareKilometer{strings::SquareKilometers, "sq km", 1e6};
constexpr Unit_t Acre{strings::Acres, "ac", 4046.8564224};
constexpr Unit_t Hectare{strings::Hectares, "ha", 1e4};
constexpr Unit_t Liter{strings::Liters, "L", 1};
constexpr Unit_t UsGallon{strings::Gallons, "gal", 3.785411784};
constexpr Unit_t ImperialGallon{strings::Gallons, "gal", 4.54609};
constexpr Unit_t LiterPerHour{strings::LitersPerHour, "lph", Liter.factor / SecondsPerHour};
constexpr Unit_t UsGallonPerHour{strings::GallonsPerHour, "gph", UsGallon.factor / SecondsPerHour};
constexpr Unit_t ImperialGallonPerHour{strings::GallonsPerHour, "gph", ImperialGallon.factor / SecondsPerHour};
constexpr Unit_t SecondPerKilometer{strings::PerKilometer, "/km", 1 / Kilometer.factor};
constexpr Unit_t SecondPerMile{strings::PerMile, "/mi", 1 / Mile.factor};
constexpr Unit_t KilometerPerHour{strings::KilometersPerHour, "kph", Kilometer.factor / SecondsPerHour};
constexpr Unit_t MilePerHour{strings::MilesPerHour, "mph", Mile.factor / SecondsPerHour};
constexpr Unit_t Knot{strings::Knots, "kt", NauticalMile.factor / SecondsPerHour};
constexpr Unit_t DegreeCelsius{strings::Celsius, "C", 1};
constexpr Unit_t DegreeFahrenheit{strings::Fahrenheit, "F", 5.0 / 9, 32};
constexpr Unit_t Kilogram{strings::Kilograms, "kg", 1};
constexpr Unit_t Pound{strings::Pounds, "lb", 0.45359237};

constexpr int DecimalBelow100 = 100;
constexpr int DecimalBelow10 = 10;
constexpr int DecimalBelow2 = 2;
constexpr int NoDecimal = 0;

using Converter_t = std::shared_ptr<const UnitConverter_t>;

Converter_t TwoUnits(const Unit_t& minor, const Unit_t& major, double threshold, int decimalLimit = DecimalBelow100)
{
    return std::make_shared<UnitConverter_t>(
        win::ResourceString_t{minor.label}.GetText(), win::ResourceString_t{major.label}.GetText(), minor.symbol,
        major.symbol, ConversionFunctor_t{minor.factor, major.factor, major.offset}, threshold, decimalLimit);
}

Converter_t OneUnit(const Unit_t& unit, int decimalLimit)
{
    return TwoUnits(unit, unit, 0, decimalLimit);
}

/// A unit that always counts as the minor one, and so is shown in whole numbers.
Converter_t WholeUnit(const Unit_t& unit)
{
    return TwoUnits(unit, unit, std::numeric_limits<double>::max(), NoDecimal);
}

ConverterTable_t<DistUnitsTypes_t> MakeDistanceTable(double milesFrom)
{
    const double nauticalMilesFrom = NauticalMile.factor / 10;
    return {{DistUnitsTypes_t::Statute, TwoUnits(Foot, Mile, milesFrom)},
            {DistUnitsTypes_t::Metric, TwoUnits(Meter, Kilometer, Kilometer.factor)},
            {DistUnitsTypes_t::NauticalFeet, TwoUnits(Foot, NauticalMile, nauticalMilesFrom)},
            {DistUnitsTypes_t::NauticalMeters, TwoUnits(Meter, NauticalMile, nauticalMilesFrom)}};
}

/// A temperature scale, shown in whole degrees like an elevation.
Converter_t Temperature(const Unit_t& unit)
{
    const std::wstring label = win::ResourceString_t{unit.label}.GetText();
    return std::make_shared<UnitConverter_t>(label, label, unit.symbol, unit.symbol,
                                             TemperatureConversionFunctor_t{unit.factor, unit.offset},
                                             std::numeric_limits<double>::max(), NoDecimal);
}

template <class Choice>
const UnitConverterIntf_t* Find(const ConverterTable_t<Choice>& table, Choice choice)
{
    const auto row = table.find(choice);
    glo::Assert(row != table.end());
    return row->second.get();
}

} // namespace

const ConverterTable_t<AreaUnits_t>& GetAreaTable()
{
    static const ConverterTable_t<AreaUnits_t> table{
        {AreaUnits_t::Statute, TwoUnits(SquareFoot, SquareMile, 1e6 * SquareFoot.factor)},
        {AreaUnits_t::Metric, TwoUnits(SquareMeter, SquareKilometer, SquareKilometer.factor / 10)},
        {AreaUnits_t::Acres, OneUnit(Acre, DecimalBelow100)},
        {AreaUnits_t::Hectares, OneUnit(Hectare, DecimalBelow100)}};
    return table;
}

const ConverterTable_t<DepthUnits_t>& GetDepthTable()
{
    static const ConverterTable_t<DepthUnits_t> table{{DepthUnits_t::Feet, OneUnit(Foot, DecimalBelow10)},
                                                      {DepthUnits_t::Meters, OneUnit(Meter, DecimalBelow100)},
                                                      {DepthUnits_t::Fathoms, OneUnit(Fathom, DecimalBelow10)}};
    return table;
}

const ConverterTable_t<DistUnitsTypes_t>& GetDistanceTable()
{
    static const auto table = MakeDistanceTable(Mile.factor / 10);
    return table;
}

const ConverterTable_t<DistUnitsTypes_t>& GetShortDistanceTable()
{
    static const auto table = MakeDistanceTable(1000 * Foot.factor);
    return table;
}

const ConverterTable_t<ElevationUnits_t>& GetElevationTable()
{
    static const ConverterTable_t<ElevationUnits_t> table{{ElevationUnits_t::Feet, WholeUnit(Foot)},
                                                          {ElevationUnits_t::Meters, WholeUnit(Meter)}};
    return table;
}

const ConverterTable_t<LiquidVolumeUnits_t>& GetFuelFlowTable()
{
    static const ConverterTable_t<LiquidVolumeUnits_t> table{
        {LiquidVolumeUnits_t::UsGallons, OneUnit(UsGallonPerHour, DecimalBelow100)},
        {LiquidVolumeUnits_t::Liters, OneUnit(LiterPerHour, DecimalBelow100)},
        {LiquidVolumeUnits_t::ImperialGallons, OneUnit(ImperialGallonPerHour, DecimalBelow100)}};
    return table;
}

const ConverterTable_t<LiquidVolumeUnits_t>& GetLiquidVolumeTable()
{
    static const ConverterTable_t<LiquidVolumeUnits_t> table{
        {LiquidVolumeUnits_t::UsGallons, OneUnit(UsGallon, DecimalBelow100)},
        {LiquidVolumeUnits_t::Liters, OneUnit(Liter, DecimalBelow100)},
        {LiquidVolumeUnits_t::ImperialGallons, OneUnit(ImperialGallon, DecimalBelow100)}};
    return table;
}

const ConverterTable_t<DistUnitsTypes_t>& GetPaceTable()
{
    // Nobody runs a nautical mile: those settings take the pace that goes with their minor unit.
    static const Converter_t perMile = OneUnit(SecondPerMile, DecimalBelow2);
    static const Converter_t perKilometer = OneUnit(SecondPerKilometer, DecimalBelow2);
    static const ConverterTable_t<DistUnitsTypes_t> table{{DistUnitsTypes_t::Statute, perMile},
                                                          {DistUnitsTypes_t::Metric, perKilometer},
                                                          {DistUnitsTypes_t::NauticalFeet, perMile},
                                                          {DistUnitsTypes_t::NauticalMeters, perKilometer}};
    return table;
}

const ConverterTable_t<DistUnitsTypes_t>& GetSpeedTable()
{
    static const Converter_t knots = OneUnit(Knot, DecimalBelow2);
    static const ConverterTable_t<DistUnitsTypes_t> table{
        {DistUnitsTypes_t::Statute, OneUnit(MilePerHour, DecimalBelow2)},
        {DistUnitsTypes_t::Metric, OneUnit(KilometerPerHour, DecimalBelow2)},
        {DistUnitsTypes_t::NauticalFeet, knots},
        {DistUnitsTypes_t::NauticalMeters, knots}};
    return table;
}

const ConverterTable_t<TemperatureUnits_t>& GetTemperatureTable()
{
    static const ConverterTable_t<TemperatureUnits_t> table{
        {TemperatureUnits_t::Celsius, Temperature(DegreeCelsius)},
        {TemperatureUnits_t::Fahrenheit, Temperature(DegreeFahrenheit)}};
    return table;
}

const ConverterTable_t<WeightUnitsTypes_t>& GetWeightTable()
{
    static const ConverterTable_t<WeightUnitsTypes_t> table{
        {WeightUnitsTypes_t::Kilograms, OneUnit(Kilogram, DecimalBelow2)},
        {WeightUnitsTypes_t::Pounds, OneUnit(Pound, DecimalBelow2)}};
    return table;
}

const UnitConverterTableImpl_t& UnitConverterTableImpl_t::Get()
{
    static const UnitConverterTableImpl_t tables;
    return tables;
}

const UnitConverterIntf_t* UnitConverterTableImpl_t::GetDepthConverter(DepthUnits_t units) const
{
    return Find(GetDepthTable(), units);
}

const UnitConverterIntf_t* UnitConverterTableImpl_t::GetDistanceConverter(DistUnitsTypes_t units) const
{
    return Find(GetDistanceTable(), units);
}

const UnitConverterIntf_t* UnitConverterTableImpl_t::GetElevationConverter(ElevationUnits_t units) const
{
    return Find(GetElevationTable(), units);
}

const UnitConverterIntf_t* UnitConverterTableImpl_t::GetPaceConverter(DistUnitsTypes_t units) const
{
    return Find(GetPaceTable(), units);
}

const UnitConverterIntf_t* UnitConverterTableImpl_t::GetSpeedConverter(DistUnitsTypes_t units) const
{
    return Find(GetSpeedTable(), units);
}

const UnitConverterIntf_t* UnitConverterTableImpl_t::GetWeightConverter(WeightUnitsTypes_t units) const
{
    return Find(GetWeightTable(), units);
}

} // namespace mat
