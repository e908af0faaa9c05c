/*
 * Pins down the values and geometry that drawing a map rests on: classes and colours looked up by
 * type, pictures of points and road shields, clipping and anchoring of labels, and conversion
 * between map and screen. The tables and pictures are shared instances that the tests only read,
 * so no test depends on another. The converter holds state: its test sets values, calls Update and
 * then converts, and each stage starts from what the one before left.
 */
#include "map/Tables.h"
#include "map/AngledConverter.h"
#include "map/AreaClassTable.h"
#include "map/LabelGeometry.h"
#include "map/Symbols.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <utility>

namespace map {
namespace {

TEST(ClassTablesTest, LookUpThePairThenTheTypeThenTheDefault)
{
    const auto& lines = LineClassTable_t::Instance();
    EXPECT_EQ(lines.GetClass(0x01, 0), 1);
    EXPECT_EQ(lines.GetClass(0x07, 3), line_class::KeptAtIntersection);
    EXPECT_EQ(lines.GetClass(0x49, 4), line_class::IntermediateDepthContour);
    EXPECT_EQ(lines.GetClass(0x3F, 0), line_class::Default);
    const auto& points = PointClassTable_t::Instance();
    EXPECT_EQ(points.GetClass(0x20, 0), point_class::Exit);
    EXPECT_EQ(points.GetClass(0x62, 1), point_class::Sounding);
    EXPECT_EQ(points.GetClass(0x63, 0), point_class::SpotHeight);
    EXPECT_EQ(points.GetClass(0x66, 0x16), point_class::Summit);
    EXPECT_EQ(points.GetClass(0x7F, 0), point_class::Default);

    const auto& areas = AreaClassTable_t::Instance();
    // The subtype decides within one type here: 0x8E gives 38 with subtype 9 and 39 with subtype
    // 12.
    EXPECT_EQ(areas.GetClass(0x8E, 9), 38);
    EXPECT_EQ(areas.GetClass(0x8E, 12), 39);
    EXPECT_EQ(areas.GetClass(0x8A, 9), AreaClassTable_t::Unknown);
    EXPECT_EQ(areas.GetClass(0x13, 5), 2);
    EXPECT_EQ(areas.GetClass(0x60, 0), AreaClassTable_t::Unknown);
}

TEST(ClassTablesTest, AnUnknownColourIndexGivesTheLabelColour)
{
    EXPECT_FALSE(HasMapColor(200));
    // An unknown index still gives a colour to draw with, so a caller that must know whether 200
    // is in the table has to ask HasMapColor.
    EXPECT_EQ(GetMapColor(200), GetMapColor(map_color::LabelText));
    EXPECT_EQ(GetMapColor(1).argb, 0xFFE00000u);
}

TEST(ClassTablesTest, EveryTypeIsDrawnInExactlyOnePass)
{
    for (bool marine : {false, true}) {
        const auto orders = BuildDrawOrders(marine);
        for (std::uint32_t type = 0; type < 0x100; ++type) {
            // Counts the passes that accept the type with subtype 0: at 0 the type would not show,
            // at 2 it would be drawn twice.
            int passes = 0;
            for (const auto& pass : orders.lines)
                passes += pass.Accepts(type, 0) ? 1 : 0;
            EXPECT_EQ(passes, 1) << type;
            passes = 0;
            for (const auto& pass : orders.areas)
                passes += pass.Accepts(type, 0) ? 1 : 0;
            EXPECT_EQ(passes, 1) << type;
        }
        EXPECT_TRUE(orders.points.Accepts(0x2A, 3));
    }
}

TEST(SymbolsTest, PointsAndShieldsHavePictures)
{
    const auto& images = ImageList_t::Instance();
    const auto* city = images.GetImage(images.GetSymbolIndex(0x04, 0));
    ASSERT_NE(city, nullptr);
    EXPECT_EQ(city->GetWidth(), ImageList_t::SymbolSize);
    EXPECT_EQ(images.GetImage(images.GetSymbolIndex(0x62, 0)), nullptr) << "soundings show their value only";
}

TEST(SymbolsTest, EveryLabelKindHasAShieldOnWhichItsTextShows)
{
    const auto& shields = RoadShieldImages_t::Instance();
    ASSERT_EQ(shields.GetCount(), 9U);
    for (std::size_t i = 0; i < shields.GetCount(); ++i) {
        EXPECT_EQ(shields.GetImage(i).GetWidth(), 32) << i;
        EXPECT_EQ(shields.GetImage(i).GetHeight(), 32) << i;
    }
    const auto& images = ImageList_t::Instance();
    // Kinds outside 0 to 8 go to the nearest end: -3 gives shield 0, 9 and 200 give shield 8.
    // Addresses are compared, so GetShield must hand out the shared picture and not a copy.
    for (const auto& [kind, index] : {std::pair{-3, 0}, {0, 0}, {2, 2}, {7, 7}, {8, 8}, {9, 8}, {200, 8}})
        EXPECT_EQ(&images.GetShield(kind), &shields.GetImage(static_cast<std::size_t>(index))) << kind;
    // Black text on the light plates, white on the others, and either stands out from the middle of its plate.
    const auto lightness = [](std::uint32_t argb) {
        return (((argb >> 16) & 0xFF) * 299 + ((argb >> 8) & 0xFF) * 587 + (argb & 0xFF) * 114) / 1000;
    };
    for (const auto& [kind, color] : {std::pair{-1, 0xFFFFFFFFU},
                                      {0, 0xFFFFFFFFU},
                                      {2, 0xFFFFFFFFU},
                                      {3, 0xFF000000U},
                                      {4, 0xFF000000U},
                                      {5, 0xFFFFFFFFU},
                                      {6, 0xFF000000U},
                                      {7, 0xFF000000U},
                                      {9, 0xFFFFFFFFU}}) {
        EXPECT_EQ(ShieldTextColor(kind).argb, color) << kind;
        // The pixels lie row by row, 32 to a row, so index 528 is row 16, column 16.
        const std::uint32_t middle = images.GetShield(kind).GetPixels()[16 * 32 + 16];
        EXPECT_EQ(middle >> 24, 0xFFU) << kind;
        // Both values are unsigned and become int before the subtraction: a plate of 50 under
        // white text gives 50 - 255 = -205, where unsigned arithmetic would wrap round.
        const auto difference = static_cast<int>(lightness(middle)) - static_cast<int>(lightness(color));
        // White text thus needs a plate of lightness 144 or less, black text one of 111 or more.
        EXPECT_GT(std::abs(difference), 110) << kind;
    }
}

TEST(LabelGeometryTest, ClipsSegments)
{
    const gdi::RectF rect{0, 0, 100, 100};
    Segment_t onTop{{10, 0}, {90, 0}};
    ASSERT_TRUE(ClipSegment(onTop, rect));
    EXPECT_EQ(onTop, (Segment_t{{10, 0}, {90, 0}}));
    // This segment follows x + y = 100 and meets the rectangle only at (0, 100); the next follows
    // x - y = 100 and meets it only at (100, 0). The border counts as inside, so clipping succeeds
    // and can leave a segment of length zero.
    Segment_t corner{{-10, 110}, {10, 90}};
    Segment_t touching{{90, -10}, {110, 10}};
    ASSERT_TRUE(ClipSegment(touching, rect));
    EXPECT_EQ(touching.from, touching.to);
    EXPECT_EQ(touching.from, (gdi::PointF{100, 0}));
    ASSERT_TRUE(ClipSegment(corner, rect));
    Segment_t across{{-50, 50}, {150, 50}};
    ASSERT_TRUE(ClipSegment(across, rect));
    EXPECT_EQ(across, (Segment_t{{0, 50}, {100, 50}}));
    Segment_t outside{{-50, -50}, {-10, -10}};
    EXPECT_FALSE(ClipSegment(outside, rect));

    Segment_t longest;
    EXPECT_FALSE(FindLongestVisibleSegment(rect, gdi::PointBuffer_t{{{5, 5}}}, longest));
    ASSERT_TRUE(FindLongestVisibleSegment(rect, gdi::PointBuffer_t{{{10, 10}, {20, 10}, {20, 90}}}, longest));
    // The second segment wins with 80 pixels against 10. Its ends come back swapped, so callers
    // cannot rely on the order of the points in the line.
    EXPECT_EQ(longest, (Segment_t{{20, 90}, {20, 10}}));
}

TEST(LabelGeometryTest, AnchorsAreaLabelsInsideTheirArea)
{
    const gdi::RectF rect{0, 0, 200, 200};
    gdi::PointBufferList_t square{gdi::PointBuffer_t{{{20, 20}, {80, 20}, {80, 80}, {20, 80}}}};
    auto anchor = FindAreaLabelAnchor(rect, square);
    ASSERT_TRUE(anchor);
    EXPECT_EQ(*anchor, (gdi::PointF{50, 50}));

    // A U shape whose centre lies in the notch.
    gdi::PointBufferList_t horseshoe{
        gdi::PointBuffer_t{{{20, 20}, {40, 20}, {40, 70}, {60, 70}, {60, 20}, {80, 20}, {80, 80}, {20, 80}}}};
    anchor = FindAreaLabelAnchor(rect, horseshoe);
    ASSERT_TRUE(anchor);
    // The search keeps the height of the centre, (50, 50), and moves only sideways, so y is exact
    // while x may fall anywhere within the arm.
    EXPECT_EQ(anchor->y, 50);
    EXPECT_TRUE(anchor->x > 20 && anchor->x < 40) << "in the left arm, found to the left of the centre";

    gdi::PointBufferList_t away{gdi::PointBuffer_t{{{300, 300}, {400, 300}, {400, 400}}}};
    EXPECT_FALSE(FindAreaLabelAnchor(rect, away));
}

TEST(AngledConverterTest, ConvertsBothWaysAndTurns)
{
    AngledConverter_t converter;
    converter.SetScreenRect({0, 0, 200, 100});
    converter.SetCentre({1000000, 2000000});
    converter.SetScales(100, 100);
    converter.Update();
    // The centre is set as x, y but a position takes latitude, longitude, so the same place
    // appears with its numbers swapped.
    EXPECT_EQ(converter.MapToScreen(geo::Position_t{2000000, 1000000}), (gdi::PointF{100, 50}));
    EXPECT_EQ(converter.ScreenToMap({100, 50}), (geo::Position_t{2000000, 1000000}));
    // A hundred million pixels at 100 units each is about 1e10 units, too many for 32 bits, so the
    // latitude must stop at the pole, 1 << 30.
    EXPECT_EQ(converter.ScreenToMap({100, -1.0e8F}).GetLatitude(), 1 << 30);

    // Centred just west of 0 degrees, the window of longitudes ends just west of 180: a longitude beyond it is
    // taken one turn west, and one just inside stays east.
    converter.SetCentre({-2000000, 0});
    converter.Update();
    // The window ends at -2000000 + 2147483648 = 2145483648. Past it, 2146000000 becomes
    // -2148967296, which is 2146967296 units west of the centre or about -2.147e7 pixels.
    EXPECT_LT(converter.MapToScreen(geo::Position_t{0, 2146000000}).x, -2.1e7F);
    EXPECT_GT(converter.MapToScreen(geo::Position_t{0, 2145000000}).x, 2.1e7F);
    converter.SetCentre({1000000, 2000000});
    converter.Update();

    converter.SetAngle(90);
    converter.Update();
    const auto box = converter.GetMapBox({0, 0, 200, 100});
    EXPECT_EQ(box.northEast.y, converter.ScreenToMap({200, 100}).GetLatitude());

    // Sizes turn as a label's rectangle does, which leaves a turn too small to see alone.
    EXPECT_EQ(converter.MapSizeToScreen(1000, 2000), (gdi::SizeF{10, 20}));
    converter.SetAngle(0.00005);
    converter.Update();
    // The sizes are this large so that a turn would show: 0.00005 degrees would add about 200000 *
    // 8.7e-7 = 0.17 pixels to the height, which a float of this size can still hold.
    EXPECT_EQ(converter.MapSizeToScreen(10000000, 20000000), (gdi::SizeF{200000, 100000}));
}

} // namespace
} // namespace map
