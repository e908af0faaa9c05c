/*
 * Builds a small nautical chart tile, writes it to a folder, opens it as a map and compares what
 * the searches and value getters return with what was put in. Chart assembles the tile from
 * Extended features, the fixture's constructor stores and opens it, and the fixture's tests pick
 * single features out of the search results with OfType. That lookup goes by type and subtype, so
 * the pair has to stay unique among the areas, among the lines and among the points. The cases
 * with absent or damaged images open maps of their own from altered copies of the same tile.
 */
#include "mpl_access/Map.h"

#include "glo/win/Path.h"
#include "mdb/testing/Tile.h"
#include "mpl/Errors.h"
#include "support/Sandbox.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

// Marine values and raster images of a chart tile, read back through the engine from a tile that the fixture
// writer stores. The attribute blocks are written here byte by byte, so that a misreading on either side shows.
namespace mpl {
namespace {

using mapfixture::Feature_t;
using mapfixture::Kind_t;
using mapfixture::ToSemicircles;

// The kind decides the shape: a point gets one position, a line a second one 0.01 degrees further
// north and east, and any other kind a triangle with legs of 0.02 degrees. An area placed at (0.1,
// 0.1) thus has the corners (0.1, 0.1), (0.1, 0.12) and (0.12, 0.12).
Feature_t Extended(Kind_t kind, std::uint32_t type, std::int32_t subtype, std::string attributes, double latitude,
                   double longitude)
{
    Feature_t feature;
    feature.kind = kind;
    feature.type = type;
    feature.subtype = subtype;
    feature.attributes = std::move(attributes);
    if (kind == Kind_t::ExtendedPoint)
        feature.points = {{latitude, longitude}};
    else if (kind == Kind_t::ExtendedLine)
        feature.points = {{latitude, longitude}, {latitude + 0.01, longitude + 0.01}};
    else
        feature.points = {{latitude, longitude}, {latitude, longitude + 0.02}, {latitude + 0.02, longitude + 0.02}};
    return feature;
}

// The length must equal the literal's bytes: 8 before the dash and 18 from it onwards make 26. A
// longer text with the old count would be cut short, and too large a count would read past the
// literal.
const std::string Png("\x89PNG\r\n\x1A\n-the first picture", 26);
const std::string Jpeg("\xFF\xD8\xFF-the second", 14);

mapfixture::Tile_t Chart()
{
    mapfixture::Tile_t tile;
    tile.name = "00000808";
    tile.mapId = 808;
    // The order gives the index: Png is image 0 and Jpeg is image 1, the one that the raster area
    // below refers to.
    tile.images = {Png, Jpeg};
    // All four sides of the box differ, so exchanging any two of them shows in the test.
    const mapfixture::Semicircles_t northEast{ToSemicircles(0.1), ToSemicircles(0.12)};
    const mapfixture::Semicircles_t southWest{ToSemicircles(0.05), ToSemicircles(0.04)};
    // Attributes that contain a zero byte are built with an explicit length, because a plain
    // literal would end at the first zero: the light's 17 bytes would shrink to 4 and the
    // bearing's 4 bytes to 1. The tests assert how many areas and lines there are, so adding one
    // here means changing those counts.
    tile.features = {
        // Areas: a raster image; a depth of 10 m; a height of 5 ft; a depth range 20 to 30 ft; a coloured area.
        Extended(Kind_t::ExtendedArea, 0x86, 19, mapfixture::RasterImageAttributes(1, northEast, southWest), 0.06,
                 0.05),
        Extended(Kind_t::ExtendedArea, 0x83, 3, "\x4A", -0.1, -0.1),
        Extended(Kind_t::ExtendedArea, 0x81, 5, "\x05", -0.1, 0.1),
        Extended(Kind_t::ExtendedArea, 0x83, 4, "\xA4\x14\x1E", 0.1, -0.1),
        Extended(Kind_t::ExtendedArea, 0x86, 1, "\x03", 0.1, 0.1),
        Extended(Kind_t::ExtendedArea, 0x8F, 0, "\x03", 0.15, 0.15), // attributes of no class
        // A line in colour 7, dashed (pattern 3), ticks of kind 1; a line without attributes.
        Extended(Kind_t::ExtendedLine, 0x44, 0, "\x87\x0B", 0.0, 0.1),
        Extended(Kind_t::ExtendedLine, 0x45, 0, "", 0.0, -0.1),
        // Points: a sounding of 12 m; a height with a qualified value of 125 tenths of metres; a colour; a light
        // with two sectors; a bearing point at 90 degrees.
        Extended(Kind_t::ExtendedPoint, 0x103, 1, "\x4C", 0.01, 0.01),
        Extended(Kind_t::ExtendedPoint, 0x104, 0, "\x93\x7D", 0.02, 0.01),
        Extended(Kind_t::ExtendedPoint, 0x104, 3, "\xB7\x06\x10", 0.025, 0.01), // unit code 6: none such
        Extended(Kind_t::ExtendedPoint, 0x105, 0, "\x04", 0.03, 0.01),
        Extended(Kind_t::ExtendedPoint, 0x101, 0,
                 std::string("\xE0\x1F\x01\x09\x00\x64\x10\x05\xD0\xA7\x06\x82\x05\x07\x3F\x10\x01", 17), 0.04, 0.01),
        Extended(Kind_t::ExtendedPoint, 0x107, 13, std::string("\xC2\x00\x00\x40", 4), 0.05, 0.01),
    };
    return tile;
}

class MarineTest : public ::testing::Test {
protected:
    // The default argument lets TEST_F construct the fixture without arguments. The files must be
    // on disk before the map is opened, so map_ starts empty and is assigned in the body.
    explicit MarineTest(const mapfixture::Tile_t& tile = Chart())
    {
        const auto folder = support::MakeFolder() / "chart";
        mapfixture::WriteFiles(mapfixture::WriteTile(tile).files, folder);
        map_ = Map_t(1, OpenFolderDatabase(win::FromSystemPath(folder.string())), tile.name);
        // Chosen once here, so the search helpers below need not select a level themselves.
        map_.SelectLevelByBits(24);
    }

    std::vector<Area_t> Areas() { return map_.SearchAreas(map_.GetAreaSearchParameters()); }
    std::vector<Line_t> Lines() { return map_.SearchLines(map_.GetLineSearchParameters()); }
    std::vector<Point_t> Points() { return map_.SearchPoints(map_.GetPointSearchParameters()); }

    // Returns a reference into the vector passed in, so callers keep the search result in a local
    // variable; with a temporary the reference would dangle after the statement. A missing feature
    // throws, which ends the test before end() could be dereferenced.
    template <typename T>
    static const T& OfType(const std::vector<T>& features, std::uint16_t type, std::uint8_t subtype)
    {
        const auto found = std::find_if(features.begin(), features.end(),
                                        [&](const T& f) { return f.type == type && f.subtype == subtype; });
        if (found == features.end())
            throw std::runtime_error("no feature of type " + std::to_string(type));
        return *found;
    }

    Map_t map_;
};

TEST_F(MarineTest, ARasterImageAreaGivesItsIndexAndBoxAndTheMapItsBytes)
{
    const auto areas = Areas();
    const auto image = GetRasterImageArea(OfType(areas, 0x86, 19));
    ASSERT_TRUE(image);
    EXPECT_EQ(image->index, 1u);
    EXPECT_EQ(image->box.north, ToSemicircles(0.1));
    EXPECT_EQ(image->box.east, ToSemicircles(0.12));
    EXPECT_EQ(image->box.south, ToSemicircles(0.05));
    EXPECT_EQ(image->box.west, ToSemicircles(0.04));
    EXPECT_FALSE(GetRasterImageArea(OfType(areas, 0x83, 3)));

    ASSERT_EQ(map_.GetRasterImageCount(), 2u);
    // Indexes count from zero. With two images, 1 is the JPEG and 2 is the first index beyond the
    // table, which gives no bytes instead of an exception.
    const auto bytes = map_.GetRasterImage(image->index);
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), Jpeg);
    const auto first = map_.GetRasterImage(0);
    EXPECT_EQ(std::string(first.begin(), first.end()), Png);
    EXPECT_TRUE(map_.GetRasterImage(2).empty()) << "beyond the table";
}

// Two outcomes are kept apart: an absent table, or one unusable as a whole, counts as zero images
// and gives empty bytes, whereas a usable table that points outside its subfile throws.
TEST(MarineImages, AMapWithoutImagesOrWithADamagedTableGivesNone)
{
    auto tile = Chart();
    tile.images.clear();
    tile.features.erase(tile.features.begin()); // the image area's index needs the table's count
    auto folder = support::MakeFolder() / "plain";
    mapfixture::WriteFiles(mapfixture::WriteTile(tile).files, folder);
    Map_t plain(1, OpenFolderDatabase(win::FromSystemPath(folder.string())), tile.name);
    EXPECT_EQ(plain.GetRasterImageCount(), 0u);
    EXPECT_TRUE(plain.GetRasterImage(0).empty());

    // A table whose records are too short to hold an image's place is no table.
    tile = Chart();
    tile.imageRecordSize = 2;
    folder = support::MakeFolder() / "short";
    mapfixture::WriteFiles(mapfixture::WriteTile(tile).files, folder);
    Map_t shortRecords(1, OpenFolderDatabase(win::FromSystemPath(folder.string())), tile.name);
    EXPECT_EQ(shortRecords.GetRasterImageCount(), 0u);
    EXPECT_TRUE(shortRecords.GetRasterImage(0).empty());

    // A table whose last image runs past the end of the label subfile.
    tile = Chart();
    tile.images = {std::string(4, 'x')};
    auto written = mapfixture::WriteTile(tile);
    // Taken by reference, so that the changed byte reaches the files written below.
    auto& lbl = written.files.at(tile.name + ".LBL");
    // The offset 409 holds for the layout that WriteTile gives this tile with its single image of
    // 4 bytes; a change to the writer or to Chart can move it.
    lbl[409] = static_cast<char>(0x7F); // the table's end value
    folder = support::MakeFolder() / "damaged";
    mapfixture::WriteFiles(written.files, folder);
    Map_t damaged(1, OpenFolderDatabase(win::FromSystemPath(folder.string())), tile.name);
    // The map itself opens without complaint; the overrun comes to light only when the image is
    // read.
    EXPECT_THROW(damaged.GetRasterImage(0), MdbException_t);
}

TEST_F(MarineTest, AreasGiveTheirDepthsHeightsAndColours)
{
    const auto areas = Areas();
    ASSERT_EQ(areas.size(), 6u) << "extended areas are searched";
    const auto& depth = OfType(areas, 0x83, 3);
    ASSERT_TRUE(map_.GetAreaDepth(depth));
    EXPECT_DOUBLE_EQ(*map_.GetAreaDepth(depth), 10.0);
    EXPECT_FALSE(map_.GetAreaElevation(depth));

    const auto& height = OfType(areas, 0x81, 5);
    ASSERT_TRUE(map_.GetAreaElevation(height));
    // 5 ft times 0.3048 is 1.524 m. The conversion can leave a rounding error, hence the tolerance
    // where the depth in metres is compared directly.
    EXPECT_NEAR(*map_.GetAreaElevation(height), 1.524, 1e-9);
    EXPECT_FALSE(map_.GetAreaDepth(height));

    const auto& range = OfType(areas, 0x83, 4);
    EXPECT_EQ(range.attributes.attributeClass, 13);
    ASSERT_TRUE(map_.GetAreaDepth(range));
    // Of the stored 20 to 30 ft the first value counts: 20 times 0.3048 is 6.096 m.
    EXPECT_NEAR(*map_.GetAreaDepth(range), 6.096, 1e-9) << "the shallow end, in feet";

    EXPECT_EQ(GetMarineColorIndex(OfType(areas, 0x86, 1)), glo::Optional_t<std::uint8_t>(3));
    // This area carries the same single byte as the coloured one above, yet gives no value at all:
    // the byte alone does not decide what it means.
    const auto& plain = OfType(areas, 0x8F, 0);
    EXPECT_FALSE(GetMarineColorIndex(plain));
    EXPECT_FALSE(map_.GetAreaDepth(plain));
    EXPECT_FALSE(map_.GetAreaElevation(plain));

    // A feature read again by its id carries its attributes too.
    EXPECT_DOUBLE_EQ(*map_.GetAreaDepth(map_.GetArea(depth.id)), 10.0);
}

TEST_F(MarineTest, LinesGiveTheirColourPatternAndTicks)
{
    const auto lines = Lines();
    ASSERT_EQ(lines.size(), 2u);
    const auto style = GetMarineLineStyle(OfType(lines, 0x44, 0));
    ASSERT_TRUE(style);
    EXPECT_EQ(style->colorIndex, 7);
    EXPECT_EQ(style->patternKind, 3);
    EXPECT_EQ(style->tickKind, 1);
    // A line without attributes has no style, which is not the same as a style whose fields are
    // all zero.
    EXPECT_FALSE(GetMarineLineStyle(OfType(lines, 0x45, 0)));
    EXPECT_TRUE(GetMarineLineStyle(map_.GetLine(OfType(lines, 0x44, 0).id)));
}

TEST_F(MarineTest, PointsCarryTheirMarineValues)
{
    const auto points = Points();
    const auto& sounding = OfType(points, 0x103, 1);
    EXPECT_EQ(sounding.valueKind, 2);
    EXPECT_EQ(sounding.valueCode, 2) << "metres";
    EXPECT_EQ(sounding.value, 12);
    ASSERT_TRUE(map_.GetPointDepth(sounding));
    EXPECT_DOUBLE_EQ(*map_.GetPointDepth(sounding), 12.0);

    const auto& qualified = OfType(points, 0x104, 0);
    EXPECT_EQ(qualified.valueKind, 9);
    EXPECT_EQ(qualified.valueQualifier, 5);
    EXPECT_EQ(qualified.valueUnit, 3) << "tenths of metres";
    EXPECT_EQ(qualified.value, 125);
    ASSERT_TRUE(map_.GetPointDepth(qualified));
    EXPECT_DOUBLE_EQ(*map_.GetPointDepth(qualified), 12.5) << "a sounding beside the point's own value";
    EXPECT_FALSE(map_.GetPointElevation(qualified));
    // A copy in which only the subtype changes. The same 125 tenths of a metre turn from a depth
    // of 12.5 m into an elevation of 12.5 m, so the subtype settles which of the two getters
    // answers.
    auto height = qualified;
    height.subtype = 8;
    ASSERT_TRUE(map_.GetPointElevation(height));
    EXPECT_DOUBLE_EQ(*map_.GetPointElevation(height), 12.5) << "the spot heights among them carry heights";
    EXPECT_FALSE(map_.GetPointDepth(height));

    const auto& unknownUnit = OfType(points, 0x104, 3);
    // The unit code is still reported as read, while the depth stays empty, so the raw number
    // cannot be mistaken for metres.
    EXPECT_EQ(unknownUnit.valueUnit, 6);
    EXPECT_EQ(unknownUnit.valueQualifier, 0) << "a value that cannot be converted is not offered";
    EXPECT_FALSE(map_.GetPointDepth(unknownUnit));

    const auto& coloured = OfType(points, 0x105, 0);
    EXPECT_EQ(coloured.valueKind, 5);
    EXPECT_EQ(coloured.valueCode, 4);
    EXPECT_EQ(GetMarineColorIndex(coloured), glo::Optional_t<std::uint8_t>(4));

    // A full circle is 2^32, so 0x40000000 is a quarter of it, or 90 degrees. A point without a
    // bearing gives an empty optional, distinct from a bearing of 0.
    EXPECT_EQ(GetBearing(OfType(points, 0x107, 13)), glo::Optional_t<std::int32_t>(0x40000000));
    EXPECT_FALSE(GetBearing(sounding));

    const auto again = map_.GetPoint(sounding.id);
    EXPECT_EQ(again.valueKind, 2);
    EXPECT_EQ(again.value, 12);
}

TEST_F(MarineTest, ALightGivesItsSectorsAndOtherPointsNone)
{
    const auto points = Points();
    const auto sectors = map_.GetLightSectors(OfType(points, 0x101, 0));
    ASSERT_EQ(sectors.size(), 2u);
    EXPECT_EQ(sectors[0].start, 100);
    EXPECT_EQ(sectors[0].end, 2000);
    EXPECT_EQ(sectors[0].colorKind, 1);
    EXPECT_EQ(sectors[0].range, 5);
    // The second sector starts where the first ends and ends at the first one's start, 100, which
    // closes the circle. An end below its start is therefore a sector that passes through zero,
    // not an error.
    EXPECT_EQ(sectors[1].start, 2000);
    EXPECT_EQ(sectors[1].end, 100);
    EXPECT_EQ(sectors[1].colorKind, 2);
    EXPECT_TRUE(map_.GetLightSectors(OfType(points, 0x103, 1)).empty());
}

} // namespace
} // namespace mpl
