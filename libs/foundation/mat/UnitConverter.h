#pragma once

#include "mat/ConversionFunctor.h"
#include "mat/UnitConverterIntf.h"

namespace mat {

class UnitConverter_t final : public UnitConverterIntf_t {
public:
    /// Major values that round to less than `decimalLimit` are shown with one decimal by default.
    UnitConverter_t(std::wstring minorLabel, std::wstring majorLabel, std::string minorSymbol, std::string majorSymbol,
                    const ConversionFunctor_t& functor, double threshold, int decimalLimit);

    std::wstring FormatMajor(double base, bool fixed = true, Decimals_t decimals = {}) const override;
    std::wstring FormatMinor(double base, bool fixed = true, Decimals_t decimals = {}) const override;
    std::wstring FormatMajorValue(double major, bool fixed = true, Decimals_t decimals = {}) const override;
    std::wstring FormatMinorValue(double minor, bool fixed = true, Decimals_t decimals = {}) const override;
    std::wstring FormatWithUnits(double base, bool fixed = true, Decimals_t decimals = {}) const override;
    std::string FormatWithSymbols(double base, bool fixed = true, Decimals_t decimals = {}) const override;

    std::wstring GetMajorUnitLabel() const override { return majorLabel_; }
    std::wstring GetMinorUnitLabel() const override { return minorLabel_; }
    std::string GetMajorUnitSymbol() const override { return majorSymbol_; }
    std::string GetMinorUnitSymbol() const override { return minorSymbol_; }

    double ParseMajor(const std::wstring& text) const override;
    double ParseMinor(const std::wstring& text) const override;

    double MajorToBase(double major) const override { return functor_.MajorToBase(major); }
    double MinorToBase(double minor) const override { return functor_.MinorToBase(minor); }
    double BaseToMajor(double base) const override { return functor_.BaseToMajor(base); }
    double BaseToMinor(double base) const override { return functor_.BaseToMinor(base); }
    void BaseToMajorInPlace(std::span<double> values) const override;
    void BaseToMinorInPlace(std::span<double> values) const override;
    void BaseToMajorInto(std::span<const double> values, std::span<double> converted) const override;
    void BaseToMinorInto(std::span<const double> values, std::span<double> converted) const override;

    bool ConvertSeries(const std::vector<double>& values, std::vector<double>& converted) const override;
    bool IsAboveThreshold(double base) const override { return threshold_ < base; }
    double GetThreshold() const override { return threshold_; }
    bool NeedsOneDecimal(double major) const override;

private:
    bool ShowsInMajorUnit(double base) const;

    std::wstring minorLabel_;
    std::wstring majorLabel_;
    std::string minorSymbol_;
    std::string majorSymbol_;
    ConversionFunctor_t functor_;
    double threshold_;
    int decimalLimit_;
};

} // namespace mat
