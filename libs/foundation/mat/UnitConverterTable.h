#pragma once

#include "mat/UnitConverter.h"
#include "mat/UnitTypes.h"

#include <map>
#include <memory>

namespace mat {

/// The converters of one kind of quantity, by the user's choice. Two choices may share a converter.
template <class Choice>
using ConverterTable_t = std::map<Choice, std::shared_ptr<const UnitConverter_t>>;

// Each table is built on first use, from any thread, and never changes.
const ConverterTable_t<AreaUnits_t>& GetAreaTable();
const ConverterTable_t<DepthUnits_t>& GetDepthTable();
const ConverterTable_t<DistUnitsTypes_t>& GetDistanceTable();
const ConverterTable_t<DistUnitsTypes_t>& GetShortDistanceTable();
const ConverterTable_t<ElevationUnits_t>& GetElevationTable();
const ConverterTable_t<LiquidVolumeUnits_t>& GetFuelFlowTable();
const ConverterTable_t<LiquidVolumeUnits_t>& GetLiquidVolumeTable();
const ConverterTable_t<DistUnitsTypes_t>& GetPaceTable();
const ConverterTable_t<DistUnitsTypes_t>& GetSpeedTable();
const ConverterTable_t<TemperatureUnits_t>& GetTemperatureTable();
const ConverterTable_t<WeightUnitsTypes_t>& GetWeightTable();

/// Finds the converter of a given unit; Units_t has those of the user's own choice. The result is never null: a
/// value outside its enumeration fails an assertion.
class UnitConverterTableImpl_t {
public:
    static const UnitConverterTableImpl_t& Get();

    const UnitConverterIntf_t* GetDepthConverter(DepthUnits_t units) const;
    const UnitConverterIntf_t* GetDistanceConverter(DistUnitsTypes_t units) const;
    const UnitConverterIntf_t* GetElevationConverter(ElevationUnits_t units) const;
    const UnitConverterIntf_t* GetPaceConverter(DistUnitsTypes_t units) const;
    const UnitConverterIntf_t* GetSpeedConverter(DistUnitsTypes_t units) const;
    const UnitConverterIntf_t* GetWeightConverter(WeightUnitsTypes_t units) const;

private:
    // Builds no table: each is built at its first lookup, which nothing can tell apart from building all eleven here,
    // and which names the units in the language of that moment.
    UnitConverterTableImpl_t() = default;
};

} // namespace mat
