/*
 * Checks the writers that other tests take their map data from, by describing a small tile or
 * product and comparing the bytes or files that come out. The tile tests go from a Tile_t through
 * WriteTile to named subfiles, with hand-worked bytes as the reference. The product test writes a
 * folder to disk, reads its description back record by record and removes the folder.
 */
#include "mdb/testing/Product.h"
#include "mdb/testing/Tile.h"

#include <filesystem>

#include <gtest/gtest.h>

#include <stdexcept>

namespace mapfixture {
namespace {

// Takes unsigned values so that bytes from 0x80 up need no cast at the call, and keeps zero bytes,
// which would end a plain string literal.
std::string Bytes(std::initializer_list<unsigned> values)
{
    std::string bytes;
    for (auto v : values)
        bytes.push_back(static_cast<char>(v));
    return bytes;
}

TEST(MapFixture, WritesTheWorkedBytes)
{
    // A line whose deltas are (3, -2) and (-18, 1) level units, with fields of 5 bits.
    Tile_t tile;
    tile.levels = {{24, 1, 1}};
    tile.labelCoding = 6;
    // One level unit at 24 bits, in degrees. Semicircles put 180 degrees at 2^31, so a unit is 256
    // of them, hence the factor in the placed point below.
    const double unit = 180.0 / (1 << 23);
    Feature_t line;
    line.kind = Kind_t::Line;
    line.type = 5;
    line.label = "MAIN ST";
    line.deltaWidthCode = 2;
    line.points = {{0.0, 0.0}, {-2 * unit, 3 * unit}, {-1 * unit, -15 * unit}};
    tile.features.push_back(line);
    const auto written = WriteTile(tile);
    const auto& rgn = written.files.at("12345678.RGN");
    // Bits fill each byte from the lowest. After two zero sign bits come 3 and 30 (-2 in 5 bits).
    // -18 does not fit in 5 bits, so it takes 16, which stands for -15 with more to follow, then
    // 29 (-3); the last field is 1. These 27 bits fill four bytes.
    EXPECT_NE(rgn.find(Bytes({0x04, 0x22, 0x0C, 0x0F, 0x7B, 0x00})), std::string::npos)
        << "a length of 4, the widths and the stream";
    EXPECT_NE(written.files.at("12345678.LBL").find(Bytes({0, 0x34, 0x12, 0x4E, 0x01, 0x35, 0x3F})), std::string::npos);
    EXPECT_EQ(written.placed[0].points[2], (Semicircles_t{-256, -15 * 256}));

    const auto container = WriteContainer(written, "12345678");
    EXPECT_EQ(container.substr(2, 10), "VELMOR GMP");
    EXPECT_EQ(container.size(),
              64 + 21 + rgn.size() + written.files.at("12345678.TRE").size() + written.files.at("12345678.LBL").size());
}

TEST(MapFixture, PutsAnExtendedObjectsStreamRightAfterItsLength)
{
    // The same deltas as an extended line with a label and a one-byte attribute block: the stream comes first,
    // then the label offset and the block.
    Tile_t tile;
    tile.levels = {{24, 1, 1}};
    const double unit = 180.0 / (1 << 23);
    Feature_t line;
    line.kind = Kind_t::ExtendedLine;
    line.type = 0x45;
    line.label = "PIER";
    line.attributes = "\x05";
    line.deltaWidthCode = 2;
    line.points = {{0.0, 0.0}, {-2 * unit, 3 * unit}, {-1 * unit, -15 * unit}};
    tile.features.push_back(line);
    const auto written = WriteTile(tile);
    const auto& rgn = written.files.at("12345678.RGN");
    // The length here also counts the widths byte: 5 << 1 | 1 is 0x0B, where the ordinary line has
    // 4.
    const auto at = rgn.find(Bytes({0x0B, 0x22, 0x0C, 0x0F, 0x7B, 0x00}));
    ASSERT_NE(at, std::string::npos) << "a length of 5 and the stream";
    ASSERT_GE(at, 6u);
    EXPECT_EQ(rgn.substr(at - 6, 2), Bytes({0x05, 0xA0})) << "the type and the flags of a label and attributes";
    EXPECT_EQ(rgn[at + 9], 0x05) << "the attribute head after the three bytes of the label offset";
}

TEST(MapFixture, RefusesWhatTheFormatsCannotHold)
{
    // The cases share one tile and expect the same exception, so each must mend the previous fault
    // before adding its own.
    Tile_t tile;
    tile.levels = {{24, 3, 1}, {18, 2, 1}};
    EXPECT_THROW(WriteTile(tile), std::invalid_argument) << "3 columns do not divide into 2";
    tile.levels = {{24, 1, 1}};
    tile.labelCoding = 6;
    Feature_t point;
    point.points = {{0, 0}};
    point.label = "caf\xE9";
    tile.features.push_back(point);
    EXPECT_THROW(WriteTile(tile), std::invalid_argument);
    tile.labelCoding = 9;
    // 0.9 degrees is about 41943 units at 24 bits, and a signed 16-bit offset ends at 32767.
    tile.features[0].points = {{0.0, 0.9}};
    tile.east = 1;
    tile.west = -1;
    EXPECT_THROW(WriteTile(tile), std::invalid_argument) << "too far from the centre for 16 bits";
}

} // namespace
} // namespace mapfixture

namespace mapfixture {
namespace {

TEST(MapFixture, WritesAProductFolder)
{
    const auto parent = std::filesystem::temp_directory_path() / "mapfixture-product";
    // The folder name is fixed, so files left by a run that stopped early must go first.
    std::filesystem::remove_all(parent);
    const auto product = AdjoiningProduct();
    const auto written = WriteProduct(product, parent);
    EXPECT_TRUE(std::filesystem::is_regular_file(written.folder / "info_v2.xml"));
    EXPECT_TRUE(std::filesystem::is_regular_file(written.directory / "10000000" / "10000000.TRE"));
    EXPECT_TRUE(std::filesystem::is_regular_file(written.directory / "10000003" / "10000003.LBL"));
    EXPECT_EQ(std::filesystem::file_size(written.folder / MapIndexName), 4u * 12);
    ASSERT_GE(written.description.size(), 3u);
    EXPECT_EQ(written.description[0], 'P');
    const auto id = static_cast<unsigned char>(written.description[3]) |
                    static_cast<unsigned char>(written.description[4]) << 8 |
                    static_cast<unsigned char>(written.description[5]) << 16;
    EXPECT_EQ(id, (310 << 16 | 1) & 0xFFFFFF);
    std::size_t leaves = 0;
    // A record is a tag byte, a two-byte length with the low byte first, and that many bytes: a
    // length of 5 moves on by 8.
    for (std::size_t at = 0; at + 3 <= written.description.size();) {
        leaves += written.description[at] == 'L';
        at += 3 + (static_cast<unsigned char>(written.description[at + 1]) |
                   static_cast<unsigned char>(written.description[at + 2]) << 8);
    }
    EXPECT_EQ(leaves, 4u);
    std::filesystem::remove_all(parent);
}

} // namespace
} // namespace mapfixture
