#include "geo/MagneticVariation.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace geo {
namespace {

constexpr int GridDegrees = 5;
constexpr int Rows = 180 / GridDegrees + 1;
constexpr int Columns = 360 / GridDegrees;
constexpr double DegreesPerUnit = 180.0 / 32768;

/// Rows run north from the south pole, columns east from the 180-degree meridian.
constexpr std::int16_t Declination[Rows][Columns] = {
#include "geo/impl/Declination.inc"
};

} // namespace

double GetMagneticVariation(const Position_t& position)
{
    const double northing = (position.GetLatitude() / SemicirclesPerDegree + 90) / GridDegrees;
    const double easting = (position.GetLongitude() / SemicirclesPerDegree + 180) / GridDegrees;
    // At the north pole the last row is reached as the upper end of the row below it, with its whole weight, since
    // no row lies above it; a longitude never passes the last column, whose eastern neighbour is the first.
    const int row = std::min(static_cast<int>(northing), Rows - 2);
    const int column = std::min(static_cast<int>(easting), Columns - 1);

    const auto alongMeridian = [&](int meridian) {
        return std::lerp(Declination[row][meridian], Declination[row + 1][meridian], northing - row);
    };
    return std::lerp(alongMeridian(column), alongMeridian((column + 1) % Columns), easting - column) * DegreesPerUnit;
}

} // namespace geo
