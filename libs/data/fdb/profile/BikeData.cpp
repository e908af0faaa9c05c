/*
 * Compares bikes loosely, where operator== would be exact, and joins the odometers of two lists.
 * Lists are paired by index, so their order matters.
 */
#include "fdb/profile/BikeData.h"

#include <algorithm>
#include <cmath>

namespace fdb {
namespace {

// Not transitive: 0 matches 0.06 and 0.06 matches 0.12, but 0 does not match 0.12.
bool IsWithinATenth(double a, double b)
{
    return std::abs(a - b) < 0.1;
}

} // namespace

bool WheelData_t::Matches(const WheelData_t& other) const
{
    return isAutomatic == other.isAutomatic && (isAutomatic || size == other.size);
}

bool BikeData_t::Matches(const BikeData_t& other) const
{
    return name == other.name && IsWithinATenth(odometer, other.odometer) && IsWithinATenth(weight, other.weight) &&
           wheel.Matches(other.wheel) && hasCadenceSensor == other.hasCadenceSensor &&
           hasPowerSensor == other.hasPowerSensor;
}

bool BikeProfileActivityData_t::Matches(const BikeProfileActivityData_t& other) const
{
    // Reaching either end means that no shared position differed, so an empty list matches every
    // list.
    const auto [mine, theirs] = std::ranges::mismatch(bikes, other.bikes, &BikeData_t::Matches);
    return mine == bikes.end() || theirs == other.bikes.end();
}

void BikeProfileActivityData_t::MergeOdometers(const BikeProfileActivityData_t& other)
{
    for (std::size_t i = 0; i < std::min(bikes.size(), other.bikes.size()); ++i)
        bikes[i].odometer = std::max(bikes[i].odometer, other.bikes[i].odometer);
}

} // namespace fdb
