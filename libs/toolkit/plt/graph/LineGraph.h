#pragma once

#include "plt/graph/Graph.h"
#include "plt/graph/Interpolator.h"

#include <array>
#include <cstddef>

namespace plt {

/// The lines of a LineGraph_t in drawing order, by where their axes are. The inner axes lie over the plot.
enum LineSlot_t : std::size_t { LeftLine, RightLine, InsideLeftLine, InsideRightLine, LineSlotCount };

struct LineGraphSettings_t : GraphSettings_t {
    BackgroundSettings_t background{};
    std::array<LinePlotSettings_t, LineSlotCount> lines{};
    bool smooth = false;
};

/// Up to four quantities of one activity, each with a vertical axis of its own. The grid and the zones follow the left
/// one. A viewport does not move the axes.
class LineGraph_t : public Graph_t {
public:
    /// A line is plotted when it has all three. The left line must; any other may lack some or all.
    struct Line_t {
        const SeriesIntf_t* xSeries = nullptr;
        const SeriesIntf_t* ySeries = nullptr;
        glo::AutoPtr_t<ScaleIntf_t> yScale{};
    };
    using Lines_t = std::array<Line_t, LineSlotCount>;

    LineGraph_t(const LineGraphSettings_t& settings, std::vector<ZoneBand_t> zones, Lines_t lines,
                glo::AutoPtr_t<ScaleIntf_t> xScale);

    /// Null for a line that is not plotted.
    const ProjectorIntf_t* GetProjector(LineSlot_t line) const { return slots_.at(line).projector; }
    /// Reads the series themselves, even when they are drawn smoothed. Null for a line without series.
    const InterpFunctorIntf_t* GetInterpolator(LineSlot_t line) const { return slots_.at(line).interpolator.Get(); }

protected:
    std::vector<ScaleIntf_t*> GetExtraScales() const override;
    void PlaceExtraAxes(Areas_t& areas, gdi::RenderIntf_t& renderer) override;
    void DrawAxes(const gdi::RectF& area, gdi::RenderIntf_t& renderer) const override;

private:
    struct Slot_t {
        glo::AutoPtr_t<ScaleIntf_t> extraScale; ///< always empty for the left line, whose scale is the graph's own
        gdi::RectF axisArea;
        const ProjectorIntf_t* projector = nullptr;
        glo::AutoPtr_t<InterpFunctorIntf_t> interpolator;
    };

    std::array<Slot_t, LineSlotCount> slots_;
};

} // namespace plt
