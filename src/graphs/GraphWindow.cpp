/*
 * Builds the two graph windows on top of the plt graphs and gives each an optional selector. The
 * base constructor takes the lines and scales first, because the selector borrows the projector,
 * interpolator and plot area of the finished base. The selector is then handed over through
 * SetSelector, while selector_ keeps a plain pointer for reading. Without a style, both windows
 * tell the mouse listeners that no point is chosen and leave selector_ null.
 */
#include "graphs/GraphWindow.h"

#include "glo/Assert.h"

#include <utility>

namespace ko {
namespace {

// Joins each slot's series with its scale. The scales are moved out, so the caller must not use
// its array afterwards. A slot without series passes on its null pointers.
plt::LineGraph_t::Lines_t MakeLines(const GraphWindow_t::SeriesPairs_t& series, GraphWindow_t::YScales_t& scales)
{
    plt::LineGraph_t::Lines_t lines;
    for (std::size_t slot = 0; slot < plt::LineSlotCount; ++slot)
        lines[slot] = {series[slot].x, series[slot].y, std::move(scales[slot])};
    return lines;
}

} // namespace

GraphWindow_t::GraphWindow_t(const plt::LineGraphSettings_t& settings, std::vector<plt::ZoneBand_t> zones,
                             bool timeAxis, const SeriesPairs_t& series, glo::AutoPtr_t<plt::ScaleIntf_t> xScale,
                             YScales_t yScales, glo::Optional_t<SelectorStyle_t> selectorStyle)
    : LineGraph_t(settings, std::move(zones), MakeLines(series, yScales), std::move(xScale))
{
    if (!selectorStyle) {
        NotifyClearPoint();
        return;
    }
    const SeriesPair_t& left = series[plt::LeftLine];
    auto selector = glo::MakeAuto<GraphSelector_t>(std::move(*selectorStyle), *GetProjector(plt::LeftLine),
                                                   *GetInterpolator(plt::LeftLine), *left.x, *left.y, GetPlotArea(),
                                                   timeAxis, true);
    // Taken before the move below, after which the local pointer no longer owns the selector.
    selector_ = selector.Get();
    SetSelector(std::move(selector));
}

std::vector<const plt::ScaleIntf_t*> GraphWindow_t::GetVerticalScales() const
{
    std::vector<const plt::ScaleIntf_t*> scales{&GetYScale()};
    for (const plt::ScaleIntf_t* scale : GetExtraScales())
        scales.push_back(scale);
    return scales;
}

MultiLineGraphWindow_t::MultiLineGraphWindow_t(const plt::MultiLineGraphSettings_t& settings,
                                               std::vector<plt::ZoneBand_t> zones, bool timeAxis,
                                               const std::vector<Line_t>& lines,
                                               glo::AutoPtr_t<plt::ScaleIntf_t> xScale,
                                               glo::AutoPtr_t<plt::ScaleIntf_t> yScale,
                                               glo::Optional_t<SelectorStyle_t> selectorStyle, std::size_t selectorLine)
    : MultiLineGraph_t(settings, std::move(zones), lines, std::move(xScale), std::move(yScale))
{
    if (!selectorStyle) {
        NotifyClearPoint();
        return;
    }
    // Checked before the line is indexed: with two lines, 0 and 1 pass and 2 fails. Without a
    // selector style the index is not looked at.
    glo::Assert(selectorLine < lines.size());
    const Line_t& line = lines[selectorLine];
    // The selector keeps references to the two series, which must outlive it, and none to the
    // caller's vector of lines.
    auto selector = glo::MakeAuto<GraphSelector_t>(std::move(*selectorStyle), GetProjector(selectorLine),
                                                   GetInterpolator(selectorLine), *line.xSeries, *line.ySeries,
                                                   GetPlotArea(), timeAxis, false);
    selector_ = selector.Get();
    SetSelector(std::move(selector));
}

} // namespace ko
