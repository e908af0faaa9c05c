#pragma once

#include "plt/graph/Graph.h"
#include "plt/graph/Interpolator.h"

#include <cstddef>
#include <vector>

namespace plt {

struct MultiLineGraphSettings_t : GraphSettings_t {
    BackgroundSettings_t background{};
    bool smooth = false;
};

/// One quantity of several activities, on shared axes.
class MultiLineGraph_t : public Graph_t {
public:
    struct Line_t {
        const SeriesIntf_t* xSeries = nullptr;
        const SeriesIntf_t* ySeries = nullptr;
        LinePlotSettings_t settings{};
    };

    /// Fails an assertion when there is no line, or a series or a scale is missing.
    MultiLineGraph_t(const MultiLineGraphSettings_t& settings, std::vector<ZoneBand_t> zones,
                     const std::vector<Line_t>& lines, glo::AutoPtr_t<ScaleIntf_t> xScale,
                     glo::AutoPtr_t<ScaleIntf_t> yScale);

    /// Both fail an assertion beyond the last line.
    const ProjectorIntf_t& GetProjector(std::size_t line) const { return *At(line).projector; }
    /// Follows the line as it is drawn, smoothed or not. The graph makes these readers itself, beside the projectors
    /// they read, rather than leaving each window that shows it to pair them up: which kind of reader a line needs is
    /// decided here, by the smooth setting the line was drawn with.
    const InterpFunctorIntf_t& GetInterpolator(std::size_t line) const { return *At(line).interpolator; }

private:
    struct Readers_t {
        const ProjectorIntf_t* projector;
        glo::AutoPtr_t<InterpFunctorIntf_t> interpolator;
    };

    const Readers_t& At(std::size_t line) const;

    std::vector<Readers_t> readers_;
};

} // namespace plt
