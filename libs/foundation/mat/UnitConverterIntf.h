#pragma once

#include "glo/Optional.h"

#include <span>
#include <string>
#include <vector>

namespace mat {

/// Turns a value in its base unit (meter, meter per second, second per meter, square meter, kilogram, liter, degree
/// Celsius) into what the user reads, and the user's input back again.
///
/// A converter has a major and a minor unit, such as miles and feet; for most kinds the two are the same. Converters
/// are immutable and live as long as the process, so any thread may use them.
///
/// Numbers are written for the user, with the decimal sign of the user's locale and no grouping; FormatWithSymbols
/// alone writes a full stop. Parsing takes the locale's sign or a full stop. With `fixed` they get `decimals`
/// digits after the sign, or by default one where NeedsOneDecimal asks for it (major unit only) and none otherwise.
/// Without `fixed` they get six significant digits and `decimals` is ignored.
class UnitConverterIntf_t {
public:
    using Decimals_t = glo::Optional_t<int>;

    virtual ~UnitConverterIntf_t() = default;

    /// The number alone, from a base value.
    virtual std::wstring FormatMajor(double base, bool fixed = true, Decimals_t decimals = {}) const = 0;
    virtual std::wstring FormatMinor(double base, bool fixed = true, Decimals_t decimals = {}) const = 0;

    /// The number alone, from a value that is in the display unit already.
    virtual std::wstring FormatMajorValue(double major, bool fixed = true, Decimals_t decimals = {}) const = 0;
    virtual std::wstring FormatMinorValue(double minor, bool fixed = true, Decimals_t decimals = {}) const = 0;

    /// Number, blank and label ("3.1 mi"), in the major unit once the magnitude reaches the threshold.
    virtual std::wstring FormatWithUnits(double base, bool fixed = true, Decimals_t decimals = {}) const = 0;

    /// As FormatWithUnits, but in ASCII and never translated: for exports.
    virtual std::string FormatWithSymbols(double base, bool fixed = true, Decimals_t decimals = {}) const = 0;

    virtual std::wstring GetMajorUnitLabel() const = 0;
    virtual std::wstring GetMinorUnitLabel() const = 0;
    virtual std::string GetMajorUnitSymbol() const = 0;
    virtual std::string GetMinorUnitSymbol() const = 0;

    /// The base value of a number that the user typed. Blanks may come before the number, but nothing after it.
    /// Throws glo::InvalidInput_t, whose input text says what is wrong.
    virtual double ParseMajor(const std::wstring& text) const = 0;
    virtual double ParseMinor(const std::wstring& text) const = 0;

    virtual double MajorToBase(double major) const = 0;
    virtual double MinorToBase(double minor) const = 0;
    virtual double BaseToMajor(double base) const = 0;
    virtual double BaseToMinor(double base) const = 0;
    /// The same for every value of a series, in place: one call for a long series rather than one for each value.
    virtual void BaseToMajorInPlace(std::span<double> values) const = 0;
    virtual void BaseToMinorInPlace(std::span<double> values) const = 0;
    /// The same into `converted`, which is as long as `values`: a copy of a long series is converted as it is made.
    virtual void BaseToMajorInto(std::span<const double> values, std::span<double> converted) const = 0;
    virtual void BaseToMinorInto(std::span<const double> values, std::span<double> converted) const = 0;

    /// Converts a whole series, which must not be empty, into one unit: the major one, and then the result is true,
    /// when its maximum IsAboveThreshold.
    virtual bool ConvertSeries(const std::vector<double>& values, std::vector<double>& converted) const = 0;

    /// Compares strictly, and the signed value rather than its magnitude.
    virtual bool IsAboveThreshold(double base) const = 0;

    /// The base value from which the major unit is used.
    virtual double GetThreshold() const = 0;

    /// Whether a value in the major unit is small enough to deserve a decimal. Zero never is.
    virtual bool NeedsOneDecimal(double major) const = 0;
};

} // namespace mat
