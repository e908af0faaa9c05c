#pragma once

#include "graphs/GraphSelector.h"
#include "plt/graph/LineGraph.h"
#include "plt/graph/MultiLineGraph.h"

#include <array>
#include <vector>

namespace ko {

/// The graph of the graph pane: up to four series of one track against one axis. With a selector, it stands on the
/// left line, reads its series without smoothing, and publishes where it stands.
class GraphWindow_t : public plt::LineGraph_t {
public:
    /// The series of one line, or none. They belong to the graph data.
    struct SeriesPair_t {
        const plt::SeriesIntf_t* x = nullptr;
        const plt::SeriesIntf_t* y = nullptr;
    };
    using SeriesPairs_t = std::array<SeriesPair_t, plt::LineSlotCount>;
    using YScales_t = std::array<glo::AutoPtr_t<plt::ScaleIntf_t>, plt::LineSlotCount>;

    /// Both arrays are in the order of plt::LineSlot_t; the left line must have its series and its scale. Without a
    /// selector style there is no selector, and MouseListeners are told that nothing is chosen.
    GraphWindow_t(const plt::LineGraphSettings_t& settings, std::vector<plt::ZoneBand_t> zones, bool timeAxis,
                  const SeriesPairs_t& series, glo::AutoPtr_t<plt::ScaleIntf_t> xScale, YScales_t yScales,
                  glo::Optional_t<SelectorStyle_t> selectorStyle);

    /// Null without a selector.
    const GraphSelector_t* GetSelector() const { return selector_; }
    /// The left scale, then those of the other lines that have one, in slot order.
    std::vector<const plt::ScaleIntf_t*> GetVerticalScales() const;
    const plt::ScaleIntf_t& GetHorizontalScale() const { return GetXScale(); }

private:
    GraphSelector_t* selector_ = nullptr;
};

/// The graph of the comparison: one series of several tracks on shared axes. Its selector stands on one line,
/// follows it as it is drawn, smoothed or not, and never publishes.
class MultiLineGraphWindow_t : public plt::MultiLineGraph_t {
public:
    /// A selector line at or beyond the number of lines fails an assertion.
    MultiLineGraphWindow_t(const plt::MultiLineGraphSettings_t& settings, std::vector<plt::ZoneBand_t> zones,
                           bool timeAxis, const std::vector<Line_t>& lines, glo::AutoPtr_t<plt::ScaleIntf_t> xScale,
                           glo::AutoPtr_t<plt::ScaleIntf_t> yScale, glo::Optional_t<SelectorStyle_t> selectorStyle,
                           std::size_t selectorLine);

    const GraphSelector_t* GetSelector() const { return selector_; }
    const plt::ScaleIntf_t& GetHorizontalScale() const { return GetXScale(); }

private:
    GraphSelector_t* selector_ = nullptr;
};

} // namespace ko
