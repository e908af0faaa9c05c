#pragma once

#include "gdi_intf/Geometry.h"
#include "glo/Optional.h"

#include <cstddef>
#include <vector>

namespace gdi {
class RenderIntf_t;
}

namespace plt {

struct TickEntry_t {
    double value = 0; ///< in the unit shown
    float length = 0; ///< pixels
};

/// What the user did to a scroll bar. Back is to the left or up.
enum class ScrollRequest_t { LineBack, LineForward, PageBack, PageForward, ThumbRelease, ThumbTrack };

/// The state of a scroll bar, in units of which the whole scrollable range has `Range`.
struct ScrollInfo_t {
    static constexpr int Range = 65535;

    int page = Range; ///< how much is shown
    int position = 0; ///< where that starts, from the left or the top

    bool operator==(const ScrollInfo_t&) const = default;
};

struct ScaleDrawArgs_t {
    gdi::RenderIntf_t& renderer;
    gdi::RectF area;
    bool mirrored = false;                 ///< a vertical axis has its labels on the right of its line
    glo::Optional_t<gdi::RectF> visible{}; ///< the part of a graph wider than its window that can be seen
};

/// The values of an axis, and where along it they lie.
class ScaleDataIntf_t {
public:
    using Iterator_t = std::vector<TickEntry_t>::const_iterator;

    virtual ~ScaleDataIntf_t() = default;

    /// The ticks in ascending order, as of the last rebuild.
    virtual Iterator_t Begin() const = 0;
    virtual Iterator_t End() const = 0;
    virtual bool IsEmpty() const = 0;
    virtual const TickEntry_t& At(std::size_t index) const = 0;
    virtual std::size_t Size() const = 0;

    /// The extremes of the series that have values. Both fail an assertion when none has.
    virtual double GetDataMinimum() const = 0;
    virtual double GetDataMaximum() const = 0;

    /// The values at the two ends of the axis.
    virtual double GetMinimum() const = 0;
    virtual double GetMaximum() const = 0;
    /// Puts the ends of the axis at the extremes of the data, until the next rebuild.
    virtual void ResetToData() = 0;

    /// Whether the first and last labels of a horizontal axis may have an extra decimal, as the others may.
    virtual void SetEndLabelDecimals() = 0;
    virtual void ClearEndLabelDecimals() = 0;

    /// Between a value and its distance in pixels from the minimum end of an axis that is `length` long.
    virtual float ToScreen(float length, double value) const = 0;
    virtual double FromScreen(float length, float position) const = 0;
};

/// Laying out, drawing, zooming and scrolling an axis. Changes show in the ticks after the next Measure.
class ScaleRenderingIntf_t {
public:
    virtual ~ScaleRenderingIntf_t() = default;

    /// The data have changed: the axis is to fit them anew.
    virtual void Invalidate() = 0;
    /// Chooses the number of ticks and the font for a graph of this size.
    virtual void Layout(const gdi::SizeF& graphSize) = 0;
    /// The room in pixels that the axis takes across its length; 0 when it has nothing to show.
    virtual float Measure(gdi::RenderIntf_t& renderer) = 0;
    /// Fails an assertion when all series are empty.
    virtual void Draw(const ScaleDrawArgs_t& args) const = 0;

    virtual void ZoomIn() = 0;
    virtual void ZoomOut() = 0;
    virtual void ZoomToFit() = 0;
    virtual bool CanZoomIn() const = 0;
    virtual bool CanZoomOut() const = 0;
    /// Zooms in or out by the steps of ZoomIn and ZoomOut, keeping `value` where it is along the axis, as far as the
    /// zoom limits allow.
    virtual void ZoomAbout(double value, bool in) = 0;

    /// Moves by whole ticks, no farther than the data reach. Only ThumbTrack reads `position`.
    virtual void Scroll(ScrollRequest_t request, int position) = 0;
    virtual ScrollInfo_t GetScrollInfo() const = 0;
};

/// One axis of a graph.
class ScaleIntf_t : public ScaleDataIntf_t, public ScaleRenderingIntf_t {};

} // namespace plt
