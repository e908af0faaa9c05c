#pragma once

#include "plt_series/ConverterDataType.h"

#include <cstddef>
#include <string>

namespace plt {

/// The values of one quantity in their order, in the unit in which they are shown, and the way to print them.
///
/// Scales, plots and graphs only point at their series: whoever made a series keeps it alive while they use it.
class SeriesIntf_t {
public:
    using Iterator_t = Coordinates_t::const_iterator;

    virtual ~SeriesIntf_t() = default;

    virtual std::wstring GetUnitsLabel() const = 0;
    /// The number of decimals that values are printed with.
    virtual int GetPrecision() const = 0;

    /// With `allowExtraDecimal`, one more decimal is printed unless it is a zero.
    virtual std::wstring FormatValue(double value, bool allowExtraDecimal) const = 0;
    virtual std::wstring FormatWithUnits(double value, bool allowExtraDecimal) const = 0;
    /// How far apart two values are, with units.
    virtual std::wstring FormatDifference(double a, double b) const = 0;

    /// From the base unit of the quantity to the unit shown, and back.
    virtual double ToDisplay(double value) const = 0;
    virtual double FromDisplay(double value) const = 0;

    /// Both fail an assertion on an empty series.
    virtual double GetMinimum() const = 0;
    virtual double GetMaximum() const = 0;

    virtual Iterator_t Begin() const = 0;
    virtual Iterator_t End() const = 0;
    virtual bool IsEmpty() const = 0;
    /// Fails an assertion unless `index` is below Size().
    virtual ConverterDataType_t At(std::size_t index) const = 0;
    virtual std::size_t Size() const = 0;
};

} // namespace plt
