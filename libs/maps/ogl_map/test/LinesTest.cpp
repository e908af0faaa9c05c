/*
 * Draws lines, tracks and routes into a small OpenGL window and reads pixels back, and checks
 * markers, display data and named areas by their values. Drawing tests start from the white
 * background of SetUp, drape a line over flat terrain, draw it and compare pixels at known
 * distances from its centre row. Tracks and routes are built before they are drawn, since Build
 * and BuildSection make the meshes and markers that Draw and the checks use. A test that draws
 * twice clears in between, or the first picture would show through.
 */
#include "gdi/DibSection.h"
#include "glo/Exception.h"
#include "map/SymbolImages.h"
#include "ogl/testing/Context.h"
#include "ogl/testing/PixelView.h"
#include "ogl_map/Markers.h"
#include "ogl_map/NamedArea.h"
#include "ogl_map/PolylineDrawing.h"
#include "ogl_map/Route.h"
#include "ogl_map/Track.h"
#include "zgb/Errors.h"
#include "zgb/Route.h"
#include "zgb/Track.h"

#include <gtest/gtest.h>

#include <cmath>

namespace ogl {
namespace {

constexpr std::uint32_t White = 0xFFFFFFFF;
constexpr std::uint32_t Red = 0xFFFF0000;
constexpr std::uint32_t Black = 0xFF000000;

// 2000 semicircles a pixel are 18.7 metres: the widest line, 5 pixels.
constexpr double WidestLine = 2000;
// An index into the line colours, not a pixel value like Red above.
constexpr int RedIndex = 10;

const geo::Region_t Wide(geo::Box_t(geo::Position_t(1 << 30, 1 << 30), geo::Position_t(-(1 << 30), -(1 << 30))));

// A view of 64 x 64 pixels over a flat terrain, with a white background.
class LinesTest : public ::testing::Test {
protected:
    // Declared first, so the context exists before the view is made and is destroyed after it.
    testing::Context_t context_{64, 64};
    testing::PixelView_t view_ = testing::MakePixelView(64, 64, WidestLine, Wide, 16777216.0);

    void SetUp() override
    {
        testing::LoadProjector(view_.GetProjector());
        // The clear colour is OpenGL state and persists, so the later glClear calls in the tests
        // give white again.
        glClearColor(1, 1, 1, 1);
        glClear(GL_COLOR_BUFFER_BIT);
    }

    // A horizontal line across the view at window row `row`.
    geo::Polyline_t Across(int row) const
    {
        // Rows count from the top but latitudes grow upwards, hence 64 - row. The half puts the
        // line on the middle of the pixel row: row 32 gives 31.5 x 2000 = 63000.
        const auto y = static_cast<std::int32_t>((64 - row - 0.5) * WidestLine);
        return geo::Polyline_t({{y, 0}, {y, static_cast<std::int32_t>(64 * WidestLine)}});
    }
};

TEST_F(LinesTest, AHighlightedLineHasAnOutlineFourPixelsWider)
{
    PolylineMesh_t line;
    line.Drape(*view_.terrain, *view_.scale, Across(32));
    DrawPolylineMesh(WidestLine, line, true, gdi::Color{Red}, gdi::Color{Black}, PointMarks_t::None, 0, false);
    // The line's 5 pixels around row 32 are rows 30 to 34. The outline is 9 wide and reaches from
    // 28 to 36, so row 40 is background.
    EXPECT_EQ(context_.ReadPixel(20, 32), Red);
    EXPECT_EQ(context_.ReadPixel(20, 30), Red);
    EXPECT_EQ(context_.ReadPixel(20, 36), Black);
    EXPECT_EQ(context_.ReadPixel(20, 28), Black);
    EXPECT_EQ(context_.ReadPixel(20, 40), White);
    EXPECT_EQ(glGetError(), GL_NO_ERROR);
    // Drawing must leave the depth test on and blending off for whatever is drawn next.
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
}

TEST_F(LinesTest, AnOrdinaryLineIsTranslucentAndTheLastColourIsThin)
{
    PolylineMesh_t line;
    line.Drape(*view_.terrain, *view_.scale, Across(20));
    DrawPolylineMeshInColor(WidestLine, line, false, RedIndex, PointMarks_t::None, 0);
    // Red at alpha 150 over white.
    const std::uint32_t pixel = context_.ReadPixel(20, 20);
    EXPECT_EQ(pixel >> 16 & 0xFF, 0xFFU);
    // Of the white behind, 255 x (1 - 150 / 255) = 105 is left in the green channel, while red
    // stays full. The tolerance allows for rounding in the blend.
    EXPECT_NEAR(pixel >> 8 & 0xFF, 105, 2);
    EXPECT_NE(context_.ReadPixel(20, 22), White);

    PolylineMesh_t thin;
    thin.Drape(*view_.terrain, *view_.scale, Across(40));
    // With colour 17 the line is narrower than 5 pixels: row 42, two off the centre, would
    // otherwise still show its colour.
    DrawPolylineMeshInColor(WidestLine, thin, true, 17, PointMarks_t::None, 0);
    EXPECT_EQ(context_.ReadPixel(20, 42), White); // the white outline, 9 pixels wide
    EXPECT_EQ(context_.ReadPixel(20, 46), White);
}

TEST_F(LinesTest, RingsMarkThePointsOfWideLinesOnly)
{
    // A polyline of one leg, its own points at window (10, 32) and (54, 32).
    const auto y = static_cast<std::int32_t>((64 - 32 - 0.5) * WidestLine);
    // The halves again hit pixel centres: 10.5 x 2000 = 21000 is the middle of column 10.
    const geo::Polyline_t leg(
        {{y, static_cast<std::int32_t>(10.5 * WidestLine)}, {y, static_cast<std::int32_t>(54.5 * WidestLine)}});
    PolylineMesh_t line;
    line.Drape(*view_.terrain, *view_.scale, leg);
    // The point mesh holds the polyline's own points, and these two are where the rings go.
    ASSERT_EQ(line.GetPointMesh().GetVertexCount(), 2U);
    DrawPolylineMesh(WidestLine, line, true, gdi::Color{Red}, gdi::Color{Black}, PointMarks_t::Rings, 0, false);
    EXPECT_EQ(context_.ReadPixel(10, 32), Black) << "the dot inside the ring";
    EXPECT_EQ(context_.ReadPixel(30, 32), Red);

    // At a pixel size of 50 metres the line is 2 pixels wide: no marks.
    glClear(GL_COLOR_BUFFER_BIT);
    // The divisor is the length of a semicircle in metres, so 50 metres are about 5359
    // semicircles. Only the line width follows from this value; the view stays as it was, so the
    // same pixels can be read again.
    const double coarse = 50 / 0.009330691929342794;
    DrawPolylineMesh(coarse, line, true, gdi::Color{Red}, gdi::Color{Black}, PointMarks_t::Rings, 0, false);
    EXPECT_EQ(context_.ReadPixel(10, 32), Red);
}

TEST_F(LinesTest, AnEmptyLineDrawsNothing)
{
    // Never draped, so it has no vertices. Asking for a highlight and rings must not make it draw.
    const PolylineMesh_t line;
    DrawPolylineMesh(WidestLine, line, true, gdi::Color{Red}, gdi::Color{Black}, PointMarks_t::Rings, 3, false);
    for (const int y : {0, 32, 63})
        EXPECT_EQ(context_.ReadPixel(32, y), White);
}

TEST(MarkersTest, TheIntervalGrowsWithTheMapDetail)
{
    // Scene units are pixels at this scale value; the line runs along +x in steps of 4.
    const struct {
        double pixelSize;
        std::vector<double> xs;
    } cases[] = {
        {16777216.0, {4, 36, 68}}, // level 7: two marker heights, 32 pixels
        {6000000.0, {12, 76}},     // level 9: four heights, 64 pixels
    };
    for (const auto& [pixelSize, xs] : cases) {
        const auto view = testing::MakePixelView(64, 64, pixelSize, Wide, 16777216.0);
        PolylineMesh_t line;
        // Markers are expected on points of the line, so each expected x is a multiple of 4. At
        // level 7 the next one would fall on x = 100, the last point, which gets none.
        for (int x = 0; x <= 100; x += 4)
            line.AddLinePoint({static_cast<double>(x), 0, 0});
        glo::PointerVector_t<ElevationMarker_t> markers;
        PlaceElevationMarkers(line, *view.scale, markers);
        std::vector<double> placed;
        for (const auto& marker : markers) {
            placed.push_back(marker->GetPosition().x);
            EXPECT_DOUBLE_EQ(marker->GetRotation().z, -90); // the tip points along +x
            // Anchored at the middle of its bottom edge, the marker has its base on the line point
            // and its tip ahead of it.
            EXPECT_EQ(marker->GetAnchor(), Billboard_t::Anchor_t::BottomMiddle);
        }
        EXPECT_EQ(placed, xs) << pixelSize;
    }
}

TEST(MarkersTest, TheMarkerIsTheRedTriangleOfTheStorePictures)
{
    const gdi::DibSection_t& image = GetMarkerImage();
    const gdi::DibSection_t& picture = map::ZgbImages_t::Instance().GetArrowImage();
    ASSERT_EQ(image.GetSize(), picture.GetSize());
    EXPECT_TRUE(std::ranges::equal(image.GetPixels(), picture.GetPixels()));
    ASSERT_EQ(image.GetWidth(), 16);
    // One pixel inside the triangle is opaque and one near the corner is fully transparent, so the
    // picture keeps its alpha channel.
    EXPECT_EQ(image.PixelAt(8, 4) >> 24, 0xFFU);
    EXPECT_EQ(image.PixelAt(1, 1) >> 24, 0U);
}

// Section and alternative path stay unset; a test that needs one adds it to the result.
LineDisplayData_t Data(bool selected, const geo::Polyline_t& segment)
{
    LineDisplayData_t data;
    data.selected = selected;
    data.colorIndex = RedIndex;
    data.segments = {segment};
    return data;
}

TEST_F(LinesTest, ARouteShowsItsAlternativePathAndMarkersOnlyWhenSelected)
{
    for (const bool selected : {false, true}) {
        // Without this the picture of the unselected route would remain under the selected one.
        glClear(GL_COLOR_BUFFER_BIT);
        LineDisplayData_t data = Data(selected, Across(10));
        data.alternativePath = Across(50);
        Route_t route(zgb::RouteId_t(zgb::KeyName_t(L"Ridge")), data, WidestLine);
        route.Build(*view_.scale, *view_.terrain);
        // Build places the markers, so they can be checked before anything is drawn.
        EXPECT_EQ(route.GetMarkers().empty(), !selected);
        route.Draw();
        EXPECT_NE(context_.ReadPixel(20, 10), White);
        // The alternative path lies 40 rows from the route, so row 50 can only be coloured by that
        // path.
        EXPECT_EQ(context_.ReadPixel(20, 50) != White, selected);
    }
}

TEST_F(LinesTest, ASectionIsDrawnOverTheLineInOrange)
{
    LineDisplayData_t data = Data(false, Across(30));
    // The section runs along the track's own latitude from the left edge to column 32. Column 10
    // therefore shows the section and column 50 the bare track.
    data.section = geo::Polyline_t({Across(30)[0], geo::Position_t(Across(30)[0].GetLatitude(), 32 * 2000)});
    Track_t track(zgb::TrackId_t(zgb::KeyName_t(L"Loop")), data, WidestLine);
    track.Build(*view_.scale, *view_.terrain);
    track.BuildSection(*view_.terrain, *view_.scale);
    EXPECT_TRUE(track.GetMarkers().empty());
    track.Draw();
    // Orange at alpha 225 over its black outline.
    const std::uint32_t section = context_.ReadPixel(10, 30);
    // Full red at alpha 225 over black gives 255 x 225 / 255 = 225. Over the white background it
    // would be brighter, so this also shows that the outline lies beneath.
    EXPECT_NEAR(section >> 16 & 0xFF, 225, 3);
    EXPECT_NEAR(section >> 8 & 0xFF, 127, 3);
    EXPECT_NE(context_.ReadPixel(50, 30), section);

    track.ClearSection();
    EXPECT_EQ(track.GetSectionLine().GetLineMesh().GetVertexCount(), 0U);
    Route_t route(zgb::RouteId_t(zgb::KeyName_t(L"Ridge")), Data(false, Across(30)), WidestLine);
    // This route's data has no section, and BuildSection asserts one, so callers have to test for
    // it first, as the render task does.
    EXPECT_THROW(route.BuildSection(*view_.terrain, *view_.scale), glo::Assert_t);
}

// A route whose waypoints the store no longer has.
class NoWaypoints_t : public zgb::RoutePointPositionIntf_t {
public:
    const geo::Position_t& GetPosition(const zgb::WaypointId_t&) const override
    {
        throw zgb::KeyNotFound_t{L"Waypoint: A does not exist."};
    }
};

TEST_F(LinesTest, ARouteSectionThatCannotBeMadeLeavesNoOldSection)
{
    Route_t route(zgb::RouteId_t(zgb::KeyName_t(L"Ridge")), Data(false, Across(30)), WidestLine);
    // This overload takes the section's line directly. The check after it makes sure that there is
    // an old section to lose.
    route.BuildSection(*view_.terrain, *view_.scale, Across(30));
    ASSERT_EQ(route.GetSectionLines().size(), 1U);
    zgb::Route_t stored;
    stored.AppendWaypoint(zgb::RouteWaypoint_t{zgb::WaypointId_t{zgb::KeyName_t{L"A"}, 0}, zgb::Path_t{}},
                          zgb::Path_t{});
    // The waypoint lookup fails while the new section is being made, and its exception reaches the
    // caller. The old section must be gone by then, or a stale highlight would stay on the route.
    EXPECT_THROW(route.BuildSectionFromRoute(*view_.terrain, *view_.scale, stored.begin(), stored.end(),
                                             NoWaypoints_t{}, {}, {}),
                 zgb::KeyNotFound_t);
    EXPECT_TRUE(route.GetSectionLines().empty());
}

TEST(LineDisplayDataTest, TracksAndRoutesGiveTheirLinesAndColours)
{
    zgb::Track_t track;
    track.color = zgb::Color_t::Green;
    for (const std::int32_t x : {0, 100, 200}) {
        zgb::TrackPoint_t point;
        point.latitude = 5;
        point.longitude = x;
        track.AddPoint(point);
    }
    const LineDisplayData_t fromTrack(track, true, 0);
    EXPECT_TRUE(fromTrack.selected);
    EXPECT_EQ(fromTrack.colorIndex, static_cast<int>(zgb::Color_t::Green));
    ASSERT_EQ(fromTrack.segments.size(), 1U);
    // The track's three points form one unbroken segment.
    EXPECT_EQ(fromTrack.segments[0].size(), 3U);
    EXPECT_FALSE(fromTrack.section);
    EXPECT_FALSE(fromTrack.alternativePath);

    zgb::Route_t route;
    route.storedShape = geo::Polyline_t({{1, 1}, {2, 2}});
    const LineDisplayData_t fromRoute(route, false);
    // The route was given no colour, so its default is used.
    EXPECT_EQ(fromRoute.colorIndex, static_cast<int>(zgb::Route_t::DefaultColor));
    EXPECT_EQ(fromRoute.segments.size(), 1U);
    ASSERT_TRUE(fromRoute.alternativePath);
    // The stored shape is handed on as the alternative path, apart from the segments of the line
    // itself.
    EXPECT_EQ(*fromRoute.alternativePath, route.storedShape);
}

TEST_F(LinesTest, ANamedAreaIsOutlinedAndNamedOnlyWhenShown)
{
    NamedArea_t area;
    area.name = L"Basin";
    area.box = geo::Box_t(geo::Position_t(40 * 2000, 40 * 2000), geo::Position_t(10 * 2000, 10 * 2000));
    // The area is not shown yet, so no picture is made, whatever the font.
    area.PaintName(gdi::LogFont_t{});
    EXPECT_FALSE(area.image);

    area.shown = true;
    gdi::LogFont_t font;
    font.height = -13;
    font.SetFaceName(L"DejaVu Sans");
    area.PaintName(font);
    ASSERT_TRUE(area.image);
    EXPECT_EQ(area.image->GetWidth(), area.width);
    EXPECT_GT(area.width, 8 + 20);
    // Two pixels in from the left edge, at half height, the picture shows its opaque ground and no
    // text.
    EXPECT_EQ(area.image->PixelAt(2, area.height / 2), 0xFF3875D7U);

    area.BuildOutline(*view_.scale, *view_.terrain);
    // Four corners and the first once more to close the ring. Starting at the north-east, index 2
    // is the opposite corner, the south-west.
    EXPECT_EQ(area.outline.GetPolyline().size(), 5U);
    EXPECT_EQ(area.outline.GetPolyline().front(), area.box.GetNorthEast());
    EXPECT_EQ(area.outline.GetPolyline().back(), area.box.GetNorthEast());
    EXPECT_EQ(area.outline.GetPolyline()[2], area.box.GetSouthWest());
}

} // namespace
} // namespace ogl
