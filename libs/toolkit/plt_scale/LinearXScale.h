#pragma once

#include "plt_scale/LinearScale.h"

namespace plt {

/// The axis below a plot. Its first and last ticks are the exact ends of the view.
class LinearXScale_t : public LinearScale_t {
public:
    LinearXScale_t(ScaleSettings_t settings, SeriesList_t series);

    /// A tick whose label would touch another is left out; the last one always stays.
    void Draw(const ScaleDrawArgs_t& args) const override;

protected:
    std::vector<double> MakeTicks() const override;
    Range_t GetScrollRange() const override { return GetDataRange(); }
    float MeasureContents(gdi::RenderIntf_t& renderer) const override;

private:
    void DrawTitle(const ScaleDrawArgs_t& args) const;
    void DrawTicks(const ScaleDrawArgs_t& args) const;
};

/// The distance of an activity: from 0 to a given total, with round ticks at both ends.
class LinearXScalePositive_t : public LinearXScale_t {
public:
    LinearXScalePositive_t(ScaleSettings_t settings, SeriesList_t series, double dataMaximum);

    double GetDataMinimum() const override { return 0; }
    double GetDataMaximum() const override { return dataMaximum_; }

protected:
    /// Round ticks at both ends, as any linear scale has them, rather than the exact ends of the view.
    std::vector<double> MakeTicks() const override
    {
        return LinearScale_t::MakeTicks(); // NOLINT(bugprone-parent-virtual-call): the ends are meant to be round
    }
    Range_t GetScrollRange() const override { return RoundOutToTicks(GetDataRange()); }

private:
    double dataMaximum_;
};

/// The elapsed time of an activity, with ticks at round seconds, minutes or hours.
class TimeSpanXScale_t : public LinearXScalePositive_t {
public:
    using LinearXScalePositive_t::LinearXScalePositive_t;

protected:
    double ComputeTickStep(double rawStep) const override;
};

} // namespace plt
