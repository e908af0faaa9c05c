/*
 * Builds the small ride graph that the window tests draw, zoom and click on. A SampleRide_t holds
 * the series, and MakeGraph hands their addresses to the graph, so the ride must outlive each
 * graph made from it. AddSelector then puts a gmock selector into a graph, through which a test
 * sees the calls that arrive.
 */
#pragma once

#include "plt/graph/LineGraph.h"
#include "plt_scale/LinearXScale.h"
#include "plt_scale/LinearYScale.h"
#include "plt_series/Series.h"

#include <gmock/gmock.h>

namespace plt {

inline constexpr gdi::Color Red{0xFFFF0000};
inline constexpr gdi::Color Blue{0xFF0000FF};

class MockSelector_t : public SelectorIntf_t {
public:
    MOCK_METHOD(void, Layout, (const gdi::SizeF&), (override));
    MOCK_METHOD(void, Draw, (const gdi::RectF&, gdi::RenderIntf_t&), (override));
    MOCK_METHOD(void, OnLeftButtonDown, (const gdi::PointF&), (override));
    MOCK_METHOD(void, OnLeftButtonUp, (const gdi::PointF&), (override));
    MOCK_METHOD(void, OnMouseMove, (const gdi::PointF&, const MouseKeys_t&), (override));
    MOCK_METHOD(void, OnRightButtonDown, (const gdi::PointF&), (override));
};

inline MockSelector_t& AddSelector(Graph_t& graph)
{
    // NiceMock keeps calls without an expectation silent, so a test states only those it is about.
    auto selector = glo::MakeAuto<testing::NiceMock<MockSelector_t>>();
    // Taken before the move, which leaves the pointer empty; the reference is good only while the
    // graph keeps this selector.
    MockSelector_t& added = *selector;
    graph.SetSelector(std::move(selector));
    return added;
}

/// Counts how often its values are gone through.
class CountingSeries_t : public BasicSeries_t {
public:
    using BasicSeries_t::BasicSeries_t;

    Iterator_t Begin() const override
    {
        // Counts passes, not values: one call adds 1 however many of the five values are then
        // read.
        ++reads;
        return BasicSeries_t::Begin();
    }

    mutable int reads = 0;
};

/// Heart rate in red on the left axis, and cadence in blue on the other axes asked for.
struct SampleRide_t {
    TimeSpanSeries_t time{{0, 900, 1800, 2700, 3500}, L"min:sec", true};
    CountingSeries_t heartRate{{120, 150, 180, 165, 130}, L"bpm"};
    BasicSeries_t cadence{{95, 70, 60, 65, 90}, L"rpm"};
    std::vector<ZoneBand_t> zones;
    bool smooth = false;

    glo::AutoPtr_t<LineGraph_t> MakeGraph(std::initializer_list<LineSlot_t> cadenceSlots = {}) const
    {
        LineGraphSettings_t settings;
        settings.smooth = smooth;
        settings.lines.fill({.lineColour = Blue, .lineWidth = 4});
        settings.lines[LeftLine].lineColour = Red;

        LineGraph_t::Lines_t lines;
        // Must be filled before the loop, which dereferences this scale for each cadence scale.
        // For the same reason cadenceSlots must not name LeftLine, as that would replace the scale
        // being referred to.
        lines[LeftLine] = {&time, &heartRate, glo::MakeAuto<LinearYScale_t>(ScaleSettings_t{L"Heart Rate"}, heartRate)};
        for (const LineSlot_t slot : cadenceSlots)
            lines[slot] = {
                &time, &cadence,
                glo::MakeAuto<LinearYScaleSlave_t>(ScaleSettings_t{L"Cadence"}, cadence, *lines[LeftLine].yScale)};
        return glo::MakeAuto<LineGraph_t>(
            settings, zones, std::move(lines),
            glo::MakeAuto<TimeSpanXScale_t>(ScaleSettings_t{L"Time"}, SeriesList_t{&time}, time.GetMaximum()));
    }
};

} // namespace plt
