#include "plt/graph/MultiLineGraph.h"

#include "glo/Assert.h"

#include <utility>

namespace plt {

MultiLineGraph_t::MultiLineGraph_t(const MultiLineGraphSettings_t& settings, std::vector<ZoneBand_t> zones,
                                   const std::vector<Line_t>& lines, glo::AutoPtr_t<ScaleIntf_t> xScale,
                                   glo::AutoPtr_t<ScaleIntf_t> yScale)
    : Graph_t{settings, std::move(xScale), std::move(yScale)}
{
    glo::Assert(!lines.empty());
    SetZoneBackground(settings.background, std::move(zones));
    for (const Line_t& line : lines) {
        // A line is drawn and read through both of its series; one that lacks either is the caller's fault, caught
        // here rather than when the graph is first painted.
        glo::Assert(line.xSeries != nullptr && line.ySeries != nullptr);
        const ProjectorIntf_t& projector =
            AddLine(line.settings, *line.xSeries, *line.ySeries, GetYScale(), settings.smooth);
        if (const auto* smoothed = dynamic_cast<const ScreenProjector_t*>(&projector))
            readers_.push_back({&projector, glo::MakeAuto<ScreenInterpolator_t>(*smoothed)});
        else
            readers_.push_back({&projector, glo::MakeAuto<LinearInterpFunctor_t>(*line.xSeries, *line.ySeries)});
    }
}

const MultiLineGraph_t::Readers_t& MultiLineGraph_t::At(std::size_t line) const
{
    glo::Assert(line < readers_.size());
    return readers_[line];
}

} // namespace plt
