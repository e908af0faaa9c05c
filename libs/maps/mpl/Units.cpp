/*
 * Converts a depth or height to metres by its unit code, with both imperial factors derived from
 * the exact foot.
 */
#include "mpl/Units.h"

#include "glo/Assert.h"

namespace mpl {

double MdbUnitsConverter::ToMeters(double value, std::uint8_t unit)
{
    constexpr double MetresPerFoot = 0.3048;
    // A fathom is six feet, 1.8288 m.
    constexpr double MetresPerFathom = 6 * MetresPerFoot;
    switch (unit) {
    case Feet:
        return value * MetresPerFoot;
    case TenthsOfFeet:
        return value * MetresPerFoot / 10;
    case Metres:
        return value;
    case TenthsOfMetres:
        return value / 10;
    case Fathoms:
        return value * MetresPerFathom;
    default:
        glo::FailAssertion();
    }
}

} // namespace mpl
