#pragma once

#include "glo/Optional.h"
#include "plt_series/SeriesIntf.h"

#include <memory>
#include <mutex>

namespace plt {

/// What all series share: the values, fixed at construction, and their extremes.
///
/// The extremes are found when first asked for, by whichever thread asks first: a track gives many series, and only
/// those that are drawn need them. Copies share what was found.
class Series_t : public SeriesIntf_t {
public:
    /// The value followed directly by the label.
    std::wstring FormatWithUnits(double value, bool allowExtraDecimal) const override;
    std::wstring FormatDifference(double a, double b) const override;

    double ToDisplay(double value) const override { return value; }
    double FromDisplay(double value) const override { return value; }

    double GetMinimum() const override { return *GetExtremes().minimum; }
    double GetMaximum() const override { return *GetExtremes().maximum; }

    Iterator_t Begin() const override { return coordinates_.begin(); }
    Iterator_t End() const override { return coordinates_.end(); }
    bool IsEmpty() const override { return coordinates_.empty(); }
    ConverterDataType_t At(std::size_t index) const override;
    std::size_t Size() const override { return coordinates_.size(); }
    /// The values as they are held, for work that walks all of them.
    const Coordinates_t& GetCoordinates() const { return coordinates_; }

protected:
    Series_t() = default;
    explicit Series_t(Coordinates_t coordinates);

    /// The precision, or one more where that is allowed and shows a digit other than zero.
    int ChooseDecimals(double value, bool allowExtraDecimal) const;

private:
    struct Extremes_t {
        std::once_flag found;
        glo::Optional_t<double> minimum;
        glo::Optional_t<double> maximum;
    };

    const Extremes_t& GetExtremes() const;

    Coordinates_t coordinates_;
    std::shared_ptr<Extremes_t> extremes_ = std::make_shared<Extremes_t>();
};

/// Plain numbers with a fixed label: heart rate, cadence, power, grade.
class BasicSeries_t : public Series_t {
public:
    BasicSeries_t() = default;
    BasicSeries_t(Coordinates_t coordinates, std::wstring unitsLabel, int precision = 0);

    std::wstring GetUnitsLabel() const override { return unitsLabel_; }
    int GetPrecision() const override { return precision_; }
    std::wstring FormatValue(double value, bool allowExtraDecimal) const override;

private:
    std::wstring unitsLabel_;
    int precision_ = 0;
};

/// Durations in seconds, printed as 1:02:05: elapsed time and pace.
class TimeSpanSeries_t : public Series_t {
public:
    TimeSpanSeries_t() = default;
    /// With `omitZeroHours`, 0:02:05 is printed as 2:05.
    TimeSpanSeries_t(Coordinates_t coordinates, std::wstring unitsLabel, bool omitZeroHours);

    std::wstring GetUnitsLabel() const override { return unitsLabel_; }
    int GetPrecision() const override { return 0; }
    std::wstring FormatValue(double value, bool allowExtraDecimal) const override;

private:
    std::wstring unitsLabel_;
    bool omitZeroHours_ = false;
};

} // namespace plt
