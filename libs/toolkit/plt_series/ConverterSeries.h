#pragma once

#include "plt_series/Series.h"

namespace mat {
class UnitConverterIntf_t;
}

namespace plt {

/// Which of a converter's two units a series is shown in.
enum class UnitKind_t {
    None,
    Minor, ///< metres, feet
    Major, ///< kilometres, miles
};

/// A series whose unit comes from a unit converter.
class ConverterIntf_t {
public:
    virtual ~ConverterIntf_t() = default;

    virtual const mat::UnitConverterIntf_t* GetConverter() const = 0;
    virtual UnitKind_t GetUnitKind() const = 0;
};

/// Distances, elevations and speeds: given in the base unit, held in the unit that the athlete chose.
class ConverterSeries_t : public Series_t, public ConverterIntf_t {
public:
    /// Empty and without a unit: converting or printing fails an assertion.
    ConverterSeries_t() = default;
    /// The converter must outlive the series. Values that the caller keeps are converted as they are copied.
    ConverterSeries_t(const Coordinates_t& baseValues, const mat::UnitConverterIntf_t& converter, UnitKind_t kind);
    ConverterSeries_t(Coordinates_t&& baseValues, const mat::UnitConverterIntf_t& converter, UnitKind_t kind);
    /// In the major unit when the largest value is above the converter's threshold. Needs at least one value.
    ConverterSeries_t(Coordinates_t baseValues, const mat::UnitConverterIntf_t& converter);

    std::wstring GetUnitsLabel() const override;
    int GetPrecision() const override;
    std::wstring FormatValue(double value, bool allowExtraDecimal) const override;
    /// In whichever unit suits the value: 0.3 in a series of kilometres reads "300 m".
    std::wstring FormatWithUnits(double value, bool allowExtraDecimal) const override;
    double ToDisplay(double value) const override;
    double FromDisplay(double value) const override;

    const mat::UnitConverterIntf_t* GetConverter() const override { return converter_; }
    UnitKind_t GetUnitKind() const override { return kind_; }

private:
    /// The unit first, so that it is chosen before the values are moved in.
    ConverterSeries_t(UnitKind_t kind, Coordinates_t baseValues, const mat::UnitConverterIntf_t& converter);

    /// The converter of a series that shows a unit.
    const mat::UnitConverterIntf_t& Converter() const;
    const mat::UnitConverterIntf_t& ConverterForValues() const;
    bool ShowsMajorUnit() const { return kind_ == UnitKind_t::Major; }

    const mat::UnitConverterIntf_t* converter_ = nullptr;
    UnitKind_t kind_ = UnitKind_t::None;
};

} // namespace plt
