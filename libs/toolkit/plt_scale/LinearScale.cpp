#include "plt_scale/LinearScale.h"

#include "gdi_intf/RenderIntf.h"
#include "glo/Assert.h"
#include "plt_scale/AutoFontSize.h"
#include "plt_scale/Ticks.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace plt {
namespace {

/// An axis usually has this many tick intervals on each stretch of this many pixels.
constexpr int UsualDensity = 6;
constexpr float DensityStretch = 350;

/// What ZoomIn keeps of the view, and what ZoomOut makes of it.
constexpr double ZoomInShare = 2.0 / 3;
constexpr double ZoomOutGrowth = 1.5;

constexpr float SmallestFont = 8.5F;
constexpr float LargestFont = 11;

int ToScrollUnits(double share)
{
    return static_cast<int>(std::clamp(share, 0.0, 1.0) * ScrollInfo_t::Range);
}

} // namespace

LinearScale_t::LinearScale_t(Orientation_t orientation, ScaleSettings_t settings, SeriesList_t series)
    : Scale_t{std::move(series)}, orientation_{orientation}, settings_{std::move(settings)}
{
}

float LinearScale_t::ToScreen(float length, double value) const
{
    return static_cast<float>((value - GetMinimum()) / GetTickRange().Span() * length);
}

double LinearScale_t::FromScreen(float length, float position) const
{
    return GetMinimum() + GetTickRange().Span() * position / length;
}

void LinearScale_t::Invalidate()
{
    needsRebuild_ = true;
    fitPending_ = true;
}

void LinearScale_t::Layout(const gdi::SizeF& graphSize)
{
    needsRebuild_ = true;
    const int density = UsualDensity + settings_.densityAdjust;
    glo::Assert(density > 0);
    const float length = orientation_ == Orientation_t::Horizontal ? graphSize.width : graphSize.height;
    intervalCount_ = std::max(1, static_cast<int>(static_cast<float>(density) * length / DensityStretch));
    if (settings_.autoFontSize)
        settings_.font.size = AutoFontSize(graphSize, SmallestFont, LargestFont);
}

float LinearScale_t::Measure(gdi::RenderIntf_t& renderer)
{
    if (!HasData() || (needsRebuild_ && !RebuildTicks()))
        return 0;
    // The scale's font is selected whether or not there is a title to measure in it: the height of the labels is
    // read from the font in use, which would otherwise be whatever the renderer drew with last.
    renderer.SetFont(settings_.font);
    const bool bare = !settings_.showTitle && !LabelsTakeRoom();
    return std::max(bare ? std::floor(settings_.lineWidth) : MeasureContents(renderer), settings_.minimumThickness);
}

bool LinearScale_t::RebuildTicks()
{
    if (!HasData())
        return false;
    if (std::exchange(fitPending_, false))
        ZoomToFit();
    SetTicks(MakeTicks(), settings_.tickLength);
    needsRebuild_ = IsEmpty();
    return !IsEmpty();
}

void LinearScale_t::ZoomIn()
{
    if (!CanZoomIn())
        return;
    const double cut = viewRange_.Span() / 6;
    SetViewRange({viewRange_.minimum + cut, viewRange_.maximum - cut});
}

void LinearScale_t::ZoomOut()
{
    // An axis whose series hold no values has no data range to keep to (reading it would fail an assertion), so
    // this and every zoom below leave such an axis as it is.
    if (!HasData())
        return;
    const double growth = viewRange_.Span() / 4;
    const Range_t limits = WidenIfFlat(GetZoomLimits());
    SetViewRange(
        {std::max(viewRange_.minimum - growth, limits.minimum), std::min(viewRange_.maximum + growth, limits.maximum)});
}

void LinearScale_t::ZoomAbout(double value, bool in)
{
    if (in ? !CanZoomIn() : !CanZoomOut())
        return;
    const double span = viewRange_.Span();
    // What lies on each side of the value keeps its share of the view.
    const double share = std::clamp((value - viewRange_.minimum) / span, 0.0, 1.0);
    const double anchor = viewRange_.minimum + share * span;
    const double next = in ? span * ZoomInShare : span * ZoomOutGrowth;
    Range_t range{anchor - share * next, anchor + (1 - share) * next};
    if (!in) {
        // Room that one end of the limits refuses goes to the other.
        const Range_t limits = WidenIfFlat(GetZoomLimits());
        if (range.minimum < limits.minimum) {
            range.maximum = std::min(limits.maximum, range.maximum + limits.minimum - range.minimum);
            range.minimum = limits.minimum;
        }
        if (range.maximum > limits.maximum) {
            range.minimum = std::max(limits.minimum, range.minimum - (range.maximum - limits.maximum));
            range.maximum = limits.maximum;
        }
    }
    SetViewRange(range);
}

void LinearScale_t::ZoomToFit()
{
    if (HasData())
        SetViewRange(WidenIfFlat(GetFitRange()));
}

bool LinearScale_t::CanZoomIn() const
{
    return HasData() && GetResolution() < viewRange_.Span() * 2 / 3;
}

bool LinearScale_t::CanZoomOut() const
{
    if (!HasData())
        return false;
    const Range_t limits = GetZoomLimits();
    return limits.minimum + ValueTolerance < viewRange_.minimum || limits.maximum - ValueTolerance > viewRange_.maximum;
}

void LinearScale_t::Scroll(ScrollRequest_t request, int position)
{
    // With fewer than two ticks there is no spacing to scroll by.
    if (Size() < 2)
        return;
    const Range_t limits = GetScrollRange();
    const double spacing = GetTickSpacing();
    // A room of a whole number of ticks can come out a hair short of it in floating point; it still takes them all.
    const auto wholeSteps = [spacing](double room) {
        return std::max(0.0, std::floor(room / spacing + ValueTolerance));
    };
    const double steps =
        std::clamp(CountScrollSteps(request, position, limits), -wholeSteps(GetMinimum() - limits.minimum),
                   wholeSteps(limits.maximum - GetMaximum()));
    SetViewRange({viewRange_.minimum + steps * spacing, viewRange_.maximum + steps * spacing});
}

/// The number of ticks by which the request would raise the values shown.
double LinearScale_t::CountScrollSteps(ScrollRequest_t request, int position, const Range_t& limits) const
{
    // A vertical scroll bar starts at the top, where the values are largest.
    const bool horizontal = orientation_ == Orientation_t::Horizontal;
    const double forward = horizontal ? 1 : -1;
    const auto page = static_cast<double>(Size() - 1);
    switch (request) {
    case ScrollRequest_t::LineBack:
        return -forward;
    case ScrollRequest_t::LineForward:
        return forward;
    case ScrollRequest_t::PageBack:
        return -forward * page;
    case ScrollRequest_t::PageForward:
        return forward * page;
    case ScrollRequest_t::ThumbTrack: {
        const double offset = position * limits.Span() / ScrollInfo_t::Range;
        const double shift =
            horizontal ? limits.minimum + offset - GetMinimum() : limits.maximum - offset - GetMaximum();
        return std::round(shift / GetTickSpacing());
    }
    case ScrollRequest_t::ThumbRelease:
        break;
    }
    return 0;
}

/// Without two ticks, or without a range to scroll in (data of one value), the bar shows all there is. The shares
/// are kept within the bar: the ticks of a round axis can reach a step past its scroll range, which is then all shown.
ScrollInfo_t LinearScale_t::GetScrollInfo() const
{
    if (Size() < 2)
        return {};
    const Range_t limits = GetScrollRange();
    if (limits.Span() <= 0)
        return {};
    const double passed =
        orientation_ == Orientation_t::Horizontal ? GetMinimum() - limits.minimum : limits.maximum - GetMaximum();
    return {.page = ToScrollUnits(GetTickRange().Span() / limits.Span()),
            .position = ToScrollUnits(passed / limits.Span())};
}

double LinearScale_t::ComputeTickStep(double rawStep) const
{
    return std::max(RoundLinearStep(rawStep), GetResolution());
}

std::vector<double> LinearScale_t::MakeTicks() const
{
    return MakeRoundedTicks(viewRange_, GetViewStep());
}

std::wstring LinearScale_t::GetFullTitle() const
{
    return settings_.title + L" (" + GetLeadSeries().GetUnitsLabel() + L")";
}

void LinearScale_t::PrepareToDraw(gdi::RenderIntf_t& renderer) const
{
    glo::Assert(HasData());
    renderer.SetPen(settings_.axisColour, settings_.lineWidth);
    renderer.SetSolidBrush(settings_.textColour);
    renderer.SetFont(settings_.font);
}

float LinearScale_t::WholeHalfOf(float lineWidth)
{
    constexpr float roundingSlack = 0.001F;
    return std::floor(lineWidth / 2 + roundingSlack);
}

double LinearScale_t::GetViewStep() const
{
    return ComputeTickStep(std::abs(viewRange_.Span()) / intervalCount_);
}

double LinearScale_t::GetTickSpacing() const
{
    return GetTickRange().Span() / static_cast<double>(Size() - 1);
}

Range_t LinearScale_t::RoundOutToTicks(const Range_t& range) const
{
    const double spacing = GetTickSpacing();
    return {spacing * std::floor(range.minimum / spacing), spacing * std::ceil(range.maximum / spacing)};
}

Range_t LinearScale_t::WidenIfFlat(const Range_t& range) const
{
    const Range_t data = GetDataRange();
    if (!(data.Span() < ValueTolerance))
        return range;
    const Range_t widened{data.minimum, data.minimum + GetResolution()};
    if (!(widened.Span() < ValueTolerance))
        return widened;
    // The resolution is lost in a value that is large enough, or is finer than the tolerance. Growing by a share
    // of the value's size keeps a negative value's range upright; a value too near 0 for that shows one unit.
    constexpr double leastGrowth = 0.001;
    const Range_t grown{data.minimum, data.minimum + std::fabs(data.minimum) * leastGrowth};
    return grown.Span() < ValueTolerance ? Range_t{data.minimum, data.minimum + 1} : grown;
}

double LinearScale_t::GetResolution() const
{
    return std::pow(10.0, -GetLeadSeries().GetPrecision());
}

void LinearScale_t::SetViewRange(const Range_t& range)
{
    viewRange_ = range;
    needsRebuild_ = true;
}

} // namespace plt
