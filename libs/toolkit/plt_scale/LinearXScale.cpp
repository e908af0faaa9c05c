/*
 * Chooses the ticks of a horizontal axis, works out its height and draws it. The base scale drives
 * the first two: its Measure rebuilds stale ticks through MakeTicks, selects the font and asks
 * MeasureContents for the height if a title or labels take room. Draw only reads the ticks and
 * settings left by that, so the ticks must be rebuilt before it.
 */
#include "plt_scale/LinearXScale.h"

#include "gdi_intf/RenderIntf.h"
#include "plt_scale/Ticks.h"
#include "plt_scale/impl/TickLabel.h"

#include <utility>

namespace plt {
namespace {

/// How far the last label reaches past its tick: there is no room to centre it.
constexpr float LastLabelOverhang = 4;

/// Pixels between neighbouring labels, without which two times would read as one. The box that the renderer measures
/// is the text's own, with no room around it, so labels whose boxes only just miss each other would touch.
constexpr float LabelSpacing = 2;

bool IsLeftOf(const gdi::RectF& a, const gdi::RectF& b)
{
    // The comparison is strict: a box ending at 100 clears one that starts at 103, but not one at
    // 102.
    return a.Right() + LabelSpacing < b.x;
}

} // namespace

LinearXScale_t::LinearXScale_t(ScaleSettings_t settings, SeriesList_t series)
    : LinearScale_t{Orientation_t::Horizontal, std::move(settings), std::move(series)}
{
}

std::vector<double> LinearXScale_t::MakeTicks() const
{
    // The step rests on the interval count stored by the last Layout, which is 1 until then.
    return MakeExactEndTicks(GetViewRange(), GetViewStep());
}

float LinearXScale_t::MeasureContents(gdi::RenderIntf_t& renderer) const
{
    const ScaleSettings_t& settings = GetSettings();
    float height = WholeHalfOf(settings.lineWidth) + settings.tickLength + LabelGap;
    if (settings.showTitle)
        height += renderer.MeasureText(settings.title).height;
    if (LabelsTakeRoom())
        height += settings.tickLength + LabelGap + static_cast<float>(renderer.GetFontHeight());
    return height;
}

void LinearXScale_t::Draw(const ScaleDrawArgs_t& args) const
{
    // Asserts that there are data, and selects the font in which the title and labels are measured
    // below.
    PrepareToDraw(args.renderer);
    const float inset = WholeHalfOf(GetSettings().lineWidth);
    args.renderer.DrawLine({args.area.x - inset, args.area.y + inset}, {args.area.Right(), args.area.y + inset});
    if (GetSettings().showTitle)
        DrawTitle(args);
    // The tick marks are drawn along with the labels, so hiding the labels hides them too.
    if (GetSettings().showLabels)
        DrawTicks(args);
}

void LinearXScale_t::DrawTitle(const ScaleDrawArgs_t& args) const
{
    const gdi::RectF room = args.visible ? args.visible->Intersected(args.area) : args.area;
    const std::wstring title = GetFullTitle();
    const gdi::SizeF size = args.renderer.MeasureText(title);
    args.renderer.DrawText({room.Centre().x - size.width / 2, room.Bottom() - size.height}, title);
}

void LinearXScale_t::DrawTicks(const ScaleDrawArgs_t& args) const
{
    const float tickEnd = args.area.y + GetSettings().tickLength;
    const bool inside = GetSettings().endLabelsInside;

    std::vector<TickLabel_t> labels;
    for (std::size_t i = 0; i < Size(); ++i) {
        const bool first = i == 0;
        const bool last = i + 1 == Size();
        const float x = args.area.x + ToScreen(args.area.width, At(i).value);
        std::wstring text = GetLeadSeries().FormatValue(At(i).value, HasEndLabelDecimals() || !(first || last));
        const gdi::SizeF size = args.renderer.MeasureText(text);

        float left = x - size.width / 2;
        // Tested before `first`, so a lone tick is placed as the last. With x at 300 and a width
        // of 30, the box spans 274 to 304, or 272 to 302 with end labels inside.
        if (last)
            left = x + LastLabelOverhang - size.width - (inside ? LabelGap : 0);
        else if (first && inside)
            left = x + LabelGap;
        labels.push_back({x, std::move(text), gdi::RectF::At({left, tickEnd + LabelGap}, size)});
    }

    for (const TickLabel_t& label : WithoutOverlaps(labels, IsLeftOf)) {
        args.renderer.DrawLine({label.position, tickEnd}, {label.position, args.area.y});
        args.renderer.DrawText(label.box.TopLeft(), label.text);
    }
}

LinearXScalePositive_t::LinearXScalePositive_t(ScaleSettings_t settings, SeriesList_t series, double dataMaximum)
    : LinearXScale_t{std::move(settings), std::move(series)}, dataMaximum_{dataMaximum}
{
}

// Unlike the base version, this does not hold the step to the resolution of the series.
double TimeSpanXScale_t::ComputeTickStep(double rawStep) const
{
    return RoundTimeSpanStep(rawStep);
}

} // namespace plt
