/*
 * Fits an axis to whichever of its series have values and holds the ticks laid along it. One test,
 * HasValues, drops null and empty series, so the extremes, HasData and the lead series agree on
 * what counts. The series are kept as plain pointers and must outlive the axis.
 */
#include "plt_scale/Scale.h"

#include "glo/Assert.h"

#include <algorithm>
#include <utility>

namespace plt {
namespace {

bool HasValues(const SeriesIntf_t* series)
{
    return series != nullptr && !series->IsEmpty();
}

} // namespace

Scale_t::Scale_t(SeriesList_t series) : series_{std::move(series)}
{
    glo::Assert(!series_.empty());
}

const TickEntry_t& Scale_t::At(std::size_t index) const
{
    glo::Assert(index < ticks_.size());
    return ticks_[index];
}

double Scale_t::GetDataMinimum() const
{
    // Starting from a real value rather than zero keeps data of 120 to 180 from being fitted as 0
    // to 180.
    double minimum = GetLeadSeries().GetMinimum();
    for (const SeriesIntf_t* series : series_) {
        if (HasValues(series))
            minimum = std::min(minimum, series->GetMinimum());
    }
    return minimum;
}

double Scale_t::GetDataMaximum() const
{
    double maximum = GetLeadSeries().GetMaximum();
    for (const SeriesIntf_t* series : series_) {
        if (HasValues(series))
            maximum = std::max(maximum, series->GetMaximum());
    }
    return maximum;
}

bool Scale_t::HasData() const
{
    return std::ranges::any_of(series_, HasValues);
}

const SeriesIntf_t& Scale_t::GetLeadSeries() const
{
    const auto lead = std::ranges::find_if(series_, HasValues);
    glo::Assert(lead != series_.end());
    return **lead;
}

void Scale_t::SetTicks(const std::vector<double>& values, float length)
{
    ticks_.clear();
    for (const double value : values)
        ticks_.push_back({value, length});
    // The values must ascend, as their first and last become the ends of the axis.
    if (!values.empty())
        tickRange_ = {values.front(), values.back()};
}

} // namespace plt
