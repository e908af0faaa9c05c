#pragma once

#include <cstdint>

// The numbers of these enumerations are stored in the user's settings.
namespace mat {

enum class MeasurementSystemType_t : std::int32_t { Statute = 0, Metric = 1, Nautical = 2, Custom = 3 };

/// Also chooses the units of speed and pace.
enum class DistUnitsTypes_t : std::int32_t { Statute = 0, Metric = 1, NauticalFeet = 2, NauticalMeters = 3 };

enum class ElevationUnits_t : std::int32_t { Feet = 0, Meters = 1 };

enum class DepthUnits_t : std::int32_t { Feet = 0, Meters = 1, Fathoms = 2 };

enum class AreaUnits_t : std::int32_t { Statute = 0, Metric = 1, Acres = 2, Hectares = 3 };

enum class TemperatureUnits_t : std::int32_t { Celsius = 0, Fahrenheit = 1 };

enum class WeightUnitsTypes_t : std::int32_t { Kilograms = 0, Pounds = 1 };

/// Also chooses the unit of fuel flow.
enum class LiquidVolumeUnits_t : std::int32_t { UsGallons = 0, Liters = 1, ImperialGallons = 2 };

/// One choice for each kind of quantity.
struct UnitChoices_t {
    DistUnitsTypes_t distance{};
    ElevationUnits_t elevation{};
    DepthUnits_t depth{};
    AreaUnits_t area{};
    TemperatureUnits_t temperature{};
    WeightUnitsTypes_t weight{};
    LiquidVolumeUnits_t liquidVolume{};

    bool operator==(const UnitChoices_t&) const = default;
};

} // namespace mat
