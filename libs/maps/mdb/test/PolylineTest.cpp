#include "mdb/Features.h"

#include "mpl/MdbFile.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

std::string Bytes(std::initializer_list<unsigned> values)
{
    std::string bytes;
    for (auto v : values)
        bytes.push_back(static_cast<char>(v));
    return bytes;
}

/// A file over the first `count` bytes of `bits`, the lowest first, read in pages of `pageSize` bytes.
MDB_file_type FileOfBits(std::uint64_t bits, int count, std::uint32_t pageSize)
{
    std::string stream;
    for (int i = 0; i < count; ++i)
        stream.push_back(static_cast<char>(bits >> (8 * i)));
    MDB_file_type file = nullptr;
    mpl::MdbFileAdopt(&file, mpl::MakeMemorySource(std::make_shared<const std::string>(stream), pageSize));
    return file;
}

/// Decodes a stream written by hand, in level units of 24 bits (a shift of 8), from a start of (0, 0).
std::vector<std::pair<std::int32_t, std::int32_t>> Decode(const std::string& stream, std::uint32_t pageSize = 2,
                                                          MDB_rect_type* bounds = nullptr)
{
    MDB_file_type file = nullptr;
    mpl::MdbFileAdopt(&file, mpl::MakeMemorySource(std::make_shared<const std::string>("pad" + stream), pageSize));
    MDB_polyline_state_type state;
    state.shiftBits = 24;
    state.bytesLeft = static_cast<std::uint32_t>(stream.size());
    state.file = file;
    state.filePosition = 3;
    std::vector<scposn_type> points(64);
    const auto count = MDB_decode_polyline(&state, points.data(), 64, 0);
    mpl::MdbFileClose(&file);
    if (bounds)
        *bounds = state.bounds;
    std::vector<std::pair<std::int32_t, std::int32_t>> units;
    for (std::uint32_t i = 0; i < count; ++i)
        units.emplace_back(points[i].lon >> 8, points[i].lat >> 8);
    return units;
}

using Units_t = std::vector<std::pair<std::int32_t, std::int32_t>>;

TEST(Polyline, DecodesTheWorkedStream)
{
    // Widths 4 and 4 in two's complement (fields of 5 bits); the third longitude is an escape.
    MDB_rect_type bounds;
    EXPECT_EQ(Decode(Bytes({0x22, 0x0C, 0x0F, 0x7B, 0x00}), 2, &bounds), (Units_t{{0, 0}, {3, -2}, {-15, -1}}));
    EXPECT_EQ(bounds.north, 0);
    EXPECT_EQ(bounds.south, -2 * 256);
    EXPECT_EQ(bounds.east, 3 * 256);
    EXPECT_EQ(bounds.west, -15 * 256);
}

TEST(Polyline, ReadsWidthsSignsAndEscapes)
{
    // 0x3A: longitude width 13 (code 10), latitude width 5 (code 3); both same-sign, the latitude negative:
    // header bits 1, 0, 1, 1; then 13 bits of 100 and 5 bits of 7.
    std::uint64_t bits = 0b1101 | (100ull << 4) | (7ull << 17);
    std::string stream = Bytes({0x3A});
    for (int i = 0; i < 3; ++i)
        stream.push_back(static_cast<char>(bits >> (8 * i)));
    EXPECT_EQ(Decode(stream), (Units_t{{0, 0}, {100, -7}}));

    // Base width 4 (code 2) twice: an escape of -16 then -3 is -18.
    bits = 0 | (0x10ull << 2) | (0x1Dull << 7) | (0x00ull << 12);
    stream = Bytes({0x22});
    for (int i = 0; i < 3; ++i)
        stream.push_back(static_cast<char>(bits >> (8 * i)));
    EXPECT_EQ(Decode(stream), (Units_t{{0, 0}, {-18, 0}}));

    EXPECT_TRUE(Decode("").empty());
    EXPECT_EQ(Decode(Bytes({0x22})).size(), 0u) << "no sign bits";
}

/// The same stream as `Decode`, from a block in memory that ends where the stream does.
Units_t DecodeInBlock(const std::string& stream)
{
    const std::string bytes = "pad" + stream;
    const MDB_memory_block_type block{reinterpret_cast<const std::uint8_t*>(bytes.data()),
                                      static_cast<std::uint32_t>(bytes.size())};
    MDB_polyline_state_type state;
    state.shiftBits = 24;
    state.bytesLeft = static_cast<std::uint32_t>(stream.size());
    state.block = &block;
    state.filePosition = 3;
    std::vector<scposn_type> points(64);
    const auto count = MDB_decode_polyline(&state, points.data(), 64, 0);
    Units_t units;
    for (std::uint32_t i = 0; i < count; ++i)
        units.emplace_back(points[i].lon >> 8, points[i].lat >> 8);
    return units;
}

TEST(Polyline, TheFirstPointsExtraBitsPrecedeTheCorrectionsToo)
{
    // Widths 4 and 4 in two's complement (fields of 5 bits) with one extra bit a point: the header's extra bit of
    // the first point comes before the first correction, in a refinement as in a first pass.
    std::uint64_t bits = 0x22 | 0b100ull << 8 | 3ull << 11 | 2ull << 16 | 1ull << 21 | 1ull << 26;
    MDB_file_type file = FileOfBits(bits, 4, 2);
    scposn_type points[2] = {{1000, 2000}, {3000, 4000}};
    MDB_polyline_state_type state;
    state.shiftBits = 24;
    state.flags = 1;
    state.bytesLeft = 4;
    state.file = file;
    EXPECT_EQ(MDB_decode_polyline(&state, points, 2, 1), 2u);
    EXPECT_EQ(state.refined, 1);
    EXPECT_EQ(points[0].lon, 2000 + (3 << 8));
    EXPECT_EQ(points[0].lat, 1000 + (2 << 8));
    EXPECT_EQ(points[1].lon, 4000 + (1 << 8));
    EXPECT_EQ(points[1].lat, 3000 + (1 << 8));
    mpl::MdbFileClose(&file);
}

TEST(Polyline, ABlockInMemoryReadsAsTheFileDoes)
{
    // 40 points of fields 13 and 5 bits wide, same-sign and negative latitudes: 18 bits a point, so the fields
    // straddle bytes and words and the last ones lie in the block's final bytes.
    std::string stream = Bytes({0x3A});
    std::uint64_t pending = 0b1101;
    std::uint32_t have = 4;
    Units_t expected{{0, 0}};
    for (int i = 1; i < 40; ++i) {
        const std::uint64_t lon = (i * 37) % 8191, lat = (i * 5) % 31;
        pending |= (lon | lat << 13) << have;
        have += 18;
        while (have >= 8) {
            stream.push_back(static_cast<char>(pending & 0xFF));
            pending >>= 8;
            have -= 8;
        }
        expected.emplace_back(expected.back().first + static_cast<std::int32_t>(lon),
                              expected.back().second - static_cast<std::int32_t>(lat));
    }
    if (have)
        stream.push_back(static_cast<char>(pending));
    EXPECT_EQ(Decode(stream), expected);
    EXPECT_EQ(DecodeInBlock(stream), expected);
    EXPECT_EQ(DecodeInBlock(Bytes({0x22, 0x0C, 0x0F, 0x7B, 0x00})), (Units_t{{0, 0}, {3, -2}, {-15, -1}}));
}

TEST(Polyline, FixedWidthRefinementEndsAtItsMarker)
{
    // Two extra bits: fields of 3 bits; (1, -1), then (-2, 3), then a longitude of -4, the end.
    const std::uint32_t fields[] = {1, 7, 6, 3, 4};
    std::uint64_t bits = 0;
    for (int i = 0; i < 5; ++i)
        bits |= std::uint64_t{fields[i]} << (3 * i);
    MDB_file_type file = FileOfBits(bits, 2, 1);
    scposn_type points[3] = {{1000, 2000}, {3000, 4000}, {5000, 6000}};
    MDB_refinement_state_type state;
    state.bits = 2;
    state.bytesLeft = 2;
    state.file = file;
    EXPECT_EQ(MDB_refine_polyline(&state, points, 3), 2u) << "a list one point longer is cut by the caller";
    EXPECT_EQ(points[0].lon, 2000 + (1 << 6));
    EXPECT_EQ(points[0].lat, 1000 - (1 << 6));
    EXPECT_EQ(points[1].lon, 4000 - (2 << 6));
    EXPECT_EQ(points[1].lat, 3000 + (3 << 6));
    EXPECT_EQ(points[2].lon, 6000);
    EXPECT_EQ(state.bounds.north, 3000 + (3 << 6));
    mpl::MdbFileClose(&file);
}

TEST(Polyline, EightExtraBitsRefineByTheFieldItself)
{
    // Nine-bit fields: (1, 2), then -256, the end; eight extra bits shift the corrections by nothing.
    const std::uint64_t bits = 1 | 2ull << 9 | 256ull << 18;
    MDB_file_type file = FileOfBits(bits, 4, 2);
    scposn_type points[2] = {{1000, 2000}, {3000, 4000}};
    MDB_refinement_state_type state;
    state.bits = 8;
    state.bytesLeft = 4;
    state.file = file;
    EXPECT_EQ(MDB_refine_polyline(&state, points, 2), 1u);
    EXPECT_EQ(points[0].lon, 2001);
    EXPECT_EQ(points[0].lat, 1002);
    EXPECT_EQ(points[1].lon, 4000);
    mpl::MdbFileClose(&file);
}

TEST(Polyline, ACountOfBit15AloneStillAppendsThePoints)
{
    // The callers' detail value travels as the count: any of its low 16 bits asks for the points.
    MDB_file_type file = nullptr;
    const std::string stream = Bytes({0x22, 0x0C, 0x0F, 0x7B, 0x00});
    mpl::MdbFileAdopt(&file, mpl::MakeMemorySource(std::make_shared<const std::string>(stream), 2));
    MDB_polyline_state_type state;
    state.shiftBits = 24;
    state.bytesLeft = static_cast<std::uint32_t>(stream.size());
    state.file = file;
    std::vector<scposn_type> points(0x8000);
    EXPECT_EQ(MDB_decode_polyline(&state, points.data(), 0x8000, 0), 3u);
    EXPECT_EQ(points[1].lon >> 8, 3);
    EXPECT_EQ(points[2].lon >> 8, -15);
    mpl::MdbFileClose(&file);
}

} // namespace
