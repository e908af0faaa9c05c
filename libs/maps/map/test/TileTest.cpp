/*
 * Checks how map tiles are named, stored, laid out on a grid, drawn and found again. A descriptor
 * is the common thread: the grid function makes it from a view, its fields go into the file name
 * and the first 51 bytes of the file, and the index stores tiles under it. The draw style stamp is
 * kept in the name alone, so whoever reads a file must bring it along. Tests that draw use a
 * fixture, which installs a generated map source while it lives. Boxes are given as the north-east
 * corner, then the south-west one.
 */
#include "map/Tile.h"

#include "gdi/Layer.h"
#include "glo/bin/fstream.h"
#include "glo/bin/stringstream.h"
#include "glo/win/Path.h"
#include "map/TileIndex.h"
#include "map/testing/GeneratedMap.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>

namespace map {
namespace {

using testing::At;

// Semicircles in one degree: half a turn is 2^31 of them, so this is about 11930465.
constexpr double Degree = 2147483648.0 / 180;

// A tile whose numbers agree with the grid: it is 1048576 semicircles a side, so row 127 begins at
// 127 * 1048576 = 133169152, its south edge, and column -3 at -3145728, its west edge. The
// negative column and edges let the tests see how signed values are written.
TileDescriptor_t ProofDescriptor()
{
    return TileDescriptor_t{
        TileKey_t{.productId = 196613, .level = 12, .compose = true, .column = -3, .row = 127, .styles = 0xbeef},
        geo::Box_t{geo::Position_t{134217728, -2097152}, geo::Position_t{133169152, -3145728}}, 512, 512};
}

/// Where the header's fields lie: the version, the product id, four edges, column, row and level, the compose flag,
/// then the pixel size, detail and variant, and the content value.
constexpr std::size_t PixelWidthAt = 2 + 4 + 4 * 4 + 3 * 4 + 1;
// 35 bytes lie before the pixel size, and 35 + 8 + 8 + 1 makes 52. The last byte is the content
// value, which the descriptor's own record of 51 bytes leaves out.
constexpr std::size_t HeaderSize = PixelWidthAt + 2 * 4 + 2 * 4 + 1;

TEST(TileFileNameTest, WritesElevenHexFieldsAndReadsThemBack)
{
    // With a stamp of 0 the name has no twelfth field, so the first half of the test sees the form
    // of eleven.
    auto descriptor = ProofDescriptor();
    descriptor.styles = 0;
    const auto path = MakeTileFileName(descriptor);
    // Signed values appear as the hex digits of their 32-bit pattern: column -3 is fffffffd and
    // the east edge -2097152 is ffe00000. The edges run north, south, east, west, and the product
    // id alone is padded to eight digits.
    EXPECT_EQ(path.filename().string(), "00030005 c 0 8000000 7f00000 ffe00000 ffd00000 fffffffd 7f d 0.tile");
    EXPECT_EQ(path.parent_path(), GetTileCacheFolder().parent_path());
    const auto parsed = ParseTileFileName(path);
    EXPECT_EQ(parsed, descriptor);
    EXPECT_EQ(parsed.box, descriptor.box);
    EXPECT_EQ(parsed.column, -3);
    EXPECT_EQ(parsed.styles, 0u);

    // The plain tile has the letter b before the variant where the compose tile has d.
    auto plain = descriptor;
    plain.compose = false;
    plain.productId = 5;
    plain.level = 0;
    plain.column = -1;
    EXPECT_EQ(MakeTileFileName(plain).filename().string(),
              "00000005 0 0 8000000 7f00000 ffe00000 ffd00000 ffffffff 7f b 0.tile");
    EXPECT_EQ(ParseTileFileName(MakeTileFileName(plain)).column, -1);

    // Another look of the same product is another tile, in a file of its own: the stamp follows the variant.
    const auto styled = ProofDescriptor();
    EXPECT_EQ(MakeTileFileName(styled).filename().string(),
              "00030005 c 0 8000000 7f00000 ffe00000 ffd00000 fffffffd 7f d 0 beef.tile");
    EXPECT_EQ(ParseTileFileName(MakeTileFileName(styled)), styled);
    // One less in the stamp alone is enough for another identity, an earlier place in the order
    // and another file name.
    auto restyled = styled;
    restyled.styles = 0xbeee;
    EXPECT_FALSE(restyled == styled);
    EXPECT_TRUE(restyled < styled);
    EXPECT_NE(MakeTileFileName(restyled), MakeTileFileName(styled));

    // Names that must be refused: three with too few fields, a variant of 80000000 that is above
    // the signed 32-bit maximum, dd where d belongs, a north edge below the south edge, and the
    // fields in another order.
    for (const char* bad :
         {"abc.tile", "1 2 3.tile", "00030005 c 0 8000000 7f00000 ffe00000 ffd00000 fffffffd 7f d.tile",
          "00030005 c 0 8000000 7f00000 ffe00000 ffd00000 fffffffd 7f d 80000000.tile",
          "00030005 c 0 8000000 7f00000 ffe00000 ffd00000 fffffffd 7f dd 0.tile",
          "00030005 c 0 7f00000 8000000 ffe00000 ffd00000 fffffffd 7f d 0.tile",
          "00030005 c 1 0 0 fffffffd 7f beef 8000000 7f00000 ffe00000 ffd00000.tile"})
        EXPECT_THROW(ParseTileFileName(GetTileCacheFolder() / bad), glo::Exception_t) << bad;

    // Only the variant's own digits are read: whatever follows them in the name is not looked at.
    for (const auto& [name, variant] :
         {std::pair{"0.tile.tile", 0}, {"0~.tile", 0}, {"-1 copy.tile", -1}, {"0abc.tile", 0xabc}}) {
        // The variant is read as signed hex: 0abc gives 0xabc because a, b and c are digits, while
        // reading stops at a tilde, a blank or a dot.
        const auto path = GetTileCacheFolder() /
                          ("00030005 c 0 8000000 7f00000 ffe00000 ffd00000 fffffffd 7f d " + std::string{name});
        EXPECT_EQ(ParseTileFileName(path).variant, variant) << name;
    }
}

TEST(TileFileFormatTest, ReadsAFileWrittenByHand)
{
    // One pixel of a compose tile, no labels, as the tile file's table lays it out: the column at offset 22, the
    // row at 26.
    bin::stringstream out;
    // The values go out in the order the reader expects: version 11, product id, the north, south,
    // east and west edges, column, row, level, compose flag, width and height as floats, detail
    // and variant. That makes 51 bytes. The content value 24 follows, then a byte of 0, the pixel,
    // and five more bytes of 0.
    out << std::uint16_t{11} << std::uint32_t{196613} << std::int32_t{134217728} << std::int32_t{133169152}
        << std::int32_t{-2097152} << std::int32_t{-3145728} << std::int32_t{-3} << std::int32_t{127}
        << std::uint32_t{12} << std::uint8_t{1} << 1.0F << 1.0F << std::int32_t{2} << std::int32_t{1}
        << std::uint8_t{24} << std::uint8_t{0} << std::uint8_t{0x30} << std::uint8_t{0x20} << std::uint8_t{0x10}
        << std::uint8_t{0xFF} << std::uint32_t{0} << std::uint8_t{0};
    const auto bytes = out.GetBytes();
    ASSERT_EQ(bytes.size(), 51u + 1 + 1 + 4 + 4 + 1);
    bin::stringstream in{glo::Bytes_t{bytes.begin(), bytes.end()}};
    Tile_t tile{TileLayerFactory_t::Instance()};
    // The file holds no draw style stamp, so the caller passes the one from the file's name and
    // Read puts it into the descriptor.
    tile.Read(in, 0xbeef);
    ASSERT_TRUE(in);
    const auto& d = tile.GetDescriptor();
    EXPECT_EQ(d.productId, 196613u);
    EXPECT_EQ(d.box, (geo::Box_t{geo::Position_t{134217728, -2097152}, geo::Position_t{133169152, -3145728}}));
    EXPECT_EQ(d.column, -3);
    EXPECT_EQ(d.row, 127);
    EXPECT_EQ(d.level, 12u);
    EXPECT_TRUE(d.compose);
    EXPECT_EQ(d.pixelWidth, 1);
    EXPECT_EQ(d.detail, 2);
    EXPECT_EQ(d.variant, 1);
    EXPECT_EQ(d.styles, 0xbeefu) << "the stamp of the name the file was found under";
    EXPECT_EQ(tile.GetContent(), 24);
    const auto& pixels = gdi::Layer_t::From(tile.GetImage()).GetDibSection().GetPixels();
    ASSERT_EQ(pixels.size(), 1u);
    // The bytes 30 20 10 FF are blue, green, red and alpha, which make 0xFF102030 as one
    // little-endian 32-bit value.
    EXPECT_EQ(pixels[0], 0xFF102030u);
}

// Writes a record, patches its pixel size in place and reads it back, then tries the same bytes
// under version 10. It also shows what equality leaves out: read and written compare equal
// although one is 256 by -3 pixels and the other 512 by 512.
TEST(TileFileFormatTest, TheDescriptorRecordRoundsItsPixelSizeAndAnotherVersionLeavesItAlone)
{
    auto written = ProofDescriptor();
    written.detail = 2;
    written.variant = -1;
    bin::stringstream out;
    written.Write(out);
    auto bytes = out.GetBytes();
    ASSERT_EQ(bytes.size(), 51u);
    const float width = 255.5F;
    const float height = -2.5F;
    // The size is stored as two floats from byte 35 on, so the bytes can hold fractions that the
    // descriptor's whole numbers can't.
    std::memcpy(bytes.data() + PixelWidthAt, &width, 4);
    std::memcpy(bytes.data() + PixelWidthAt + 4, &height, 4);

    TileDescriptor_t read;
    // Read leaves the stamp alone and equality includes it, so it must be set by hand for the
    // comparison below to hold.
    read.styles = 0xbeef;
    bin::stringstream in{glo::Bytes_t{bytes.begin(), bytes.end()}};
    read.Read(in);
    ASSERT_TRUE(in);
    EXPECT_EQ(read, written);
    EXPECT_EQ(read.box, written.box);
    // The record has no field for the centre, so it has to be worked out from the box.
    EXPECT_EQ(read.centre, written.box.GetCenter());
    EXPECT_EQ(read.pixelWidth, 256) << "halves away from zero";
    EXPECT_EQ(read.pixelHeight, -3);

    // The version is a little-endian 16-bit value of 11, so a new low byte makes it 10. Read must
    // then fail the stream before it fills any field: had it gone on, the width of 512 would have
    // become 256.
    bytes[0] = 10;
    auto kept = ProofDescriptor();
    bin::stringstream old{glo::Bytes_t{bytes.begin(), bytes.end()}};
    kept.Read(old);
    EXPECT_FALSE(old);
    EXPECT_EQ(kept.box, ProofDescriptor().box);
    EXPECT_EQ(kept.pixelWidth, 512);

    // A tile with nothing drawn is its descriptor record and a content value of 0.
    const Tile_t empty{ProofDescriptor(), TileLayerFactory_t::Instance()};
    bin::stringstream record;
    empty.Write(record);
    ASSERT_EQ(record.GetBytes().size(), 52u);
    EXPECT_EQ(record.GetBytes().back(), 0);
}

// Stamps a file in the temporary folder as it is written, changed and removed. A stamp of 0 stands
// for no draw styles, be it a file that is gone or a product that is not installed, which is why
// the stamps of existing files are checked against 0.
TEST(TileFileNameTest, TheDrawStyleStampFollowsTheFilesBytes)
{
    const auto path = std::filesystem::temp_directory_path() / "korrimo-stamp-test.typ";
    // The stream is a temporary, so it is flushed and closed at the end of the statement and the
    // next stamp sees the whole text.
    auto write = [&](const char* text) { std::ofstream{path, std::ios::binary | std::ios::trunc} << text; };
    write("first look");
    const auto first = GetDrawStyleFileStamp(path);
    EXPECT_NE(first, 0u);
    // Nothing was written in between, so a second call must give the same stamp.
    EXPECT_EQ(GetDrawStyleFileStamp(path), first);
    // Another length is another size, so the file is read again.
    write("the second look");
    const auto second = GetDrawStyleFileStamp(path);
    EXPECT_NE(second, 0u);
    EXPECT_NE(second, first);
    std::filesystem::remove(path);
    EXPECT_EQ(GetDrawStyleFileStamp(path), 0u);
    // A product that is not installed has no draw styles.
    EXPECT_EQ(GetDrawStyleStamp(0x7fff0001), 0u);
}

// A cell is 512 pixels wide at a resolution in semicircles a pixel, here 512 * 1000 = 512000 a
// side, counted from the equator and Greenwich. The returned box is what the listed tiles cover
// together, and is empty if there are none.
TEST(TileGridTest, CoversTheViewWithWholeCells)
{
    std::vector<TileDescriptor_t> descriptors;
    const double resolution = 1000;
    const geo::Box_t world = geo::Box_t::World();
    // A view well inside one cell gets that whole cell.
    const geo::Box_t small{geo::Position_t{2000, 2000}, geo::Position_t{1000, 1000}};
    auto covered = ComputeTileDescriptors(small, resolution, 3, 0, 7, world, 0, descriptors);
    ASSERT_EQ(descriptors.size(), 1u);
    EXPECT_EQ(descriptors[0].pixelWidth, 512);
    EXPECT_EQ(descriptors[0].pixelHeight, 512);
    EXPECT_EQ(descriptors[0].box, (geo::Box_t{geo::Position_t{512000, 512000}, geo::Position_t{0, 0}}));
    EXPECT_EQ(covered, descriptors[0].box);

    // A resolution of 0 gives cells no size, so nothing is listed. The list still held the tile
    // from the call above, so this also checks that the call empties it.
    EXPECT_TRUE(ComputeTileDescriptors(small, 0, 3, 0, 7, world, 0, descriptors).IsEmpty());
    EXPECT_TRUE(descriptors.empty());
    const geo::Box_t elsewhere{geo::Position_t{-1000, -1000}, geo::Position_t{-2000, -2000}};
    // The view lies wholly outside the product's bounds here, which rules out its tiles.
    EXPECT_TRUE(ComputeTileDescriptors(small, resolution, 3, 0, 7, elsewhere, 0, descriptors).IsEmpty());
    EXPECT_TRUE(ComputeTileDescriptors(small, resolution, 3, 0, 7, geo::Box_t{}, 0, descriptors).IsEmpty())
        << "a product of no bounds covers nothing";
    EXPECT_TRUE(descriptors.empty());

    // South of the equator and west of Greenwich the indices are negative.
    ComputeTileDescriptors(geo::Box_t{geo::Position_t{-1000, -1000}, geo::Position_t{-2000, -2000}}, resolution, 3, 0,
                           7, world, 0, descriptors);
    ASSERT_EQ(descriptors.size(), 1u);
    // Indices are rounded down, not towards zero: -1000 / 512000 is a small negative fraction and
    // belongs to cell -1. Rounded towards zero, it would share index 0 with the cell on the other
    // side.
    EXPECT_EQ(descriptors[0].column, -1);
    EXPECT_EQ(descriptors[0].row, -1);
}

TEST(TileGridTest, AcrossTheMeridianTheEasternCellsComeFirstAndTheRowAt85IsCut)
{
    std::vector<TileDescriptor_t> descriptors;
    const double resolution = Degree / 512; // one degree a tile
    // The east edge, -179.5, is less than the west edge, 179.5, which marks a box across the 180th
    // meridian. It is split there, and with cells of one degree the two parts fall into columns
    // -180 and 179.
    const geo::Box_t across{At(10.5, -179.5), At(10.2, 179.5)};
    const auto covered = ComputeTileDescriptors(across, resolution, 3, 0, 7, geo::Box_t::World(), 0, descriptors);
    ASSERT_EQ(descriptors.size(), 2u);
    EXPECT_LT(descriptors[0].column, 0) << "the part east of the meridian, from -180 degrees";
    EXPECT_GT(descriptors[1].column, 0);
    EXPECT_LT(covered.GetEast(), covered.GetWest());

    // Zoomed far out the two parts overlap, and what they cover is the whole world but for the seam.
    const auto world = ComputeTileDescriptors(geo::Box_t{At(10.5, 5), At(10.2, 10)}, 20 * Degree / 512, 3, 0, 7,
                                              geo::Box_t::World(), 0, descriptors);
    // The view runs from 10 degrees eastward round to 5, in cells of 20 degrees. Both parts need
    // cell 0, from 0 to 20, so the covered box would run into itself; its edges are set one
    // semicircle to either side of that cell's east edge instead.
    const auto zero = std::ranges::find_if(descriptors, [](const TileDescriptor_t& d) { return d.column == 0; });
    ASSERT_NE(zero, descriptors.end());
    EXPECT_EQ(world.GetEast(), zero->box.GetEast() - 1);
    EXPECT_EQ(world.GetWest(), zero->box.GetEast() + 1);

    // Cells wider than half the world: the eastern part's cells reach the end of the world, and what both parts
    // cover still spans it.
    const auto wide = ComputeTileDescriptors(geo::Box_t{At(10.5, 5), At(10.2, 10)}, 200 * Degree / 512, 3, 0, 7,
                                             geo::Box_t::World(), 0, descriptors);
    // The samples lie close to the meridian on both sides, at 0, and at 7.5, which is in the gap
    // from 5 to 10 that the view leaves out but the wide cells fill.
    for (const double longitude : {-179.9, 0.0, 7.5, 179.9})
        EXPECT_TRUE(wide.Contains(At(10.3, longitude))) << longitude;

    // Row 84 runs from 84 to 85 degrees and ends just at the limit, so its tile stays whole.
    ComputeTileDescriptors(geo::Box_t{At(84.9, 0.5), At(84.2, 0.2)}, resolution, 3, 0, 7, geo::Box_t::World(), 0,
                           descriptors);
    ASSERT_EQ(descriptors.size(), 1u);
    EXPECT_EQ(descriptors[0].pixelHeight, 512);
    // With cells of two degrees the row runs from 84 to 86. About half of it lies beyond 85, so
    // the tile comes out lower than 512 pixels but still has some height.
    ComputeTileDescriptors(geo::Box_t{At(85.5, 0.5), At(84.2, 0.2)}, resolution * 2, 3, 0, 7, geo::Box_t::World(), 0,
                           descriptors);
    ASSERT_EQ(descriptors.size(), 1u) << "rows beyond 85 degrees give no tile";
    EXPECT_LT(descriptors[0].pixelHeight, 512);
    EXPECT_GT(descriptors[0].pixelHeight, 0);
}

// Two descriptors with equal keys are the same tile, whatever their box or pixel size, so a field
// that must tell tiles apart has to be in the key.
TEST(TileDescriptorTest, TheKeyMakesTheIdentityAndDistancesWrap)
{
    auto a = ProofDescriptor();
    auto b = a;
    b.pixelWidth = 100;
    b.box = geo::Box_t{};
    EXPECT_EQ(a, b);
    b.compose = false;
    EXPECT_TRUE(b < a) << "compose sorts after";

    // The tile's east edge at 179.9 and the point at -179.9 are 0.2 degrees apart over the
    // meridian, but 359.8 degrees the other way round.
    TileDescriptor_t east{TileKey_t{.productId = 1}, geo::Box_t{At(1, 179.9), At(0, 179.8)}, 512, 512};
    EXPECT_LT(east.DistanceTo(At(0.5, -179.9)), 0.5 * Degree) << "the short way across the meridian";
}

// Fixture for the tests that draw tiles. Its product 7 has one generated map, with a labelled area
// at 0.001 to 0.003 degrees and an area without a label at 10 to 11 degrees. The destructor takes
// the source away again so that later tests don't find this product.
class TileFileTest : public ::testing::Test {
protected:
    TileFileTest()
    {
        auto map = std::make_shared<testing::GeneratedMap_t>();
        map->AddArea({0x3C, 0, 0, {At(10, 10), At(10, 11), At(11, 11), At(11, 10)}});
        map->AddLabel(1, L"FAR LAKE");
        // The third value is the label id: 1 ties this area to the text above, while the first
        // area's 0 has no text.
        map->AddArea({0x3C, 0, 1, {At(0.001, 0.001), At(0.001, 0.003), At(0.003, 0.003), At(0.003, 0.001)}});
        source_->Add(7, map);
        SetMapSource(source_);
    }
    ~TileFileTest() override { SetMapSource(nullptr); }

    // Asks the grid for the one cell around a view shrunk to a point inside the labelled area.
    // With at(0), an empty list ends in an exception and not in a read past its end.
    TileDescriptor_t MakeDescriptor() const
    {
        std::vector<TileDescriptor_t> descriptors;
        ComputeTileDescriptors(geo::Box_t{At(0.002, 0.002), At(0.002, 0.002)}, GetLevelResolution(Level), Level, 0, 7,
                               geo::Box_t::World(), 0, descriptors);
        return descriptors.at(0);
    }

    static constexpr std::uint32_t Level = 6;
    // This initialiser runs before the constructor's body, which already adds a map to the source.
    std::shared_ptr<testing::GeneratedSource_t> source_ = std::make_shared<testing::GeneratedSource_t>();
};

TEST_F(TileFileTest, ATileReadsBackWithPixelsAndLabels)
{
    Tile_t tile{MakeDescriptor(), TileLayerFactory_t::Instance()};
    tile.Render({});
    // A tile with a content of 0 is saved as a bare record that Read refuses, so the rest of the
    // test needs something drawn.
    ASSERT_GT(tile.GetContent(), 0);
    ASSERT_EQ(tile.GetLabeler().GetCount(), 1u);
    tile.SaveToDiskCache();

    // The file is found by building its name again from the descriptor, so saving and naming have
    // to agree.
    bin::ifstream file{win::FromFilesystemPath(MakeTileFileName(tile.GetDescriptor()))};
    Tile_t read{TileLayerFactory_t::Instance()};
    read.Read(file);
    ASSERT_TRUE(file);
    EXPECT_EQ(read.GetDescriptor(), tile.GetDescriptor());
    EXPECT_EQ(read.GetContent(), tile.GetContent());
    EXPECT_EQ(gdi::Layer_t::From(read.GetImage()).GetDibSection().GetPixels().size(),
              gdi::Layer_t::From(tile.GetImage()).GetDibSection().GetPixels().size());
    EXPECT_TRUE(std::ranges::equal(gdi::Layer_t::From(read.GetImage()).GetDibSection().GetPixels(),
                                   gdi::Layer_t::From(tile.GetImage()).GetDibSection().GetPixels()));
    ASSERT_EQ(read.GetLabeler().GetCount(), 1u);
    // The map holds the label in capitals; by the time the tile is read back, only the first
    // letter of each word is one.
    EXPECT_EQ(read.GetLabeler().GetLinesAndAreas().front().text, L"Far Lake");
}

// A second map of product 7 puts an area in the park colour over the fixture's tile, so park
// pixels tell whether the detail map was drawn. Own data of 0 bits is coarser than the view and
// lets it in, 32 bits with a threshold of 32 keep it out, and a threshold of 0 lets it in even so.
TEST_F(TileFileTest, ComposeTilesDrawDetailMapsWhereTheViewIsFinerThanTheOwnMapsDataOrTheProductAsksForThem)
{
    constexpr std::uint32_t Park = 0xFFB9D7AA;
    auto detail = std::make_shared<testing::GeneratedMap_t>();
    detail->SetBounds(geo::Box_t{At(1, 1), At(-1, -1)});
    detail->AddArea({0x14, 0, 0, {At(-1, -1), At(1, -1), At(1, 1), At(-1, 1)}});
    // Add appends, so the fixture's map stays first and counts as the product's own, which makes
    // this one a detail map.
    source_->Add(7, detail);
    struct Case_t {
        std::uint8_t topDataBits;
        std::uint8_t threshold;
        bool drawn;
    };
    for (const auto& c : {Case_t{0, 32, true}, Case_t{32, 32, false}, Case_t{32, 0, true}}) {
        source_->SetTopDataLevelBits(c.topDataBits);
        auto descriptor = MakeDescriptor();
        // The source returns maps beyond the first for compose requests only.
        descriptor.compose = true;
        Tile_t tile{descriptor, TileLayerFactory_t::Instance()};
        TileRenderInput_t input;
        input.detailThreshold = c.threshold;
        tile.Render(input);
        const auto& pixels = gdi::Layer_t::From(tile.GetImage()).GetDibSection().GetPixels();
        EXPECT_EQ(std::ranges::count(pixels, Park) > 0, c.drawn) << int{c.topDataBits} << " " << int{c.threshold};
    }
}

// Takes one file that reads well and spoils a copy of it in a different way for each case. The
// good file is checked first, since without that the failures after it would prove nothing.
TEST_F(TileFileTest, EmptyShortOrOtherVersionFilesDoNotRead)
{
    Tile_t tile{MakeDescriptor(), TileLayerFactory_t::Instance()};
    tile.Render({});
    tile.SaveToDiskCache();
    const auto path = MakeTileFileName(tile.GetDescriptor());
    std::string bytes;
    {
        std::ifstream in{path, std::ios::binary};
        bytes.assign(std::istreambuf_iterator<char>{in}, {});
    }
    // Reads into a fresh tile on each call and returns the state of the stream, which is how Read
    // reports failure.
    auto readsFrom = [](std::string content) {
        bin::stringstream stream{glo::Bytes_t{content.begin(), content.end()}};
        Tile_t read{TileLayerFactory_t::Instance()};
        read.Read(stream);
        return static_cast<bool>(stream);
    };
    EXPECT_TRUE(readsFrom(bytes));
    EXPECT_FALSE(readsFrom(bytes.substr(0, bytes.size() / 2))) << "cut short";
    auto old = bytes;
    old[0] = 10;
    EXPECT_FALSE(readsFrom(old)) << "version 10";
    // 52 bytes with a last byte of 0 are just what Write gives for a tile with nothing drawn, yet
    // Read refuses them.
    auto empty = bytes.substr(0, HeaderSize);
    empty[HeaderSize - 1] = 0;
    EXPECT_FALSE(readsFrom(empty)) << "an empty tile is rendered again";
    auto huge = bytes;
    const float width = 100000;
    std::memcpy(huge.data() + PixelWidthAt, &width, 4);
    EXPECT_FALSE(readsFrom(huge)) << "a pixel size beyond a tile is refused before anything is made";
}

// Tiles are told apart by key but found by box. Both tiles here are of product 1, so the second
// needs a column of its own to become another entry.
TEST(TileIndexTest, FindsTilesByBoxAcrossTheMeridianAndAtTheirEdges)
{
    TileIndex_t index;
    TileDescriptor_t across{TileKey_t{.productId = 1}, geo::Box_t{At(1, -179), At(0, 179)}, 512, 512};
    TileDescriptor_t plain{TileKey_t{.productId = 1, .column = 1}, geo::Box_t{At(1, 2), At(0, 1)}, 512, 512};
    EXPECT_TRUE(index.Insert(across, nullptr).second);
    // A key that is already there is not inserted again, and the second member of the result says
    // so.
    EXPECT_FALSE(index.Insert(across, nullptr).second);
    EXPECT_TRUE(index.Insert(plain, nullptr).second);

    // The tile spans 179 to -179 over the meridian, and a box on either side of it has to find it.
    EXPECT_EQ(index.FindOverlapping(geo::Box_t{At(0.5, 179.5), At(0.2, 179.2)}).size(), 1u);
    EXPECT_EQ(index.FindOverlapping(geo::Box_t{At(0.5, -179.2), At(0.2, -179.5)}).size(), 1u);
    // This box begins at longitude 2, where the plain tile ends: a shared edge counts as overlap.
    const auto touching = index.FindOverlapping(geo::Box_t{At(0.5, 3), At(0.2, 2)});
    ASSERT_EQ(touching.size(), 1u);
    EXPECT_EQ(touching[0]->first.column, 1);

    EXPECT_FALSE(index.Remove(TileDescriptor_t{}));
    EXPECT_TRUE(index.Remove(plain));
    EXPECT_TRUE(index.FindOverlapping(geo::Box_t{At(0.5, 3), At(0.2, 2)}).empty());
    index.Clear();
    EXPECT_TRUE(index.FindOverlapping(geo::Box_t::World()).empty());
}

} // namespace
} // namespace map
