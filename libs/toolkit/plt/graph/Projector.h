#pragma once

#include "gdi_intf/PointBuffer.h"
#include "plt_scale/ScaleIntf.h"
#include "plt_series/DataPoint.h"

namespace plt {

/// Maps between the values of a line, in the units shown, and the pixels of a plot area.
class ProjectorIntf_t {
public:
    virtual ~ProjectorIntf_t() = default;

    virtual gdi::PointF ToScreen(const DataPoint_t& point) const = 0;
    /// A pixel to the left or right of the plot area counts as on its edge.
    virtual DataPoint_t FromScreen(const gdi::PointF& pixel) const = 0;
};

class BasicProjector_t : public ProjectorIntf_t {
public:
    /// All three are read at each call, so the projector follows the layout of its graph. They must outlive it.
    BasicProjector_t(const ScaleDataIntf_t& xScale, const ScaleDataIntf_t& yScale, const gdi::RectF& plotArea);

    gdi::PointF ToScreen(const DataPoint_t& point) const override;
    DataPoint_t FromScreen(const gdi::PointF& pixel) const override;

private:
    const ScaleDataIntf_t& xScale_;
    const ScaleDataIntf_t& yScale_;
    const gdi::RectF& plotArea_;
};

/// The projector of a smoothed line, which also knows where that line was drawn.
class ScreenProjector_t : public BasicProjector_t {
public:
    using BasicProjector_t::BasicProjector_t;

    /// In the order of growing x.
    void SetDrawnPoints(gdi::PointBuffer_t points);
    const gdi::PointBuffer_t& GetDrawnPoints() const { return drawnPoints_; }

    /// The value of the drawn line at x; that of its nearer end beyond it. Fails an assertion before it is drawn.
    double GetDrawnValue(double x) const;

private:
    gdi::PointBuffer_t drawnPoints_;
};

} // namespace plt
