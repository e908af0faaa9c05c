/*
 * Paints sample graphs into 640 by 360 images and compares whole pictures or single pixels, whose
 * places the graph's own projectors give, or draws through recorders that keep the boxes of texts,
 * to be held against the plot, the zone bands and each other. A graph is laid out before its first
 * picture and then keeps that picture, so a test that wants a new one lays out or zooms again, or
 * draws directly. Projectors read the layout as it stands, so pixels are asked for after the
 * drawing they belong to. Scales and zone backgrounds are also tried without a graph.
 */
#include "gdi/GdiPlusRenderer.h"
#include "glo/Encoding.h"
#include "glo/Exception.h"
#include "plt/graph/MultiLineGraph.h"
#include "plt/graph/VisibleLine.h"
#include "plt/test/SampleGraph.h"

#include <QImage>

#include <cmath>
#include <limits>

namespace plt {
namespace {

constexpr gdi::RectF Area{0, 0, 640, 360};

// The image measures 640 by 360 logical pixels at either ratio, so one area serves both; at 2 it
// holds 1280 by 720 real ones. A new QImage is uninitialised, and the fill makes whole pictures
// comparable. The renderer ends with the inner block, before the image is handed out.
QImage Paint(GraphIntf_t& graph, int pixelRatio = 1, bool direct = false)
{
    QImage image{QSize{640, 360} * pixelRatio, QImage::Format_ARGB32};
    image.setDevicePixelRatio(pixelRatio);
    image.fill(Qt::black);
    {
        gdi::GdiPlusRenderer_t renderer{image};
        graph.Draw(Area, renderer, direct);
    }
    return image;
}

// Layout drops the kept picture, so this draws from the series, where Paint alone may show what an
// earlier call left.
QImage LayOutAndPaint(GraphIntf_t& graph, int pixelRatio = 1)
{
    graph.Layout(Area.Size());
    return Paint(graph, pixelRatio);
}

// Projectors answer in logical pixels, while QImage::pixel wants real ones: at ratio 2, an x of
// 100.3 becomes 200.6 and is rounded to 201.
std::uint32_t ColourAt(const QImage& image, const ProjectorIntf_t& projector, const DataPoint_t& point)
{
    const gdi::PointF pixel = projector.ToScreen(point);
    return image.pixel(qRound(pixel.x * image.devicePixelRatio()), qRound(pixel.y * image.devicePixelRatio()));
}

/// Writes nothing, and keeps the box of every text that it is asked to write.
class TextRecorder_t : public gdi::GdiPlusRenderer_t {
public:
    using GdiPlusRenderer_t::GdiPlusRenderer_t;

    void DrawText(const gdi::PointF& topLeft, const std::wstring& text, bool) override
    {
        boxes.push_back(gdi::RectF::At(topLeft, MeasureText(text)));
        texts.push_back(text);
    }

    std::vector<gdi::RectF> boxes;
    std::vector<std::wstring> texts;
};

/// Also keeps the size of the font of each text.
class FontRecorder_t : public TextRecorder_t {
public:
    using TextRecorder_t::TextRecorder_t;

    void SetFont(const gdi::FontSpec_t& font) override
    {
        TextRecorder_t::SetFont(font);
        size_ = font.size;
    }

    // A text comes without its font, so the size is that of the last SetFont. The three lists grow
    // in step, and one index finds the box, the text and the size.
    void DrawText(const gdi::PointF& topLeft, const std::wstring& text, bool halo) override
    {
        TextRecorder_t::DrawText(topLeft, text, halo);
        sizes.push_back(size_);
    }

    std::vector<float> sizes;

private:
    float size_ = 0;
};

// The graph refers to the series, which must outlive it. The first line is red and later ones
// blue, because the list is still empty while the first is being built. A width of 4 keeps the
// pixel at a line's centre away from the blended edges of the stroke, so its colour can be
// compared exactly.
MultiLineGraph_t Compare(const SeriesIntf_t& x, const SeriesList_t& ys, bool smooth)
{
    MultiLineGraphSettings_t settings;
    settings.smooth = smooth;
    std::vector<MultiLineGraph_t::Line_t> lines;
    for (const SeriesIntf_t* y : ys)
        lines.push_back({&x, y, {.lineColour = lines.empty() ? Red : Blue, .lineWidth = 4}});
    return {settings,
            {},
            lines,
            glo::MakeAuto<LinearXScale_t>(ScaleSettings_t{}, SeriesList_t{&x}),
            glo::MakeAuto<LinearYScale_t>(ScaleSettings_t{}, ys)};
}

TEST(LineGraph, ShowsEachLineAtItsPointsOverTheZones)
{
    // The third band has its ends the other way round, one of them infinite, and the grey at 185
    // shows that it still reaches from 181 upwards. At 172, between 160 and 181, there is no band,
    // hence the white. At 3550 the heart rate has fallen close to its last value of 130, so its
    // line covers none of the three places.
    SampleRide_t ride;
    ride.zones = {
        {100, 140, L"Easy"}, {140, 160, L"Steady"}, {std::numeric_limits<double>::infinity(), 181, L"Flat out"}};
    const auto graph = ride.MakeGraph({RightLine});
    for (const int pixelRatio : {1, 2}) {
        const QImage image = LayOutAndPaint(*graph, pixelRatio);
        const ProjectorIntf_t& left = *graph->GetProjector(LeftLine);
        EXPECT_EQ(ColourAt(image, left, {900, 150}), Red.argb);
        EXPECT_EQ(ColourAt(image, left, {2700, 165}), Red.argb);
        EXPECT_EQ(ColourAt(image, *graph->GetProjector(RightLine), {2700, 65}), Blue.argb);
        EXPECT_EQ(ColourAt(image, left, {3550, 112}), 0xFFD8D8D8);
        EXPECT_EQ(ColourAt(image, left, {3550, 185}), 0xFFD8D8D8);
        EXPECT_EQ(ColourAt(image, left, {3550, 172}), gdi::White.argb);
    }
}

TEST(LineGraph, OnlyTheRightAxisTakesRoomFromThePlot)
{
    const SampleRide_t ride;
    const auto plotWidth = [&](std::initializer_list<LineSlot_t> extra) {
        const auto graph = ride.MakeGraph(extra);
        LayOutAndPaint(*graph);
        return graph->GetPlotArea().width;
    };
    QImage image{1, 1, QImage::Format_ARGB32};
    gdi::GdiPlusRenderer_t renderer{image};
    // The same two scales are rebuilt at the graph's size to learn how wide the right axis is,
    // which is what PlaceExtraAxes takes from the plot. The image of one pixel is merely something
    // to measure on.
    LinearYScale_t left{{}, ride.heartRate};
    LinearYScaleSlave_t right{{L"Cadence"}, ride.cadence, left};
    left.Layout(Area.Size());
    right.Layout(Area.Size());
    left.Measure(renderer);

    EXPECT_FLOAT_EQ(plotWidth({RightLine}), plotWidth({}) - right.Measure(renderer));
    // An empty right slot has a width of 0, and taking 0 away leaves the plot's width exactly as
    // it was, so no tolerance is needed.
    EXPECT_EQ(plotWidth({InsideLeftLine, InsideRightLine}), plotWidth({}));
}

TEST(Graph, LabelsNeverOverlapHoweverSmallItIs)
{
    const SampleRide_t ride;
    LinearYScale_t yScale{{.densityAdjust = 20, .showTitle = false}, ride.heartRate};
    TimeSpanXScale_t xScale{{.densityAdjust = 20, .showTitle = false}, {&ride.time}, 3500};
    QImage image{1, 1, QImage::Format_ARGB32};
    for (ScaleIntf_t* scale : std::initializer_list<ScaleIntf_t*>{&xScale, &yScale}) {
        // Thirteen sizes, from 60 to 480. Each gets a recorder of its own, since boxes of
        // different sizes must not be compared.
        for (float side = 60; side < 500; side += 35) {
            TextRecorder_t renderer{image};
            scale->Layout({side, side});
            scale->Measure(renderer);
            scale->Draw({renderer, {0, 0, side / 2, side / 2}});
            // With no label at all, the search for a crowded pair would pass without having tested
            // anything.
            EXPECT_FALSE(renderer.boxes.empty());
            // Side by side, labels also keep a gap.
            const auto crowds = [](const gdi::RectF& a, const gdi::RectF& b) { return a.Inflated(1, 0).Overlaps(b); };
            // Each box is compared only with the next one drawn, which is enough as long as an
            // axis draws its labels in order from end to end.
            EXPECT_EQ(std::ranges::adjacent_find(renderer.boxes, crowds), renderer.boxes.end()) << side;
        }
    }
}

TEST(LineGraph, NamesEveryZoneSmallInOneSizeInsideItsBandAndClearOfEveryLineWhereItCan)
{
    SampleRide_t ride;
    ride.zones = {{100, 130, L"Easy zone"}, {130, 140, L"Steady"}, {140, 160, L"Tempo zone"}, {160, 200, L"Hard zone"}};
    const auto graph = ride.MakeGraph({RightLine});
    QImage image{1, 1, QImage::Format_ARGB32};
    for (const float height : {120, 240, 480}) {
        FontRecorder_t renderer{image};
        const gdi::RectF area{0, 0, 2 * height, height};
        graph->Layout(area.Size());
        graph->Draw(area, renderer, true);

        std::vector<gdi::PointBuffer_t> lines;
        for (const LineSlot_t slot : {LeftLine, RightLine}) {
            // The cast gives both arms of the choice the interface type, so the reference is to
            // the ride's own series.
            const SeriesIntf_t& values =
                slot == LeftLine ? static_cast<const SeriesIntf_t&>(ride.heartRate) : ride.cadence;
            gdi::PointBuffer_t line;
            for (std::size_t i = 0; i < ride.time.Size(); ++i)
                line.push_back(
                    graph->GetProjector(slot)->ToScreen({ride.time.Begin()[static_cast<std::ptrdiff_t>(i)].GetValue(),
                                                         values.Begin()[static_cast<std::ptrdiff_t>(i)].GetValue()}));
            lines.push_back(line);
        }
        const gdi::RectF plot = graph->GetPlotArea();
        std::size_t named = 0;
        std::size_t clear = 0;
        for (std::size_t i = 0; i < renderer.texts.size(); ++i) {
            // The recorder also holds the texts of the axes; one that is no zone's name is passed
            // over.
            const auto zone = std::ranges::find(ride.zones, renderer.texts[i], &ZoneBand_t::label);
            if (zone == ride.zones.end())
                continue;
            ++named;
            const gdi::RectF box = renderer.boxes[i];
            EXPECT_EQ(renderer.sizes[i], ZoneBackground_t::LabelFontSize);
            const ProjectorIntf_t& left = *graph->GetProjector(LeftLine);
            // A band can reach beyond what the axis shows, so its top is cut to that of the plot,
            // as its bottom is in the check further down.
            const float bandTop = std::max(plot.y, left.ToScreen({0, zone->high}).y);
            // A band with no free place has its name at its top left corner, whatever lies there.
            if (box.x == std::trunc(plot.x) + 2) {
                EXPECT_NEAR(box.y, bandTop, 1) << glo::ToUtf8(zone->label) << " at " << height;
                continue;
            }
            ++clear;
            EXPECT_GE(box.y, bandTop - 0.5F) << height;
            EXPECT_LE(box.Bottom(), std::min(plot.Bottom(), left.ToScreen({0, zone->low}).y) + 0.5F) << height;
            EXPECT_GE(box.x, plot.x);
            EXPECT_LE(box.Right(), plot.Right());
            // The line that the plot draws ends a pixel short of the one projected here.
            const gdi::RectF inner = box.Inflated(-1.5F, -1.5F);
            for (const gdi::PointBuffer_t& line : lines) {
                // Steps of 0.01 try about a hundred places on a segment: one that is 240 pixels
                // wide is looked at every 2.4 pixels, much less than the width of a name.
                for (std::size_t point = 1; point < line.size(); ++point) {
                    // Sampled along each segment.
                    for (float t = 0; t <= 1; t += 0.01F) {
                        const gdi::PointF at{line[point - 1].x + (line[point].x - line[point - 1].x) * t,
                                             line[point - 1].y + (line[point].y - line[point - 1].y) * t};
                        EXPECT_FALSE(inner.Contains(at)) << glo::ToUtf8(zone->label) << " at " << height;
                    }
                }
            }
        }
        // Each zone needs its name at all three heights, but only from 240 up must at least two
        // names have found a free place.
        EXPECT_EQ(named, ride.zones.size()) << height;
        if (height >= 240)
            EXPECT_GE(clear, 2U) << height;
    }
}

TEST(ZoneBackground, NamesABandWithNoFreePlaceAtItsTopLeft)
{
    const BasicSeries_t values{{0, 100}, L"bpm"};
    LinearXScale_t xScale{{}, SeriesList_t{&values}};
    LinearYScale_t yScale{{}, values};
    // No graph stands behind these scales, so the test itself takes them through layout and the
    // building of ticks.
    for (LinearScale_t* scale : std::initializer_list<LinearScale_t*>{&xScale, &yScale}) {
        scale->Layout(Area.Size());
        scale->RebuildTicks();
    }
    const ZoneBackground_t background{
        {}, xScale, yScale, {{0, 50, L"Crossed"}, {50, 52, L"Thin"}, {52, 100, L"Free"}, {200, 300, L"Outside"}}};
    // The bands stand on the whole pixels of the plot area, and so do the names at their corners.
    const gdi::RectF plot{10, 10, 400, 300};
    // The same sum as in BasicProjector_t::ToScreen. If the scale ran from exactly 0 to 100, the
    // value 25 would stand 75 pixels above the bottom at 310, in row 235, and the band from 50 to
    // 52 would be 6 pixels high.
    const auto rowOf = [&](double value) { return plot.Bottom() - yScale.ToScreen(plot.height, value); };
    // From end to end along the middle of the lowest band, where its name would go.
    const float middle = rowOf(25);
    const std::vector<gdi::PointBuffer_t> lines{{{plot.x, middle}, {plot.Right(), middle}}};

    // Cut to whole pixels, 10.7 and 10.6 become 10, and the far edges at 410.9 and 310.7 become
    // 410 and 310. That is the first rectangle again, so the expected corners hold for both.
    for (const gdi::RectF& drawnIn : {plot, gdi::RectF{10.7F, 10.6F, 400.2F, 300.1F}}) {
        SCOPED_TRACE(drawnIn.x);
        QImage image{1, 1, QImage::Format_ARGB32};
        TextRecorder_t renderer{image};
        background.DrawOver(renderer, drawnIn, lines);

        // The band from 200 to 300 lies above the plot and gets no name. This has to be an ASSERT,
        // because the boxes are indexed next.
        ASSERT_EQ(renderer.texts, (std::vector<std::wstring>{L"Crossed", L"Thin", L"Free"}));
        EXPECT_EQ(renderer.boxes[0].TopLeft(), (gdi::PointF{plot.x + 2, rowOf(50)}));
        EXPECT_EQ(renderer.boxes[1].TopLeft(), (gdi::PointF{plot.x + 2, rowOf(52)}));
        EXPECT_GE(renderer.boxes[2].y, rowOf(100));
        EXPECT_LE(renderer.boxes[2].Bottom(), rowOf(52));
    }
}

TEST(ZoneBackground, ANameWithRoomInItsBandKeepsClearOfTheNameThatAThinnerBandAboveSpillsIntoIt)
{
    const BasicSeries_t values{{0, 100}, L"bpm"};
    LinearXScale_t xScale{{}, SeriesList_t{&values}};
    LinearYScale_t yScale{{}, values};
    for (LinearScale_t* scale : std::initializer_list<LinearScale_t*>{&xScale, &yScale}) {
        scale->Layout(Area.Size());
        scale->RebuildTicks();
    }
    const gdi::RectF plot{10, 10, 400, 300};
    const auto rowOf = [&](double value) { return plot.Bottom() - yScale.ToScreen(plot.height, value); };
    QImage image{1, 1, QImage::Format_ARGB32};
    TextRecorder_t renderer{image};
    // The height must be measured in the font of the names, as the bands are sized by it.
    renderer.SetFont({.size = ZoneBackground_t::LabelFontSize});
    const float height = renderer.MeasureText(L"Below").height;
    // "Below" is a little higher than a name, and "Thin" above it much less: its name reaches down into "Below".
    const double unit = (rowOf(0) - rowOf(1));
    // Heights in pixels are divided by the pixels of one unit to give values. Were a name 12
    // pixels high, "Below" would get 16 and "Thin" 4. The name of "Thin" then hangs 8 pixels into
    // "Below" and leaves 8 under it, too few for another 12, so "Below" has to be written to the
    // side.
    const double below = (height + 4) / unit;
    const double thin = (height / 3) / unit;
    const ZoneBackground_t background{{},
                                      xScale,
                                      yScale,
                                      {{0, 40, L"Ground"},
                                       {40, 40 + below, L"Below"},
                                       {40 + below, 40 + below + thin, L"Thin"},
                                       {40 + below + thin, 100, L"Top"}}};
    // Without lines, only the other names can stand in a name's way.
    background.DrawOver(renderer, plot, {});

    ASSERT_EQ(renderer.texts, (std::vector<std::wstring>{L"Ground", L"Below", L"Thin", L"Top"}));
    EXPECT_EQ(renderer.boxes[2].TopLeft(), (gdi::PointF{plot.x + 2, rowOf(40 + below + thin)}));
    EXPECT_GE(renderer.boxes[1].y, rowOf(40 + below));
    EXPECT_LE(renderer.boxes[1].Bottom(), rowOf(40));
    // All pairs are compared, not just neighbours, since a name may spill past the band next to
    // its own.
    for (std::size_t i = 0; i < renderer.boxes.size(); ++i)
        for (std::size_t j = i + 1; j < renderer.boxes.size(); ++j)
            EXPECT_FALSE(renderer.boxes[i].Overlaps(renderer.boxes[j]))
                << glo::ToUtf8(renderer.texts[i]) << " over " << glo::ToUtf8(renderer.texts[j]);
}

TEST(LineGraph, EveryTextStaysWithinTheGraph)
{
    const SampleRide_t ride;
    const auto graph = ride.MakeGraph({RightLine});
    QImage image{1, 1, QImage::Format_ARGB32};
    for (const float height : {120, 240, 480}) {
        TextRecorder_t renderer{image};
        const gdi::RectF area{0, 0, 2 * height, height};
        graph->Layout(area.Size());
        graph->Draw(area, renderer, true);
        // A box that juts out anywhere is made smaller by the intersection and no longer equals
        // itself.
        for (const gdi::RectF& box : renderer.boxes)
            EXPECT_EQ(box.Intersected(area), box) << height << ": " << box.x << ", " << box.y;
    }
}

TEST(Graph, KeepsItsPictureUntilItIsZoomed)
{
    const SampleRide_t ride;
    const auto graph = ride.MakeGraph();
    const QImage first = LayOutAndPaint(*graph);
    // Counted after the first paint. If the count stays the same after Invalidate, the second
    // picture came from the kept one and not from the series.
    const int reads = ride.heartRate.reads;
    graph->Invalidate();
    EXPECT_EQ(Paint(*graph), first);
    EXPECT_EQ(ride.heartRate.reads, reads);

    // This layout drops the kept picture, and the scales are fitted again. The data are the same,
    // so the fit is too, and ZoomToFit can be expected to bring back the very first picture.
    LayOutAndPaint(*graph);
    graph->ZoomIn();
    EXPECT_NE(Paint(*graph), first);
    EXPECT_TRUE(graph->CanZoomOut());
    graph->ZoomToFit();
    EXPECT_EQ(Paint(*graph), first);
    EXPECT_EQ(ColourAt(Paint(*graph, 1, true), *graph->GetProjector(LeftLine), {900, 150}), Red.argb);
}

TEST(Graph, ZoomsAlongTheHorizontalAxisAndKeepsEveryLineInsideThePlot)
{
    const SampleRide_t ride;
    const auto graph = ride.MakeGraph({RightLine});
    LayOutAndPaint(*graph);
    // The values at the two edges of the plot, taken from each other, give the stretch of time in
    // view.
    const auto shownSeconds = [&] {
        const gdi::RectF plot = graph->GetPlotArea();
        const ProjectorIntf_t& left = *graph->GetProjector(LeftLine);
        return left.FromScreen({plot.Right(), plot.y}).x - left.FromScreen({plot.x, plot.y}).x;
    };
    const double whole = shownSeconds();
    for (int zoom = 0; zoom < 3; ++zoom) {
        ASSERT_TRUE(graph->CanZoomIn());
        graph->ZoomIn();
        Paint(*graph, 1, true);
    }
    // Each step in keeps two thirds of the stretch, and three keep 8/27: 3600 seconds would shrink
    // to 2400, 1600 and about 1067.
    EXPECT_NEAR(shownSeconds(), whole * 8 / 27, whole * 0.02);

    const gdi::RectF plot = graph->GetPlotArea();
    for (const LineSlot_t slot : {LeftLine, RightLine}) {
        const SeriesIntf_t& values = slot == LeftLine ? static_cast<const SeriesIntf_t&>(ride.heartRate) : ride.cadence;
        // Points that the zoom has pushed out to the left or right are checked too, so the
        // vertical scales must go on covering the whole series and not just the part in view.
        for (std::size_t i = 0; i < ride.time.Size(); ++i) {
            const auto at = static_cast<std::ptrdiff_t>(i);
            const gdi::PointF pixel =
                graph->GetProjector(slot)->ToScreen({ride.time.Begin()[at].GetValue(), values.Begin()[at].GetValue()});
            EXPECT_GE(pixel.y, plot.y - 0.5F) << slot << " " << i;
            EXPECT_LE(pixel.y, plot.Bottom() + 0.5F) << slot << " " << i;
        }
    }
    // One step back from three leaves the graph still zoomed in by two, so there must be more to
    // zoom out.
    graph->ZoomOut();
    EXPECT_TRUE(graph->CanZoomOut());
    graph->ZoomToFit();
    EXPECT_FALSE(graph->CanZoomOut());
}

TEST(Graph, WithNothingToPlotShowsItsFrameAndNeverItsSelector)
{
    const BasicSeries_t empty;
    MultiLineGraph_t graph = Compare(empty, {&empty}, true);
    EXPECT_CALL(AddSelector(graph), Draw).Times(0);
    // Paint starts from black, so white here means that the graph painted its frame. The second
    // paint comes without a new layout and must look the same.
    EXPECT_EQ(LayOutAndPaint(graph).pixel(300, 200), gdi::White.argb);
    EXPECT_EQ(Paint(graph).pixel(300, 200), gdi::White.argb);
    EXPECT_FALSE(graph.CanZoomIn());
}

TEST(Graph, SinglePointIsRefusedBeforeAnythingIsReadBeyondIt)
{
    // A smoothed line is the harder case, since averaging reads the second point.
    // SmoothLinePlot_t::UpdateLayout returns before that when there are fewer than two, and
    // LinePlot_t::Draw then fails its assertion.
    const BasicSeries_t one{{5}, L""};
    MultiLineGraph_t graph = Compare(one, {&one}, true);
    EXPECT_THROW(LayOutAndPaint(graph), glo::Assert_t);
}

TEST(Graph, ViewportKeepsTheSelectorRightOfTheFrozenAxis)
{
    const SampleRide_t ride;
    MultiLineGraph_t graph = Compare(ride.time, {&ride.heartRate}, false);
    LayOutAndPaint(graph);
    const gdi::RectF plot = graph.GetPlotArea();
    // The margin is not the same all round: 5 pixels to the left still hit, while 5 to the right
    // do not.
    EXPECT_TRUE(graph.HitTest({plot.x - 5, plot.y - 3}));
    EXPECT_FALSE(graph.HitTest({plot.Right() + 5, plot.y}));

    graph.SetViewport(gdi::RectF{200, 0, 300, 360});
    gdi::RectF clip;
    EXPECT_CALL(AddSelector(graph), Draw).WillOnce(testing::SaveArg<0>(&clip));
    LayOutAndPaint(graph);
    // The axis stays at the left of the viewport and covers as many pixels as it does in the whole
    // graph. With a plot that starts at 50, the clip would begin at 249, one pixel before the
    // plot, and end at 200 + 300.
    EXPECT_FLOAT_EQ(clip.x, 200 + plot.x - 1);
    EXPECT_FLOAT_EQ(clip.Right(), 500);
}

TEST(Graph, LegendIsLeftOutWhereItWouldCrowdTheGraph)
{
    const SampleRide_t ride;
    const auto graph = ride.MakeGraph();
    const QImage plain = LayOutAndPaint(*graph);
    const auto withLegend = [&](const gdi::RectF& area) {
        // Each legend goes onto a fresh copy of the finished picture, so an equal image means that
        // nothing was drawn.
        QImage image = plain.copy();
        {
            gdi::GdiPlusRenderer_t renderer{image};
            graph->DrawLegend(area, renderer, {{L"Average", L"149 bpm"}});
        }
        return image;
    };
    EXPECT_NE(withLegend(Area), plain);
    EXPECT_EQ(withLegend({0, 0, 640, 155}), plain);
}

TEST(MultiLineGraph, ReadsEachLineAsItIsDrawn)
{
    const SampleRide_t ride;
    const BasicSeries_t flat{{140, 140, 140, 140, 140}, L"bpm"};

    MultiLineGraph_t plain = Compare(ride.time, {&ride.heartRate, &flat}, false);
    // The first and last x lie beyond the line and give the values of its ends. At 450, halfway
    // between the points of 120 and 150, the reading is 135.
    const std::pair<double, double> readings[] = {{-5, 120}, {450, 135}, {1800, 180}, {9999, 130}};
    for (const auto& [x, y] : readings)
        EXPECT_EQ(plain.GetInterpolator(0).Interpolate(x), (DataPoint_t{x, y}));

    MultiLineGraph_t smooth = Compare(ride.time, {&ride.heartRate, &flat}, true);
    {
        QImage scratch{640, 360, QImage::Format_ARGB32};
        gdi::GdiPlusRenderer_t renderer{scratch};
        smooth.Layout(Area.Size());
        // The areas are laid out without drawing, because DrawLine puts the finished curve in
        // place of the key points, and their number could no longer be checked.
        ASSERT_TRUE(smooth.LayoutAreas(Area, renderer));
    }
    EXPECT_EQ(dynamic_cast<const ScreenProjector_t&>(smooth.GetProjector(1)).GetDrawnPoints().size(), 2U)
        << "a flat line is smoothed to its two ends";
    const QImage image = LayOutAndPaint(smooth);
    const DataPoint_t peak = smooth.GetInterpolator(0).Interpolate(1800);
    // Smoothing lowers the peak of 180 to the mean of 150, 180 and 165, and lifts the start from
    // 120 to the mean of 120 and 150. The tolerance is for the way through float pixels.
    EXPECT_NEAR(peak.y, 165, 0.01);
    EXPECT_NEAR(smooth.GetInterpolator(0).Interpolate(-5).y, 135, 0.01);
    EXPECT_EQ(ColourAt(image, smooth.GetProjector(0), peak), Red.argb);
    // Past the peak the curve bends above the chord of the averages (165 to 158.3), and what is read follows the curve.
    const DataPoint_t bend = smooth.GetInterpolator(0).Interpolate(2250);
    // Halfway along, the chord would give about 161.7, so a reading above 163 can only come from
    // the curve.
    EXPECT_GT(bend.y, 163);
    EXPECT_EQ(ColourAt(image, smooth.GetProjector(0), bend), Red.argb);
}

TEST(VisibleLine, KeepsEverySpikeOfADenseLine)
{
    gdi::PointBuffer_t dense;
    for (int i = 0; i < 100'000; ++i)
        dense.push_back({static_cast<float>(i) / 100 - 450, 50});
    // The points run from -450 to just under 550, a hundred to the pixel. These two stand at 50.17
    // and 50.23, in one column of half a pixel and away from its ends, so they survive only as its
    // highest and lowest point.
    dense[50'017].y = 3;
    dense[50'023].y = 97;

    const gdi::PointBuffer_t reduced = ReduceToVisible(dense, {0, 0, 100, 100});
    // Positions are held to between -16 and 116, which makes 265 columns of at most 6 points, or
    // 1590.
    EXPECT_LT(reduced.size(), 2000U);
    EXPECT_THAT(reduced, testing::IsSupersetOf({dense.front(), dense[50'017], dense[50'023], dense.back()}));
}

} // namespace
} // namespace plt
