#include "plt_scale/LinearYScale.h"

#include "gdi_intf/RenderIntf.h"
#include "plt_scale/Ticks.h"
#include "plt_scale/impl/TickLabel.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace plt {
namespace {

/// Pixels on either side of the title.
constexpr float TitleGap = 2;

/// How far the top label reaches above its tick: there is no room to centre it.
constexpr float TopLabelOverhang = 4;

/// How far zooming out and scrolling go beyond the data, as a share of their range.
constexpr double OuterMargin = 0.1;

constexpr float ReadingUpward = 90;
constexpr float ReadingDownward = 270;

Range_t WithMargins(const Range_t& range, double below, double above)
{
    return {range.minimum - range.Span() * below, range.maximum + range.Span() * above};
}

bool IsBelow(const gdi::RectF& a, const gdi::RectF& b)
{
    return a.y > b.Bottom();
}

} // namespace

LinearYScale_t::LinearYScale_t(ScaleSettings_t settings, SeriesList_t series)
    : LinearScale_t{Orientation_t::Vertical, std::move(settings), std::move(series)}
{
}

LinearYScale_t::LinearYScale_t(ScaleSettings_t settings, const SeriesIntf_t& series)
    : LinearYScale_t{std::move(settings), SeriesList_t{&series}}
{
}

Range_t LinearYScale_t::GetFitRange() const
{
    return WithMargins(GetDataRange(), GetSettings().bottomMargin, GetSettings().topMargin);
}

Range_t LinearYScale_t::GetZoomLimits() const
{
    return WithMargins(GetDataRange(), OuterMargin, OuterMargin);
}

Range_t LinearYScale_t::GetScrollRange() const
{
    return RoundOutToTicks(WidenIfFlat(WithMargins(GetDataRange(), OuterMargin, OuterMargin)));
}

float LinearYScale_t::MeasureContents(gdi::RenderIntf_t& renderer) const
{
    const ScaleSettings_t& settings = GetSettings();
    float width = WholeHalfOf(settings.lineWidth - 1) + settings.tickLength + 2 * LabelGap + TitleGap;
    if (settings.showTitle)
        width += renderer.MeasureText(settings.title).height + TitleGap;
    if (LabelsTakeRoom()) {
        float widest = 0;
        for (auto tick = Begin(); tick != End(); ++tick)
            widest = std::max(widest, renderer.MeasureText(GetLeadSeries().FormatValue(tick->value, true)).width);
        width += settings.tickLength + LabelGap + widest;
    }
    return width;
}

void LinearYScale_t::Draw(const ScaleDrawArgs_t& args) const
{
    PrepareToDraw(args.renderer);
    const ScaleSettings_t& settings = GetSettings();
    const float inset = WholeHalfOf(settings.lineWidth - 1);
    const float x = args.mirrored ? args.area.x + inset : args.area.Right() - inset;
    args.renderer.DrawLine({x, args.area.Bottom()}, {x, args.area.y - WholeHalfOf(settings.lineWidth)});
    if (settings.showTitle)
        DrawTitle(args);
    if (settings.showLabels)
        DrawTicks(args);
}

void LinearYScale_t::DrawTitle(const ScaleDrawArgs_t& args) const
{
    const std::wstring title = GetFullTitle();
    const float halfLength = args.renderer.MeasureText(title).width / 2;
    const float middle = args.area.Centre().y;
    if (args.mirrored)
        args.renderer.DrawRotatedText({args.area.Right(), middle - halfLength}, title, ReadingDownward);
    else
        args.renderer.DrawRotatedText({args.area.x, middle + halfLength}, title, ReadingUpward);
}

void LinearYScale_t::DrawTicks(const ScaleDrawArgs_t& args) const
{
    std::vector<TickLabel_t> labels;
    for (std::size_t i = 0; i < Size(); ++i)
        labels.push_back(PlaceLabel(args, i));

    // Every pair is tested, not only those next to the end labels, which are the ones that move off their ticks:
    // on a graph too small for its ticks the middle labels would otherwise be drawn over each other.
    labels = WithoutOverlaps(labels, IsBelow);
    // Labels over the plot stand on their grid lines, so the top one would be outside it.
    const bool overPlot = GetSettings().labelsTakeNoRoom;
    if (overPlot && !labels.empty())
        labels.pop_back();

    const float tickStart = args.mirrored ? args.area.x : args.area.Right();
    const float tickEnd = tickStart + (args.mirrored ? 1.0F : -1.0F) * GetSettings().tickLength;
    for (const TickLabel_t& label : labels) {
        if (!overPlot)
            args.renderer.DrawLine({tickEnd, label.position}, {tickStart, label.position});
        args.renderer.DrawText(label.box.TopLeft(), label.text);
    }
}

TickLabel_t LinearYScale_t::PlaceLabel(const ScaleDrawArgs_t& args, std::size_t index) const
{
    const TickEntry_t& tick = At(index);
    const float y = args.area.Bottom() - ToScreen(args.area.height, tick.value);
    std::wstring text = GetLeadSeries().FormatValue(tick.value, true);
    const gdi::SizeF size = args.renderer.MeasureText(text);

    const float clearance = tick.length + LabelGap;
    gdi::PointF topLeft{args.area.Right() + clearance, y - size.height};
    if (!GetSettings().labelsTakeNoRoom) {
        topLeft.x = args.mirrored ? args.area.x + clearance : args.area.Right() - clearance - size.width;
        topLeft.y = y - std::trunc(GetLabelRise(index, size.height));
    }
    return {y, std::move(text), gdi::RectF::At(topLeft, size)};
}

/// How far above its tick a label starts.
float LinearYScale_t::GetLabelRise(std::size_t index, float labelHeight) const
{
    const bool inside = GetSettings().endLabelsInside;
    if (index + 1 == Size())
        return inside ? -1 : TopLabelOverhang;
    return inside && index == 0 ? labelHeight + 1 : labelHeight / 2;
}

double TimeSpanYScale_t::ComputeTickStep(double rawStep) const
{
    return RoundTimeSpanStep(rawStep);
}

Range_t TimeSpanYScale_t::GetFitRange() const
{
    return NotBelowZero(LinearYScale_t::GetFitRange());
}

Range_t TimeSpanYScale_t::GetZoomLimits() const
{
    return NotBelowZero(LinearYScale_t::GetZoomLimits());
}

Range_t TimeSpanYScale_t::GetScrollRange() const
{
    return NotBelowZero(LinearYScale_t::GetScrollRange());
}

Range_t TimeSpanYScale_t::NotBelowZero(const Range_t& range) const
{
    if (GetDataMinimum() < 0)
        return range;
    return {std::max(range.minimum, 0.0), range.maximum};
}

LinearYScaleSlave_t::LinearYScaleSlave_t(ScaleSettings_t settings, const SeriesIntf_t& series,
                                         const ScaleDataIntf_t& master)
    : LinearYScale_t{std::move(settings), series}, master_{master}
{
}

std::vector<double> LinearYScaleSlave_t::MakeTicks() const
{
    const Range_t& view = GetViewRange();
    const std::size_t count = master_.Size();
    // A master without two ticks (its own series hold no values yet) has no intervals to match, and a view of no
    // finite span has no step; rather than dividing by no intervals, the slave has no ticks then and is not drawn.
    if (count < 2 || !std::isfinite(view.Span()))
        return {};
    // No two neighbouring multiples of a step lie on both sides of zero.
    if (count == 2 && view.minimum < 0 && view.maximum > 0)
        return {view.minimum, view.maximum};

    // One interval is held back, because starting at a multiple of the step can use it up. Where even that is not
    // enough, a larger step is taken rather than failing or leaving data above the top tick.
    const auto intervals = static_cast<double>(std::max<std::size_t>(count - 2, 1));
    std::vector<double> ticks;
    for (double step = ComputeTickStep(view.Span() / intervals); ticks.empty() && std::isfinite(step);
         step = GetNextLargerStep(step))
        ticks = MakeCentredTicks(view, step, count);
    return ticks;
}

double LinearYScaleSlave_t::GetNextLargerStep(double step) const
{
    constexpr double justAbove = 1.01;
    const double next = ComputeTickStep(step * justAbove);
    return next > step ? next : 2 * step;
}

double TimeSpanYScaleSlave_t::ComputeTickStep(double rawStep) const
{
    return RoundTimeSpanStep(rawStep);
}

std::vector<double> TimeSpanYScaleSlave_t::MakeTicks() const
{
    std::vector<double> ticks = LinearYScaleSlave_t::MakeTicks();
    if (ticks.size() < 2 || ticks.front() >= 0 || GetDataMinimum() < 0)
        return ticks;
    // The ticks are whole steps apart, so as many steps up put the lowest at 0:00.
    const double step = ticks[1] - ticks[0];
    const double shift = std::ceil(-ticks.front() / step - ValueTolerance) * step;
    for (double& tick : ticks)
        tick += shift;
    return ticks;
}

} // namespace plt
