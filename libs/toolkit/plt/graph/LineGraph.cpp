#include "plt/graph/LineGraph.h"

#include "glo/Assert.h"

#include <utility>

namespace plt {

LineGraph_t::LineGraph_t(const LineGraphSettings_t& settings, std::vector<ZoneBand_t> zones, Lines_t lines,
                         glo::AutoPtr_t<ScaleIntf_t> xScale)
    : Graph_t{settings, std::move(xScale), std::move(lines[LeftLine].yScale)}
{
    SetZoneBackground(settings.background, std::move(zones));
    for (std::size_t i = LeftLine; i < LineSlotCount; ++i) {
        Line_t& line = lines[i];
        Slot_t& slot = slots_[i];
        slot.extraScale = std::move(line.yScale);
        if (line.xSeries == nullptr || line.ySeries == nullptr)
            continue;
        slot.interpolator = glo::MakeAuto<LinearInterpFunctor_t>(*line.xSeries, *line.ySeries);
        if (const ScaleIntf_t* yScale = i == LeftLine ? &GetYScale() : slot.extraScale.Get())
            slot.projector = &AddLine(settings.lines[i], *line.xSeries, *line.ySeries, *yScale, settings.smooth);
    }
    // The left line's series are read for the value under the cursor, and its scale lays out the grid: a graph built
    // without them would only fail later, when it is drawn or read, far from the caller that left them out.
    glo::Assert(slots_[LeftLine].projector != nullptr);
}

std::vector<ScaleIntf_t*> LineGraph_t::GetExtraScales() const
{
    std::vector<ScaleIntf_t*> scales;
    for (const Slot_t& slot : slots_) {
        if (slot.extraScale)
            scales.push_back(slot.extraScale.Get());
    }
    return scales;
}

void LineGraph_t::PlaceExtraAxes(Areas_t& areas, gdi::RenderIntf_t& renderer)
{
    for (Slot_t& slot : slots_) {
        slot.axisArea = areas.yAxis;
        slot.axisArea.width = slot.extraScale ? slot.extraScale->Measure(renderer) : 0;
    }
    areas.plot.width -= slots_[RightLine].axisArea.width;
    areas.xAxis.width -= slots_[RightLine].axisArea.width;

    slots_[RightLine].axisArea.x = areas.plot.Right();
    slots_[InsideLeftLine].axisArea.x = areas.plot.x;
    slots_[InsideRightLine].axisArea.x = areas.plot.Right() - slots_[InsideRightLine].axisArea.width;
}

void LineGraph_t::DrawAxes(const gdi::RectF&, gdi::RenderIntf_t& renderer) const
{
    const auto drawExtra = [&](LineSlot_t line) {
        if (const Slot_t& slot = slots_[line]; slot.extraScale)
            slot.extraScale->Draw({.renderer = renderer, .area = slot.axisArea, .mirrored = line != InsideRightLine});
    };
    // The outer axes come after the inner ones that they adjoin, to be on top.
    GetXScale().Draw({renderer, GetAreas().xAxis});
    drawExtra(InsideLeftLine);
    GetYScale().Draw({renderer, GetAreas().yAxis});
    drawExtra(InsideRightLine);
    drawExtra(RightLine);
}

} // namespace plt
