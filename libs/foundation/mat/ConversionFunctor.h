#pragma once

namespace mat {

/// The arithmetic between a base unit and two display units of the same kind.
struct ConversionFunctor_t {
    double minorFactor = 1; ///< One minor unit, in base units.
    double majorFactor = 1; ///< One major unit, in base units.
    double offset = 0;      ///< What the display units read at a base value of zero; only temperatures have one.

    constexpr double MajorToBase(double major) const { return (major - offset) * majorFactor; }
    constexpr double MinorToBase(double minor) const { return (minor - offset) * minorFactor; }
    // The offset is added for every kind, 0 where there is none, and that also makes a base value of -0 a plain 0:
    // a zero, which has no sign to show, is shown as "0" and not as "-0".
    constexpr double BaseToMajor(double base) const { return base / majorFactor + offset; }
    constexpr double BaseToMinor(double base) const { return base / minorFactor + offset; }
};

/// A temperature scale: both units are the one display unit, offset from the base scale. One value type with an
/// offset serves both kinds, so a converter copies its functor rather than cloning one through a virtual call; the
/// arithmetic is the same, the minor unit giving the major unit's results.
struct TemperatureConversionFunctor_t : ConversionFunctor_t {
    constexpr TemperatureConversionFunctor_t(double factor, double offsetOfScale)
        : ConversionFunctor_t{factor, factor, offsetOfScale}
    {
    }
};

} // namespace mat
