#pragma once

#include <cstdint>

namespace mpl {

/// The units of the depths and heights that map features carry.
struct MdbUnitsConverter {
    static constexpr std::uint8_t Feet = 0;
    static constexpr std::uint8_t TenthsOfFeet = 1;
    static constexpr std::uint8_t Metres = 2;
    static constexpr std::uint8_t TenthsOfMetres = 3;
    static constexpr std::uint8_t Fathoms = 4;

    /// The value in metres; another unit code fails an assertion.
    static double ToMeters(double value, std::uint8_t unit);
};

} // namespace mpl
