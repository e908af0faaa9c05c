/*
 * Pins the drawing styles of the map to their expected numbers: pens, brushes, topmarks, fonts,
 * relief shading and the looks that the chart rules choose. Pens and brushes are compared with
 * whole tables of rows, one for each style number, so that a changed colour, width or picture
 * shows at its row. The look tables are then run over ranges of input to prove that their results
 * are numbers the caches can make. The map font is shared by the whole process, so tests that set
 * another one put the default back at their end.
 */
#include "map/Styles.h"

#include "gdi/GdiPlusRenderer.h"
#include "gdi/Layer.h"
#include "gdi_intf/RenderIntf.h"
#include "map/AreaClassTable.h"
#include "map/DemShader.h"
#include "map/Looks.h"
#include "map/MapRenderer.h"
#include "map/Tables.h"

#include <gtest/gtest.h>

#include <QImage>

#include <climits>
#include <cmath>
#include <limits>
#include <utility>
#include <vector>

namespace map {
namespace {

// Style 3 scales and is 4 wide at a scale of 826, where the factor is 1. At 826 squared the factor
// is a quarter, giving 1, and at scale 1 it is three, giving 12. Style 5 does not scale and stays
// at 0.5 throughout.
TEST(PenCacheTest, ScalingWidthsFollowTheScaleAndOthersStay)
{
    struct Case_t {
        double scale;
        int style;
        float width;
    };
    for (const auto& c :
         {Case_t{826, 3, 4}, Case_t{826.0 * 826.0, 3, 1}, Case_t{1, 3, 12}, Case_t{1, 5, 0.5F}, Case_t{1e6, 5, 0.5F},
          // A scale of 0 has a logarithm without end: the factor is 0 and stops at its lower limit.
          Case_t{0, 3, 1}}) {
        PenCache_t pens{nullptr, nullptr, c.scale, false};
        EXPECT_FLOAT_EQ(pens.GetPen(c.style)->GetWidth(), c.width) << c.scale << " " << c.style;
    }
    PenCache_t pens{nullptr, nullptr, 826, false};
    EXPECT_EQ(pens.GetPen(0)->GetColor(), gdi::Transparent);
    EXPECT_EQ(pens.GetPen(0)->GetWidth(), 0);
    EXPECT_EQ(pens.GetPen(25)->GetColor().argb, 0xFFFAAA2Du);
    ASSERT_NE(pens.GetPen(55)->GetPattern(), nullptr) << "a pattern pen";
    // The styles run from 0 to 98, so 99 is the first number past the table.
    EXPECT_THROW(pens.GetPen(99), glo::Assert_t);

    // Raw pointers are kept to tell whether the cache still holds the same pen objects. They are
    // only compared and never followed, as a pen may be replaced when the view changes.
    const auto* scaling = pens.GetPen(3).Get();
    const auto* plain = pens.GetPen(1).Get();
    pens.OnViewChanged({826, {}, 0});
    EXPECT_EQ(pens.GetPen(3).Get(), scaling) << "the same factor keeps every pen";
    // At 30000 the factor has changed, so a scaling pen comes back thinner than 4, while a pen of
    // fixed width must survive as the same object.
    pens.OnViewChanged({30000, {}, 0});
    EXPECT_EQ(pens.GetPen(1).Get(), plain);
    EXPECT_LT(pens.GetPen(3)->GetWidth(), 4);
    EXPECT_FALSE(pens.IsFineScale());
    // Fineness follows the scale of the latest view: 30000 is not fine, 19999.9 is. The last
    // constructor argument overrides this, so that even 1e6 counts as fine below.
    pens.OnViewChanged({19999.9, {}, 0});
    EXPECT_TRUE(pens.IsFineScale());
    EXPECT_TRUE((PenCache_t{nullptr, nullptr, 1e6, true}.IsFineScale()));
}

TEST(PenCacheTest, EveryBuiltInStyleHasTheColourWidthDashesOrPictureOfItsRow)
{
    enum Kind_t { S, D, O, I };
    // The width is the one at a scale of 826. For a picture pen the colour is what replaces the
    // black of the picture, and the width is not compared; an image of 0 means that there is no
    // picture.
    struct Row_t {
        int style;
        Kind_t kind;
        float width;
        std::uint32_t argb;
        std::uint32_t image;
        bool scales;
    };
    const Row_t rows[] = {
        {0, S, 0.0F, 0x00000000u, 0, false},      {1, S, 1.0F, 0xFF000000u, 0, false},
        {2, S, 1.0F, 0xFF0088FFu, 0, false},      {3, S, 4.0F, 0xFFFFFFFFu, 0, true},
        {4, S, 6.0F, 0xFF000000u, 0, true},       {5, S, 0.5F, 0xFFB99466u, 0, false},
        {6, S, 1.0F, 0xFFC0C0C0u, 0, false},      {7, S, 2.0F, 0xFFFFFFFFu, 0, true},
        {8, S, 4.0F, 0xFF808080u, 0, true},       {9, S, 2.0F, 0xFFFFFFFFu, 0, false},
        {10, S, 4.0F, 0xFFC0C0C0u, 0, false},     {11, S, 3.0F, 0xFFFFFFFFu, 0, true},
        {12, S, 5.0F, 0xFF808080u, 0, true},      {13, S, 1.5F, 0xFFFFFFFFu, 0, true},
        {14, D, 3.5F, 0xFF808080u, 0, true},      {15, S, 1.0F, 0xFF3C9DFFu, 0, false},
        {16, S, 5.0F, 0xFFFFFFFFu, 0, true},      {17, S, 7.0F, 0xFF404040u, 0, true},
        {18, S, 1.0F, 0xFFB99466u, 0, false},     {19, S, 5.0F, 0xFFFFF578u, 0, true},
        {20, S, 7.0F, 0xFF808080u, 0, true},      {21, S, 2.0F, 0xFF808080u, 0, false},
        {22, S, 1.5F, 0xFFB99466u, 0, false},     {23, S, 5.0F, 0xFFFFCD4Bu, 0, true},
        {24, S, 7.0F, 0xFF404040u, 0, true},      {25, S, 5.0F, 0xFFFAAA2Du, 0, true},
        {26, S, 7.0F, 0xFFC09040u, 0, true},      {27, S, 3.0F, 0xFF404040u, 0, false},
        {28, D, 2.0F, 0xFF967346u, 0, true},      {29, S, 4.0F, 0xFFFFFFFFu, 0, true},
        {30, S, 1.0F, 0xFF808080u, 0, false},     {31, S, 3.0F, 0xFFFFFFFFu, 0, true},
        {32, S, 5.0F, 0xFF000000u, 0, true},      {33, D, 1.0F, 0xFF000000u, 0, false},
        {34, S, 1.0F, 0xFF4C4C4Cu, 0, false},     {35, D, 1.0F, 0xFF000000u, 0, false},
        {36, S, 1.0F, 0xFF0080FFu, 0, false},     {37, S, 1.0F, 0xFFFFC8C8u, 0, false},
        {38, S, 1.0F, 0xFF967346u, 0, false},     {39, D, 1.0F, 0xFF3C9DFFu, 0, false},
        {40, S, 1.0F, 0xFF000000u, 0, false},     {41, S, 1.0F, 0xFFFFFF00u, 0, false},
        {42, S, 1.0F, 0xFFFF0000u, 0, false},     {43, S, 1.0F, 0xFF000000u, 0, false},
        {44, O, 1.0F, 0xFF000000u, 0, false},     {45, S, 1.0F, 0xFFE400E4u, 0, false},
        {46, S, 2.0F, 0xFF000000u, 0, false},     {47, S, 1.0F, 0xFF0090FCu, 0, false},
        {48, S, 1.0F, 0xFF808080u, 0, false},     {49, S, 1.0F, 0xFF000000u, 0, false},
        {50, I, 0.0F, 0xFFB900AAu, 26467, false}, {51, S, 1.0F, 0xFF000000u, 0, false},
        {52, S, 1.0F, 0xFF907000u, 0, false},     {53, S, 1.0F, 0xFF000080u, 0, false},
        {54, S, 1.0F, 0xFF5A5A5Au, 0, false},     {55, I, 0.0F, 0xFF008000u, 26440, false},
        {56, I, 0.0F, 0xFFE8E064u, 26458, false}, {57, I, 0.0F, 0xFF5A5A5Au, 26458, false},
        {58, S, 3.0F, 0xFF807040u, 0, false},     {59, I, 0.0F, 0xFFB900AAu, 26467, false},
        {60, S, 1.0F, 0xFF000080u, 0, false},     {61, S, 1.0F, 0xFF0000FFu, 0, false},
        {62, S, 1.0F, 0xFF8CB1D7u, 0, false},     {63, S, 1.0F, 0xFF006000u, 0, false},
        {64, S, 1.0F, 0xFF87A4A4u, 0, false},     {65, I, 0.0F, 0xFFB900AAu, 26448, false},
        {66, I, 0.0F, 0xFFB900AAu, 26453, false}, {67, I, 0.0F, 0xFF000000u, 26469, false},
        {68, I, 0.0F, 0xFFB900AAu, 26457, false}, {69, I, 0.0F, 0xFFB900AAu, 26456, false},
        {70, I, 0.0F, 0xFFB900AAu, 26466, false}, {71, I, 0.0F, 0xFFFF0000u, 26466, false},
        {72, S, 1.0F, 0xFF000000u, 0, false},     {73, I, 0.0F, 0xFFB900AAu, 26471, false},
        {74, I, 0.0F, 0xFFB900AAu, 26472, false}, {75, I, 0.0F, 0xFFB900AAu, 26473, false},
        {76, S, 1.0F, 0xFFB900AAu, 0, false},     {77, S, 1.0F, 0xFFB900AAu, 0, false},
        {78, S, 1.0F, 0xFFB900AAu, 0, false},     {79, S, 1.0F, 0xFFB900AAu, 0, false},
        {80, S, 1.0F, 0xFFB900AAu, 0, false},     {81, S, 1.0F, 0xFF000000u, 0, false},
        {82, S, 1.0F, 0xFFB900AAu, 0, false},     {83, O, 1.0F, 0xFFFF0000u, 0, false},
        {84, S, 1.0F, 0xFFFF0000u, 0, false},     {85, I, 0.0F, 0xFF006000u, 26438, false},
        {86, S, 1.0F, 0xFFFF0000u, 0, false},     {87, S, 1.0F, 0xFFB900AAu, 0, false},
        {88, S, 1.0F, 0xFF000080u, 0, false},     {89, S, 1.0F, 0xFF0000FFu, 0, false},
        {90, S, 1.0F, 0xFF2855AFu, 0, false},     {91, O, 1.0F, 0xFF808080u, 0, false},
        {92, S, 2.0F, 0xFF00FFFFu, 0, false},     {93, S, 2.0F, 0xFFFFFF00u, 0, false},
        {94, S, 2.0F, 0xFFFFFF00u, 0, false},     {95, S, 2.0F, 0xFF000000u, 0, false},
        {96, D, 2.0F, 0xFFFFFF00u, 0, false},     {97, S, 2.0F, 0xFFFF00FFu, 0, false},
        {98, S, 2.0F, 0xFFFFFF00u, 0, false},
    };
    // A pen added to the table without a row here, or a row without its pen, stops the test before
    // the rows are compared.
    ASSERT_EQ(std::size(rows), static_cast<std::size_t>(PenCount));
    PenCache_t plain{nullptr, nullptr, 826, false};
    // At this scale the factor is a quarter, so style 17 must shrink from 7 to 1.75 while style 27
    // stays at 3.
    PenCache_t quarter{nullptr, nullptr, 826.0 * 826.0, false};
    for (const Row_t& row : rows) {
        const auto& pen = *plain.GetPen(row.style);
        EXPECT_EQ(PenCache_t::IsScaling(row.style), row.scales) << row.style;
        if (row.kind == I) {
            const auto* picture = MapImages_t::Instance().Find(row.image);
            ASSERT_NE(picture, nullptr) << row.style;
            ASSERT_NE(pen.GetPattern(), nullptr) << row.style;
            ASSERT_EQ(pen.GetPattern()->GetWidth(), picture->GetWidth()) << row.style;
            // The pattern may be taller than its picture, so only the rows that the picture covers
            // are compared below.
            ASSERT_GE(pen.GetPattern()->GetHeight(), picture->GetHeight()) << row.style;
            int recoloured = 0;
            for (int y = 0; y < picture->GetHeight(); ++y)
                for (int x = 0; x < picture->GetWidth(); ++x) {
                    const std::uint32_t source = picture->PixelAt(x, y);
                    recoloured += source == 0xFF000000u ? 1 : 0;
                    // Opaque black takes the colour of the pen and other pixels stay as they are.
                    // That lets styles share one picture: 70 and 71 both use 26466, one in
                    // 0xFFB900AA and the other in 0xFFFF0000.
                    ASSERT_EQ(pen.GetPattern()->PixelAt(x, y), source == 0xFF000000u ? row.argb : source)
                        << row.style << " at " << x << "," << y;
                }
            EXPECT_GT(recoloured, 0) << row.style << ": its picture has black to take the colour";
            // Picture pens end here, because the colour, width and dash checks below hold for
            // plain pens alone.
            continue;
        }
        EXPECT_EQ(pen.GetPattern(), nullptr) << row.style;
        EXPECT_EQ(pen.GetColor().argb, row.argb) << row.style;
        EXPECT_FLOAT_EQ(pen.GetWidth(), row.width) << row.style;
        EXPECT_FLOAT_EQ(quarter.GetPen(row.style)->GetWidth(), row.scales ? row.width / 4 : row.width) << row.style;
        const gdi::DashKind dashes = row.kind == D   ? gdi::DashKind::Dash
                                     : row.kind == O ? gdi::DashKind::Dot
                                                     : gdi::DashKind::Solid;
        EXPECT_TRUE(std::ranges::equal(pen.GetDashPattern(), gdi::GetPatternOf(dashes))) << row.style;
    }
}

TEST(LookTablesTest, EveryClassHasALookAndEveryPenAndBrushItsPicture)
{
    // Every numbered pen and brush is made, its picture found; pens that scale are exactly those the table marks.
    PenCache_t pens{nullptr, nullptr, 826.0 * 826.0, true};
    int scaling = 0;
    for (int pen = 0; pen < PenCount; ++pen) {
        ASSERT_NO_THROW(pens.GetPen(pen)) << pen;
        scaling += PenCache_t::IsScaling(pen) ? 1 : 0;
    }
    // The same number of rows is marked as scaling in the pen table of the test above, so a change
    // to the set must be made in both places.
    EXPECT_EQ(scaling, 20);
    BrushCache_t brushes{nullptr};
    for (int brush = 0; brush < BrushCount; ++brush)
        ASSERT_NO_THROW(brushes.GetBrush(brush)) << brush;

    // Every area class and chart colour code gives a brush of the table, and an outline pen of it.
    for (int areaClass = 0; areaClass <= AreaClassTable_t::Unknown; ++areaClass)
        for (int subtype = 0; subtype < 256; ++subtype)
            for (int flags = 0; flags < 8; ++flags) {
                // The three bits of flags run through all eight combinations of the three
                // switches: bit 0 selects the chart tables and bit 2 the chart colour codes. With
                // 256 subtypes that makes 2048 looks for each class.
                const auto look =
                    FindAreaLook(areaClass, static_cast<std::uint8_t>(subtype), flags & 1, flags & 2, flags & 4);
                ASSERT_LT(static_cast<int>(look.brush), BrushCount) << areaClass << "/" << subtype;
                ASSERT_LT(static_cast<int>(look.outline), PenCount) << areaClass << "/" << subtype;
            }
    // Comparing the two conditions for equality tests both ways: code 26 must give the clear
    // brush, and no other code from 1 to 38 may do so.
    for (int code = 1; code <= 38; ++code)
        EXPECT_EQ(FindMarineColourBrush(code) == Brush::Clear, code == 26) << code;

    // Every area class has a row of its own for some subtype, on land maps and on charts, so that a row lost from a
    // table shows; only these are left to the plain brush that an area without a row gets.
    const auto hasRow = [](int areaClass, bool marine) {
        // A look equal to a default AreaLook_t counts as no row, so a class has a row as soon as
        // one subtype differs from the default, with or without the chart colour code.
        for (int subtype = 0; subtype < 256; ++subtype)
            for (const bool chartCode : {false, true})
                if (FindAreaLook(areaClass, static_cast<std::uint8_t>(subtype), marine, false, chartCode) !=
                    AreaLook_t{})
                    return true;
        return false;
    };
    for (int areaClass = 0; areaClass <= AreaClassTable_t::Unknown; ++areaClass) {
        // Class 0 and the classes after the last patterned one have no row on either kind of map.
        const bool unclassed = areaClass == 0 || areaClass > area_class::LastPatterned;
        const bool plainOnLand = unclassed || areaClass == area_class::Facility || areaClass == area_class::Background;
        // Charts leave the whole patterned range to the plain brush, whereas land maps have rows
        // for it.
        const bool plainOnCharts =
            unclassed || areaClass == area_class::Background || areaClass >= area_class::FirstPatterned;
        // The equality also fails when a class listed as plain gains a row, so these conditions
        // must be kept in step with the tables.
        EXPECT_EQ(hasRow(areaClass, false), !plainOnLand) << "land class " << areaClass;
        EXPECT_EQ(hasRow(areaClass, true), !plainOnCharts) << "chart class " << areaClass;
    }

    // Every line type that the class table lists has a row of its own on land maps: only the chart lines of type
    // 0x48 draw their subtype 0 in the plain pen. Every pen chosen, on land and on charts, is one of the table.
    const auto& classes = LineClassTable_t::Instance();
    for (std::uint32_t type = 0; type < 0x50; ++type) {
        // The class is looked up for subtype 0, and types that fall to the default class are
        // skipped, since they have no row to lose.
        const int lineClass = classes.GetClass(type, 0);
        if (lineClass == classes.GetDefault())
            continue;
        EXPECT_TRUE(FindLineLook(lineClass, 0, -1, 0, {}, false, false).pen != Pen::Black ||
                    lineClass == line_class::ChartLines48)
            << "type " << type << " class " << lineClass;
        // The class stays the one found for subtype 0, while every subtype value is tried with it,
        // so the look must stay within the pen table even for subtypes that have no row.
        for (int subtype = 0; subtype < 256; ++subtype)
            for (const bool marine : {false, true}) {
                const auto look = FindLineLook(lineClass, static_cast<std::uint8_t>(subtype), 2, 0,
                                               {true, false, false}, marine, true);
                ASSERT_LT(static_cast<int>(look.pen), PenCount);
                ASSERT_LT(static_cast<int>(look.outline), PenCount);
            }
    }
}

TEST(BrushCacheTest, StylesAreMadeOnceFromTheirColoursAndTextures)
{
    BrushCache_t brushes{nullptr};
    // A second request must return the same object, which shows that the brush was kept and not
    // made again.
    EXPECT_EQ(brushes.GetBrush(2).Get(), brushes.GetBrush(2).Get());
    EXPECT_EQ(brushes.GetBrush(0)->GetColor(), gdi::Transparent);
    EXPECT_EQ(brushes.GetBrush(12)->GetColor().argb, 0xFF97AFD5u);
    for (const auto& [style, argb] : {std::pair{69, 0xFFFF0000u}, std::pair{74, 0xFF404040u},
                                      std::pair{83, 0xFFC0C0C0u}, std::pair{84, 0xFF0000FFu}})
        EXPECT_EQ(brushes.GetBrush(style)->GetColor().argb, argb) << style;
    // A textured brush takes the pixels of its picture unchanged, unlike a picture pen, which
    // recolours the black ones.
    const auto* texture = brushes.GetBrush(66)->GetPattern();
    ASSERT_NE(texture, nullptr);
    const auto* picture = MapImages_t::Instance().Find(26491);
    ASSERT_NE(picture, nullptr);
    EXPECT_TRUE(std::ranges::equal(texture->GetPixels(), picture->GetPixels()));
    EXPECT_EQ(brushes.GetBrush(68)->GetPattern()->GetWidth(), 48);
    // The styles run from 0 to 84, so 85 is the first number past the table.
    EXPECT_THROW(brushes.GetBrush(85), glo::Assert_t);
}

TEST(BrushCacheTest, EveryBuiltInStyleHasTheColourOrTextureOfItsRow)
{
    // An image of 0 marks a brush of one colour. For a textured brush the colour column holds 0
    // and is not compared.
    struct Row_t {
        int style;
        std::uint32_t argb;
        std::uint32_t image;
        int size; ///< of the texture's square picture
    };
    const Row_t rows[] = {
        {0, 0x00000000u, 0, 0},  {1, 0xFFFFFFFFu, 0, 0},  {2, 0, 26423, 128},      {3, 0, 26431, 128},
        {4, 0, 26434, 128},      {5, 0, 26433, 128},      {6, 0xFFEBEBEBu, 0, 0},  {7, 0xFFB9D7AAu, 0, 0},
        {8, 0xFF006000u, 0, 0},  {9, 0, 26424, 128},      {10, 0, 26430, 128},     {11, 0, 26429, 128},
        {12, 0xFF97AFD5u, 0, 0}, {13, 0xFFFFFFFFu, 0, 0}, {14, 0, 26422, 128},     {15, 0, 26435, 128},
        {16, 0, 26421, 128},     {17, 0, 26420, 128},     {18, 0xFF808080u, 0, 0}, {19, 0xFFFC3840u, 0, 0},
        {20, 0, 26427, 128},     {21, 0xFFFFF0D2u, 0, 0}, {22, 0xFFC0F0BCu, 0, 0}, {23, 0xFF00BFFFu, 0, 0},
        {24, 0xFF55D5FFu, 0, 0}, {25, 0xFF7BE8FFu, 0, 0}, {26, 0xFFA5F3FFu, 0, 0}, {27, 0xFFCEFFFFu, 0, 0},
        {28, 0xFF98C064u, 0, 0}, {29, 0xFFA0A0FFu, 0, 0}, {30, 0xFFB0B0FFu, 0, 0}, {31, 0xFFC0C0FFu, 0, 0},
        {32, 0xFFD0D0FFu, 0, 0}, {33, 0xFFE0E0FFu, 0, 0}, {34, 0xFFADC1E8u, 0, 0}, {35, 0xFFE8E064u, 0, 0},
        {36, 0xFFD8A850u, 0, 0}, {37, 0xFFDCD494u, 0, 0}, {38, 0xFFFCDC00u, 0, 0}, {39, 0xFFFFFFFFu, 0, 0},
        {40, 0xFF784400u, 0, 0}, {41, 0, 26425, 128},     {42, 0, 26426, 32},      {43, 0, 26494, 128},
        {44, 0xFFE400E4u, 0, 0}, {45, 0xFFDCD494u, 0, 0}, {46, 0xFFFFFFE6u, 0, 0}, {47, 0xFFEBEBEBu, 0, 0},
        {48, 0xFFFFFFFFu, 0, 0}, {49, 0xFF647786u, 0, 0}, {50, 0xFF807040u, 0, 0}, {51, 0, 26476, 64},
        {52, 0, 26477, 64},      {53, 0, 26478, 64},      {54, 0, 26479, 64},      {55, 0, 26480, 64},
        {56, 0, 26481, 64},      {57, 0, 26482, 64},      {58, 0, 26483, 64},      {59, 0, 26484, 64},
        {60, 0, 26485, 64},      {61, 0, 26486, 64},      {62, 0, 26487, 64},      {63, 0, 26488, 64},
        {64, 0, 26489, 64},      {65, 0, 26490, 64},      {66, 0, 26491, 64},      {67, 0, 26492, 64},
        {68, 0, 26493, 48},      {69, 0xFFFF0000u, 0, 0}, {70, 0xFF00C800u, 0, 0}, {71, 0xFF00C800u, 0, 0},
        {72, 0xFFFFFFFFu, 0, 0}, {73, 0, 26495, 128},     {74, 0xFF404040u, 0, 0}, {75, 0xFF000000u, 0, 0},
        {76, 0xFFC0C0C0u, 0, 0}, {77, 0xFFC0C0C0u, 0, 0}, {78, 0xFFC0C0C0u, 0, 0}, {79, 0xFF00C800u, 0, 0},
        {80, 0xFF404040u, 0, 0}, {81, 0xFFFF0000u, 0, 0}, {82, 0xFFC0C0C0u, 0, 0}, {83, 0xFFC0C0C0u, 0, 0},
        {84, 0xFF0000FFu, 0, 0},
    };
    // Holds the rows and the brush table to the same length, so that a new brush cannot go without
    // a row.
    ASSERT_EQ(std::size(rows), static_cast<std::size_t>(BrushCount));
    BrushCache_t brushes{nullptr};
    for (const Row_t& row : rows) {
        const auto& brush = *brushes.GetBrush(row.style);
        if (row.image == 0) {
            EXPECT_EQ(brush.GetPattern(), nullptr) << row.style;
            EXPECT_EQ(brush.GetColor().argb, row.argb) << row.style;
            continue;
        }
        const auto* picture = MapImages_t::Instance().Find(row.image);
        ASSERT_NE(picture, nullptr) << row.style;
        ASSERT_NE(brush.GetPattern(), nullptr) << row.style;
        // The size comes from the row and not from the picture, so replacing a picture by one of
        // another size fails here even though the pixels of brush and picture would still agree.
        EXPECT_EQ(brush.GetPattern()->GetWidth(), row.size) << row.style;
        EXPECT_EQ(brush.GetPattern()->GetHeight(), row.size) << row.style;
        EXPECT_TRUE(std::ranges::equal(brush.GetPattern()->GetPixels(), picture->GetPixels())) << row.style;
    }
}

// Codes are reduced to their low 8 bits before the lookup, and several codes may lead to one
// picture. Equal addresses prove the sharing, as equal pixels could also come from a copy.
TEST(TopmarkCacheTest, CodesShareTheirPictures)
{
    const auto& topmarks = TopmarkCache_t::Instance();
    EXPECT_THROW(topmarks.GetImage(57), ImageNotFoundException_t);
    // The exception is caught by hand because its text is checked too: 256 + 57 = 313 is reduced
    // to 57, and the message names the reduced code.
    try {
        topmarks.GetImage(256 + 57);
        ADD_FAILURE() << "code 57 has no picture";
    } catch (const ImageNotFoundException_t& failure) {
        EXPECT_EQ(failure.GetMessage(), L"No topmark image has the code 57");
    }
    EXPECT_FALSE(topmarks.HasImage(57));
    EXPECT_EQ(&topmarks.GetImage(150), &topmarks.GetImage(10));
    EXPECT_EQ(topmarks.GetImage(1).GetWidth(), 36);
    EXPECT_EQ(topmarks.GetImage(1).GetHeight(), 39);
    EXPECT_EQ(&topmarks.GetImage(256 + 10), &topmarks.GetImage(10)) << "the low 8 bits count";
}

TEST(FontCacheTest, KindsTakeTheirSizesFromTheMapFont)
{
    // Starts from the default font and changes only height and weight, so the numbers below follow
    // from -12 and 400: kind 5 has height -9 and weight 400 + 150 = 550.
    auto font = MapFont_t::GetDefault();
    font.height = -12;
    font.weight = 400;
    MapFont_t::Instance().Set(font);
    FontCache_t fonts{nullptr};
    EXPECT_EQ(fonts.GetFont(0, 5).height, -9);
    EXPECT_EQ(fonts.GetFont(0, 1).height, 15);
    EXPECT_EQ(fonts.GetFont(4, 16).height, -14);
    EXPECT_EQ(fonts.GetFont(0, 5).weight, 550);
    for (std::uint32_t kind = 0; kind < 16; ++kind)
        EXPECT_EQ(fonts.GetFont(0, kind).underline != 0, kind == 15) << kind;

    // The address is kept to show that a change of product leaves this very font in the cache.
    const auto* kindFont = &fonts.GetFont(0, 5);
    fonts.OnProductSelectionChanged();
    EXPECT_EQ(&fonts.GetFont(0, 5), kindFont) << "a product change keeps the fonts of the kinds";

    // Measuring needs a renderer but draws nothing, so a surface of 4 by 4 pixels will do.
    gdi::Layer_t surface{{4, 4}, gdi::LayerKind_t::Software};
    const auto one = fonts.MeasureText(L"m", 0, 7, surface.GetRenderer());
    const auto two = fonts.MeasureText(L"mm", 0, 7, surface.GetRenderer());
    // A text is as wide as the sum of its characters, without kerning, which is what allows the
    // cache to keep one size for each character.
    EXPECT_FLOAT_EQ(two.width, 2 * one.width);
    EXPECT_FLOAT_EQ(two.height, one.height);
    EXPECT_EQ(fonts.MeasureText(L"", 0, 7, surface.GetRenderer()), (gdi::SizeF{0, 0}));
    // Kind 16 is taken above, and 17 is refused.
    EXPECT_THROW(fonts.GetFont(0, 17), glo::Assert_t);
    // Without this, later tests in the same process would start from the font of height -12.
    MapFont_t::Instance().Set(MapFont_t::GetDefault());
}

/// Counts what the font cache asks of the renderer.
class CountingRenderer_t : public gdi::GdiPlusRenderer_t {
public:
    explicit CountingRenderer_t(QImage& image) : GdiPlusRenderer_t(image) {}

    gdi::SizeF MeasureText(const std::wstring& text) override
    {
        // Appending keeps the order of the calls as well as their number, so a test can read which
        // characters were asked for and when.
        measured += text;
        return GdiPlusRenderer_t::MeasureText(text);
    }
    void SetLogFont(const gdi::LogFont_t& font) override
    {
        ++selected;
        GdiPlusRenderer_t::SetLogFont(font);
    }

    std::wstring measured;
    int selected = 0;
};

TEST(FontCacheTest, EachCharacterOfAFontIsMeasuredOnceAndTheFontSelectedOnlyForANewOne)
{
    MapFont_t::Instance().Set(MapFont_t::GetDefault());
    FontCache_t fonts{nullptr};
    QImage image{4, 4, QImage::Format_ARGB32_Premultiplied};
    CountingRenderer_t renderer{image};
    // Of the four characters only a and b are new, and each is measured at its first appearance.
    // The second call has the same characters in another order, so its size must be the same
    // without asking the renderer.
    const auto first = fonts.MeasureText(L"abba", 0, 7, renderer);
    EXPECT_EQ(renderer.measured, L"ab");
    EXPECT_EQ(renderer.selected, 1) << "once a call, at the first character not yet measured";
    EXPECT_EQ(fonts.MeasureText(L"baab", 0, 7, renderer), first);
    EXPECT_EQ(renderer.measured, L"ab") << "measured characters are not measured again";
    EXPECT_EQ(renderer.selected, 1);
    // For kind 7 only c is new, which adds "c" and a second selection. Kind 8 has nothing stored
    // yet, so it adds "bc" and a third, which gives "ab" + "c" + "bc".
    fonts.MeasureText(L"bc", 0, 7, renderer);
    fonts.MeasureText(L"bc", 0, 8, renderer);
    EXPECT_EQ(renderer.measured, L"abcbc") << "another kind is another font";
    EXPECT_EQ(renderer.selected, 3);
    // An empty text has no character to measure, so not even the first use of kind 9 selects a
    // font.
    fonts.MeasureText(L"", 0, 9, renderer);
    EXPECT_EQ(renderer.selected, 3);
}

TEST(FontCacheTest, AStoredWeightNearTheLargestStopsThere)
{
    // Kind 5 adds 150 to the weight, so the largest value less 150 is the last that can be raised
    // without overflow; the next one and the largest itself lie beyond it.
    for (const std::int32_t weight :
         {400, std::numeric_limits<std::int32_t>::max() - 150, std::numeric_limits<std::int32_t>::max() - 149,
          std::numeric_limits<std::int32_t>::max()}) {
        auto font = MapFont_t::GetDefault();
        font.weight = weight;
        MapFont_t::Instance().Set(font);
        // Set may put the default in place of a font it refuses, so the expected weight is worked
        // out from what was stored and not from what was passed in.
        const std::int32_t stored = MapFont_t::Instance().Get().weight;
        FontCache_t fonts{nullptr};
        // The condition is tested before the addition, as stored + 150 would overflow a signed
        // integer, which is undefined. A stored 400 gives 550.
        EXPECT_EQ(fonts.GetFont(0, 5).weight, stored > std::numeric_limits<std::int32_t>::max() - 150
                                                  ? std::numeric_limits<std::int32_t>::max()
                                                  : stored + 150)
            << weight;
    }
    MapFont_t::Instance().Set(MapFont_t::GetDefault());
}

TEST(FontCacheTest, AStoredMapFontThatNoOneCouldChooseGivesWayToTheDefault)
{
    using Font_t = gdi::LogFont_t;
    // Each entry spoils one field of a font that is otherwise the default, so a failure points to
    // the check of that field. The lambdas capture nothing and therefore convert to plain function
    // pointers.
    const std::vector<std::pair<const char*, void (*)(Font_t&)>> cases{
        {"as tall as an int goes", [](Font_t& font) { font.height = INT_MAX; }},
        {"as tall the other way", [](Font_t& font) { font.height = INT_MIN; }},
        {"taller than a map", [](Font_t& font) { font.height = 257; }},
        {"no height", [](Font_t& font) { font.height = 0; }},
        {"a width below nothing", [](Font_t& font) { font.width = -1; }},
        {"wider than a map", [](Font_t& font) { font.width = INT_MAX; }},
        {"turned more than a turn", [](Font_t& font) { font.escapement = 3601; }},
        {"its letters turned more than a turn", [](Font_t& font) { font.orientation = INT_MIN; }},
        {"heavier than the heaviest", [](Font_t& font) { font.weight = INT_MAX; }},
        {"a weight below nothing", [](Font_t& font) { font.weight = -1; }},
        {"a name without its end", [](Font_t& font) { font.faceName.fill(u'A'); }},
    };
    for (const auto& [name, spoil] : cases) {
        Font_t font = MapFont_t::GetDefault();
        spoil(font);
        MapFont_t::Instance().Set(font);
        // The whole font is replaced and not only the spoiled field. The font cache must then see
        // the default as well, from which kind 5 gets a height of -10.
        EXPECT_EQ(MapFont_t::Instance().Get(), MapFont_t::GetDefault()) << name;
        EXPECT_EQ(FontCache_t{nullptr}.GetFont(0, 5).height, -10) << name;
    }

    // These values lie just inside limits that the cases above cross: a height of 256 where 257
    // fails, and a full turn of 3600 tenths of a degree where 3601 fails. Negative signs are
    // allowed for both.
    Font_t chosen = MapFont_t::GetDefault();
    chosen.height = -256;
    chosen.weight = 1000;
    chosen.escapement = -3600;
    MapFont_t::Instance().Set(chosen);
    EXPECT_EQ(MapFont_t::Instance().Get(), chosen) << "the largest that may be chosen";
    MapFont_t::Instance().Set(MapFont_t::GetDefault());
}

TEST(ReliefShadeTest, LightNormalsAndDivisorsComeOutExactly)
{
    EXPECT_EQ(GetShadeLight(), (Vector3_t{-137, 137, 193}));
    const auto light = GetShadeLight();
    // The alpha is that of black laid over the map, so a lower number means brighter ground. Flat
    // ground gives 12, the value that the image test below expects.
    EXPECT_EQ(ShadeAlpha({0, 0, 256}, light), 12);
    // The result is only roughly of length 256: here the same upward direction comes out as 283,
    // which changes the alpha from 12 to 9. These inexact values are part of the expected picture.
    EXPECT_EQ(NormaliseShadeVector({0, 0, 100}), (Vector3_t{0, 0, 283})) << "the truncating steps";
    EXPECT_EQ(ShadeAlpha({0, 0, 100}, light), 9);
    // A short vector is brought to length 256 directly: 256 / √3 is 147.8, rounded to 148.
    EXPECT_EQ(NormaliseShadeVector({20, 20, 20}), (Vector3_t{148, 148, 148})) << "too short for the steps";
    // A vector without length has no direction and is taken as pointing straight up, which also
    // avoids a division by zero.
    EXPECT_EQ(NormaliseShadeVector({0, 0, 0}), (Vector3_t{0, 0, 256}));
    EXPECT_EQ(ShadeVerticalDivisor(24), 256);
    EXPECT_EQ(ShadeVerticalDivisor(20), 1374);
    EXPECT_EQ(ShadeVerticalDivisor(13), 3328);
    // Both slopes are equally steep and differ only in direction. The first leans the way the
    // light vector points, with negative x and positive y.
    EXPECT_LT(ShadeAlpha({-256, 256, 50}, light), ShadeAlpha({256, -256, 50}, light)) << "north-west slopes are lit";
}

TEST(ReliefShadeTest, SamplesFillTheirCellsAndMissingOnesStayClear)
{
    DemShader_t shader;
    // The cell width changes just above 20000: that scale itself still has cells of one pixel, and
    // 20000.5 already has cells of two.
    shader.Resize(4, 2, 20000);
    EXPECT_EQ(shader.GetCellWidth(), 1);
    shader.Resize(4, 2, 20000.5);
    EXPECT_EQ(shader.GetCellWidth(), 2);
    // Each cell takes three values, so two cells need six. One missing value is enough to leave
    // the second cell clear.
    const std::vector<std::int32_t> samples{0, 0, 0, NoDemData, 0, 0};
    // The shader asks for samples by the cell, not by the pixel: an image of 4 by 2 pixels with
    // cells two wide needs 2 columns and 1 row. The callback hands its samples over through band
    // and returns true.
    shader.Shade({0, 0, 4, 2}, geo::Box_t::World(), 24,
                 [&](const geo::Box_t&, std::int32_t columns, std::int32_t rows,
                     const std::function<void(const DemBand_t&)>& band) {
                     EXPECT_EQ(columns, 2);
                     EXPECT_EQ(rows, 1);
                     band({0, 0, 2, 1, 256, samples});
                     return true;
                 });
    // The reference is read again after the next Resize and Shade, so the test relies on the
    // shader keeping one image object.
    const auto& image = shader.GetImage();
    EXPECT_EQ(image.PixelAt(0, 0), 12u << 24);
    EXPECT_EQ(image.PixelAt(1, 1), 12u << 24);
    EXPECT_EQ(image.PixelAt(2, 0), 0u);

    // A pixel is in the clip region by its centre: a region from 0 to 3 takes the first three columns of every row.
    const std::vector<std::int32_t> ground(4 * 2 * 3, 0);
    // A scale of 1 brings back cells of one pixel, so this time the callback delivers 4 columns
    // and 2 rows, with three values each.
    shader.Resize(4, 2, 1);
    shader.Shade(
        {0, 0, 4, 2}, geo::Box_t::World(), 24,
        [&](const geo::Box_t&, std::int32_t, std::int32_t, const std::function<void(const DemBand_t&)>& band) {
            band({0, 0, 4, 2, 256, ground});
            return true;
        },
        geo::ScreenRegion_t{geo::ScreenRect_t{0, 0, 3, 2}});
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(image.PixelAt(x, y), x < 3 ? 12u << 24 : 0u) << x << "," << y;

    shader.Resize(0, 5, 1);
    EXPECT_EQ(shader.GetImage().GetWidth(), 4) << "a canvas of width 0 leaves the image";
}

} // namespace
} // namespace map

namespace map {
namespace {

TEST(MarineRulesTest, SectorsAreasAndLinesFollowTheChartTables)
{
    // Angles are in tenths of a degree and are turned by half a circle: 3500 + 1800 would be 530.0
    // degrees, and 100 + 1800 is 190.0. The end then lies before the start, so a full turn is
    // added and gives 550, an arc of 20 degrees across north.
    const auto near = MdbRenderer_t::GetSectorArc({3500, 100, 9, 3});
    EXPECT_EQ(near.radius, 20);
    EXPECT_EQ(near.start, 530);
    EXPECT_EQ(near.end, 550);
    EXPECT_EQ(near.color, gdi::White);
    EXPECT_EQ(MdbRenderer_t::GetSectorArc({0, 900, 1, 30}).radius, 100);
    EXPECT_EQ(MdbRenderer_t::GetSectorArc({0, 900, 1, 30}).color.argb, 0xFFFF0000u);
    EXPECT_EQ(MdbRenderer_t::GetSectorArc({0, 900, 0, 30}).color, gdi::White) << "colour kind 0";

    EXPECT_EQ(FindMarineColourBrush(26), Brush::Clear);
    // The codes end at 38, and the first one past them gets the clear brush instead of an error.
    EXPECT_EQ(FindMarineColourBrush(39), Brush::Clear);
    EXPECT_EQ(static_cast<int>(FindMarineColourBrush(14)), 64);
    // The third argument picks the chart or the land table, so the same class and subtype give
    // brush 38 on a chart and 6 on land.
    EXPECT_EQ(static_cast<int>(FindAreaLook(1, 0, true, true, false).brush), 38);
    EXPECT_EQ(static_cast<int>(FindAreaLook(1, 0, false, true, false).brush), 6);
    EXPECT_EQ(static_cast<int>(FindAreaLook(45, 0, false, true, false).brush), 76);
    EXPECT_EQ(FindAreaLook(45, 0, true, true, false).brush, Brush::Plain);
    EXPECT_EQ(FindAreaLook(32, 6, true, false, false), (AreaLook_t{Brush::Clear, true, Pen::Cyan}));

    // Pens 56 and 57 share one picture in two colours, so the line and its outline have the same
    // pattern.
    const auto sand = FindLineLook(line_class::ChartLines47, 6, -1, 0, {}, true, false);
    EXPECT_EQ(static_cast<int>(sand.pen), 56);
    EXPECT_EQ(static_cast<int>(sand.outline), 57);
    EXPECT_FALSE(FindLineLook(line_class::ChartLines47, 9, -1, 0, {}, true, false).labelled);
    EXPECT_EQ(FindLineLook(line_class::HighSpeedRamp, 9, -1, 0, {}, false, false).outline, Pen::HighSpeedRampCasing)
        << "a land road of class 9 is drawn twice";
    // The same class and subtype that get a casing on land are drawn without an outline on a
    // chart.
    EXPECT_FALSE(FindLineLook(line_class::HighSpeedRamp, 9, -1, 0, {}, true, false).outlined);
    EXPECT_EQ(MdbRenderer_t::GetPatternPicture(4), 26443u);
    // The picture numbers do not run evenly with the pattern numbers: 4 gives 26443, but 30 gives
    // 26473 and not 26469. A pattern without a picture gives 0.
    EXPECT_EQ(MdbRenderer_t::GetPatternPicture(30), 26473u);
    EXPECT_EQ(MdbRenderer_t::GetPatternPicture(31), 0u);
}

} // namespace
} // namespace map
