#include "graphs/GraphSelector.h"

#include "gdi_intf/RenderIntf.h"
#include "mat/Units.h"
#include "plt_series/ConverterSeries.h"

#include <iterator>
#include <utility>
#include <vector>

namespace ko {
namespace {

/// How far beside the plot area a click still moves the selector, in pixels.
constexpr float ReachAcross = 5;
constexpr float ReachDown = 3;

/// Half the side of the box around the point, and the reach of the small cross in it.
constexpr float BoxHalf = 4;
constexpr float CrossHalf = 2;

constexpr gdi::Color LabelFill{0xFFFFFF00};
constexpr int LabelSpacing = 5;
constexpr float LabelCorner = 10;

/// The label's size in points for the size of the plot window: the first row whose limits the size is below.
float LabelFontSize(const gdi::SizeF& size)
{
    if (size.width < 200 || size.height < 200)
        return 8.5F;
    const auto below = [&](float limit) { return size.width < limit || size.height < limit; };
    if (below(300))
        return 9;
    if (below(400))
        return 9.5F;
    if (below(500))
        return 10;
    return 10.5F;
}

} // namespace

GraphSelector_t::GraphSelector_t(SelectorStyle_t style, const plt::ProjectorIntf_t& projector,
                                 const plt::InterpFunctorIntf_t& interpolator, const plt::SeriesIntf_t& xSeries,
                                 const plt::SeriesIntf_t& ySeries, const gdi::RectF& plotArea, bool timeAxis,
                                 bool publishes)
    : style_(std::move(style)),
      projector_(projector),
      interpolator_(interpolator),
      xSeries_(xSeries),
      ySeries_(ySeries),
      plotArea_(plotArea),
      timeAxis_(timeAxis),
      publishes_(publishes)
{
    MouseListeners().insert(this);
}

GraphSelector_t::~GraphSelector_t()
{
    MouseListeners().erase(this);
}

void GraphSelector_t::Layout(const gdi::SizeF& graphSize)
{
    style_.font.size = LabelFontSize(graphSize);
}

void GraphSelector_t::OnLeftButtonDown(const gdi::PointF& point)
{
    const gdi::RectF reach = plotArea_.Inflated(ReachAcross, ReachDown);
    if (!enabled_)
        return;
    if (!reach.Contains(point)) {
        selection_.Reset();
        NotifyClearPoint();
        return;
    }
    const plt::DataPoint_t onLine = interpolator_.Interpolate(projector_.FromScreen(point).x);
    if (onLine.x >= xSeries_.GetMinimum() && onLine.x <= xSeries_.GetMaximum())
        selection_ = onLine;
    else
        selection_.Reset();
    Publish();
}

void GraphSelector_t::OnMouseMove(const gdi::PointF& point, const plt::MouseKeys_t& keys)
{
    if (keys.leftButton)
        OnLeftButtonDown(point);
}

void GraphSelector_t::Draw(const gdi::RectF& clip, gdi::RenderIntf_t& renderer)
{
    const gdi::ScopedState_t saved{renderer};
    renderer.SetClipRect(clip);
    renderer.SetFont(style_.font);
    if (centrePending_ && enabled_) {
        const double middle = (xSeries_.GetMaximum() - xSeries_.GetMinimum()) / 2 + xSeries_.GetMinimum();
        selection_ = interpolator_.Interpolate(middle);
        Publish();
        centrePending_ = false;
    }
    if (!selection_)
        return;

    const gdi::PointF at = projector_.ToScreen(*selection_);
    const gdi::RectF& plot = plotArea_;
    renderer.SetPen(style_.lineColour, style_.lineWidth);
    renderer.DrawLine({at.x, plot.Bottom() + 1}, {at.x, plot.y});
    renderer.DrawLine({plot.x, at.y}, at);
    renderer.DrawLine(at, {plot.Right() + 1, at.y});

    const gdi::RectF box = gdi::RectF::FromEdges(at.x - BoxHalf, at.y - BoxHalf, at.x + BoxHalf, at.y + BoxHalf);
    renderer.SetPen(style_.boxColour, style_.boxWidth);
    renderer.DrawRectangle(box);
    std::vector<gdi::RectF> occupied{box};
    renderer.SetPen(style_.lineColour, style_.lineWidth);
    renderer.DrawLine({at.x - CrossHalf, at.y}, {at.x + CrossHalf, at.y});
    renderer.DrawLine({at.x, at.y - CrossHalf}, {at.x, at.y + CrossHalf});

    const gdi::CalloutStyle_t callout{.leaderOffset = LabelSpacing,
                                      .topColor = LabelFill,
                                      .bottomColor = LabelFill,
                                      .outlineColor = style_.labelColour,
                                      .cornerSize = LabelCorner,
                                      .shadow = true};
    renderer.DrawCallout(at, GetLabel(), clip, occupied, callout, style_.textColour, style_.font);
}

std::wstring GraphSelector_t::GetLabel() const
{
    std::wstring label = xSeries_.FormatValue(selection_->x, true);
    if (const std::wstring units = xSeries_.GetUnitsLabel(); !timeAxis_ && !units.empty())
        label += L" " + units;
    label += L", " + ySeries_.FormatValue(selection_->y, false) + L" " + ySeries_.GetUnitsLabel();
    return label;
}

void GraphSelector_t::Publish() const
{
    if (!publishes_ || !selection_)
        NotifyClearPoint();
    else if (timeAxis_)
        PublishTime(selection_->x);
    else
        PublishDistance(selection_->x);
}

void GraphSelector_t::PublishTime(double x) const
{
    // The table alternates between the start of a stretch, which holds the track's time there, and its end. A time
    // on a stretch, both ends included, lies as far from the track's time as from the stretch's start.
    // Before the first stretch, as in the gaps between stretches, the track has no time of its own.
    const auto after = style_.timeTable.upper_bound(x);
    if (after == style_.timeTable.begin()) {
        NotifyClearPoint();
        return;
    }
    auto start = std::prev(after);
    if (!start->second) {
        if (start->first != x || start == style_.timeTable.begin()) {
            NotifyClearPoint();
            return;
        }
        --start;
    }
    // The graph data's tables always alternate so; one that put two ends together would leave no stretch to count
    // from, and the point is cleared rather than the paint that asked for it stopped.
    if (!start->second) {
        NotifyClearPoint();
        return;
    }
    NotifyPointAtTime(x - start->first + *start->second);
}

void GraphSelector_t::PublishDistance(double x) const
{
    const auto* converted = dynamic_cast<const plt::ConverterIntf_t*>(&xSeries_);
    if (!converted) {
        NotifyClearPoint();
        return;
    }
    const mat::UnitConverterIntf_t& converter = *mat::Units_t::Get().GetDistanceConverter();
    NotifyPointAtDistance(converted->GetUnitKind() == plt::UnitKind_t::Major ? converter.MajorToBase(x)
                                                                             : converter.MinorToBase(x));
}

} // namespace ko
