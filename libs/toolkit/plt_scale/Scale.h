#pragma once

#include "plt_scale/ScaleIntf.h"
#include "plt_series/SeriesIntf.h"

#include <vector>

namespace plt {

using SeriesList_t = std::vector<const SeriesIntf_t*>;

struct Range_t {
    double minimum = 0;
    double maximum = 0;

    double Span() const { return maximum - minimum; }
};

/// The series of an axis and its ticks.
///
/// An axis deals in three ranges. The data range is what its series hold. The view range is what the user asked to
/// see by zooming and scrolling. The tick range, from the first tick to the last, is made from the view range and is
/// what the axis really spans.
class Scale_t : public ScaleIntf_t {
public:
    Iterator_t Begin() const override { return ticks_.begin(); }
    Iterator_t End() const override { return ticks_.end(); }
    bool IsEmpty() const override { return ticks_.empty(); }
    const TickEntry_t& At(std::size_t index) const override;
    std::size_t Size() const override { return ticks_.size(); }

    double GetDataMinimum() const override;
    double GetDataMaximum() const override;
    double GetMinimum() const override { return tickRange_.minimum; }
    double GetMaximum() const override { return tickRange_.maximum; }
    void ResetToData() override { tickRange_ = GetDataRange(); }

    void SetEndLabelDecimals() override { endLabelDecimals_ = true; }
    void ClearEndLabelDecimals() override { endLabelDecimals_ = false; }

protected:
    /// The list must not be empty. Null entries and series without values are passed over, rather than failing when
    /// the range is fitted: an activity that lacks one of an axis's quantities still shows the others on it.
    explicit Scale_t(SeriesList_t series);

    bool HasData() const;
    /// The first series with values, which prints the labels. Fails an assertion when there is none.
    const SeriesIntf_t& GetLeadSeries() const;
    Range_t GetDataRange() const { return {GetDataMinimum(), GetDataMaximum()}; }
    const Range_t& GetTickRange() const { return tickRange_; }
    bool HasEndLabelDecimals() const { return endLabelDecimals_; }

    /// Replaces the ticks, and with them the tick range unless there are none.
    void SetTicks(const std::vector<double>& values, float length);

private:
    SeriesList_t series_;
    std::vector<TickEntry_t> ticks_;
    Range_t tickRange_;
    bool endLabelDecimals_ = false;
};

} // namespace plt
