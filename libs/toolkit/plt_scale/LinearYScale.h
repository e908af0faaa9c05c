#pragma once

#include "plt_scale/LinearScale.h"

namespace plt {

struct TickLabel_t;

/// An axis beside a plot, with the larger values higher up and some room left above and below the data.
class LinearYScale_t : public LinearScale_t {
public:
    LinearYScale_t(ScaleSettings_t settings, SeriesList_t series);
    LinearYScale_t(ScaleSettings_t settings, const SeriesIntf_t& series);

    /// A tick whose label would touch another is left out; the top one always stays.
    void Draw(const ScaleDrawArgs_t& args) const override;

protected:
    Range_t GetFitRange() const override;
    Range_t GetZoomLimits() const override;
    Range_t GetScrollRange() const override;
    float MeasureContents(gdi::RenderIntf_t& renderer) const override;

private:
    void DrawTitle(const ScaleDrawArgs_t& args) const;
    void DrawTicks(const ScaleDrawArgs_t& args) const;
    TickLabel_t PlaceLabel(const ScaleDrawArgs_t& args, std::size_t index) const;
    float GetLabelRise(std::size_t index, float labelHeight) const;
};

/// A vertical axis for a pace, with ticks at round seconds or minutes. Its room below the data stops at 0:00, as
/// no time is shorter.
class TimeSpanYScale_t : public LinearYScale_t {
public:
    using LinearYScale_t::LinearYScale_t;

protected:
    double ComputeTickStep(double rawStep) const override;
    Range_t GetFitRange() const override;
    Range_t GetZoomLimits() const override;
    Range_t GetScrollRange() const override;

private:
    /// The range, raised to start at 0 unless the data go below it.
    Range_t NotBelowZero(const Range_t& range) const;
};

/// A further vertical axis that always has as many ticks as its master, so that they fall on the same grid lines.
class LinearYScaleSlave_t : public LinearYScale_t {
public:
    /// The master must outlive the slave, and be measured before it.
    LinearYScaleSlave_t(ScaleSettings_t settings, const SeriesIntf_t& series, const ScaleDataIntf_t& master);

protected:
    std::vector<double> MakeTicks() const override;
    Range_t GetFitRange() const override { return GetDataRange(); }
    Range_t GetZoomLimits() const override { return GetDataRange(); }

private:
    double GetNextLargerStep(double step) const;

    const ScaleDataIntf_t& master_;
};

/// A further axis for a pace, whose ticks start at 0:00 at the lowest, whatever its master's: centred on short
/// times, they would otherwise label a grid line with a time below 0:00, which no pace has.
class TimeSpanYScaleSlave_t : public LinearYScaleSlave_t {
public:
    using LinearYScaleSlave_t::LinearYScaleSlave_t;

protected:
    double ComputeTickStep(double rawStep) const override;
    std::vector<double> MakeTicks() const override;
};

} // namespace plt
