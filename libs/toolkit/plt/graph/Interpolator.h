#pragma once

#include "plt_series/DataPoint.h"

namespace plt {

class ScreenProjector_t;
class SeriesIntf_t;

/// Reads a line at any x, as the selector does under the mouse.
class InterpFunctorIntf_t {
public:
    virtual ~InterpFunctorIntf_t() = default;

    /// The point of the line at x. Beyond an end of the line, y is that of the end.
    virtual DataPoint_t Interpolate(double x) const = 0;
};

/// Goes straight from point to point. The series must be equally long and not empty, with x never falling.
class LinearInterpFunctor_t : public InterpFunctorIntf_t {
public:
    LinearInterpFunctor_t(const SeriesIntf_t& xSeries, const SeriesIntf_t& ySeries)
        : xSeries_{xSeries}, ySeries_{ySeries}
    {
    }

    DataPoint_t Interpolate(double x) const override;

private:
    const SeriesIntf_t& xSeries_;
    const SeriesIntf_t& ySeries_;
};

/// Follows a smoothed line as it was last laid out.
class ScreenInterpolator_t : public InterpFunctorIntf_t {
public:
    explicit ScreenInterpolator_t(const ScreenProjector_t& projector) : projector_{projector} {}

    DataPoint_t Interpolate(double x) const override;

private:
    const ScreenProjector_t& projector_;
};

} // namespace plt
