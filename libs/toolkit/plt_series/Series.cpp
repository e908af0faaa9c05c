/*
 * Holds the part of a series that does not depend on its quantity, and the two kinds of formatting
 * that need no unit converter. Text is composed from the virtual calls that each derived class
 * answers, so the shared code sees only a value, a label and a precision. The extremes live in a
 * block that copies point to together. Assignment replaces values and block as a pair, so the two
 * stay in step.
 */
#include "plt_series/Series.h"

#include "glo/Assert.h"
#include "glo/NumberText.h"
#include "glo/TimeSpan.h"
#include "glo/win/Locale.h"

#include <algorithm>
#include <cmath>
#include <span>
#include <utility>

namespace plt {

Series_t::Series_t(Coordinates_t coordinates) : coordinates_{std::move(coordinates)} {}

const Series_t::Extremes_t& Series_t::GetExtremes() const
{
    // One that was moved from has no values left, and so none of its own.
    if (!extremes_) {
        static const Extremes_t none;
        return none;
    }
    // Threads that ask at the same time wait here until the one search is done, and then read
    // without a lock. On an empty series the search ends with both optionals unset.
    std::call_once(extremes_->found, [this] {
        if (coordinates_.empty())
            return;
        // One pass that replaces the best so far only by a value strictly beyond it.
        const std::span<const double> values = coordinates_.GetValues();
        // With a NaN in front no comparison succeeds, so both extremes stay NaN. A later one is
        // skipped: 5, NaN, 1 gives 1 and 5.
        double lowest = values.front();
        double highest = values.front();
        for (const double value : values.subspan(1)) {
            if (value < lowest)
                lowest = value;
            if (value > highest)
                highest = value;
        }
        extremes_->minimum = lowest;
        extremes_->maximum = highest;
    });
    return *extremes_;
}

std::wstring Series_t::FormatWithUnits(double value, bool allowExtraDecimal) const
{
    return FormatValue(value, allowExtraDecimal) + GetUnitsLabel();
}

std::wstring Series_t::FormatDifference(double a, double b) const
{
    return FormatWithUnits(std::abs(a - b), true);
}

ConverterDataType_t Series_t::At(std::size_t index) const
{
    glo::Assert(index < coordinates_.size());
    return coordinates_[index];
}

int Series_t::ChooseDecimals(double value, bool allowExtraDecimal) const
{
    const int precision = GetPrecision();
    // With precision 1, 2.25 prints as 2.25, while 2.5 would read 2.50 and so stays 2.5.
    const bool extraDecimalTells = allowExtraDecimal && !glo::ToFixedWString(value, precision + 1).ends_with(L'0');
    return extraDecimalTells ? precision + 1 : precision;
}

BasicSeries_t::BasicSeries_t(Coordinates_t coordinates, std::wstring unitsLabel, int precision)
    : Series_t{std::move(coordinates)}, unitsLabel_{std::move(unitsLabel)}, precision_{precision}
{
}

// With the user's decimal sign, as the unit converters write the distances and speeds beside these values.
std::wstring BasicSeries_t::FormatValue(double value, bool allowExtraDecimal) const
{
    return win::ToLocalNumber(glo::ToFixedWString(value, ChooseDecimals(value, allowExtraDecimal)));
}

TimeSpanSeries_t::TimeSpanSeries_t(Coordinates_t coordinates, std::wstring unitsLabel, bool omitZeroHours)
    : Series_t{std::move(coordinates)}, unitsLabel_{std::move(unitsLabel)}, omitZeroHours_{omitZeroHours}
{
}

std::wstring TimeSpanSeries_t::FormatValue(double value, bool) const
{
    using Span_t = glo::TimeSpan_t;
    // The flag for an extra decimal has no effect on whole seconds. Days run on as hours: 90000
    // gives 25:00:00.
    return Span_t{value}.Format(Span_t::Days_t::IntoHours, Span_t::Precision_t::Seconds,
                                omitZeroHours_ ? Span_t::ZeroHours_t::Omit : Span_t::ZeroHours_t::Show);
}

} // namespace plt
