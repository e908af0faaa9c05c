/*
 * Checks how house numbers and number labels come out of the mdb functions, from tables of inputs
 * with hand-worked results. Labels go through two helpers, one packing the format code and one
 * calling the formatter with a chosen buffer size. The house number tests call the range,
 * interpolation and packed side item functions directly, and no test shares state with another.
 */
#include "mdb/Numbers.h"
#include "mdb/Readers.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// `size` is what the formatter is told, while the real buffer stays 32 bytes, so a test may claim
// less room but must not pass more than 32.
std::string Formatted(std::int32_t number, std::uint8_t format, std::uint32_t size = 32)
{
    char buffer[32] = {};
    MDB_format_number_label(buffer, size, number, format);
    return buffer;
}

// The low five bits hold the format and the three above them the direction: Code(16, 4) is 16 | 4
// << 5 = 144. A format above 31 would spill into the direction.
constexpr std::uint8_t Code(std::uint32_t format, std::uint32_t direction)
{
    return static_cast<std::uint8_t>(format | direction << 5);
}

TEST(NumberLabels, FormatsByTheirCodes)
{
    const struct {
        std::int32_t number;
        std::uint8_t code;
        const char* text;
    } cases[] = {
        {42, Code(0, 0), "42"},         {-7, Code(0, 0), "-7"},           {12, Code(2, 1), "J12"},
        {5, Code(5, 3), "W5"},          {66, Code(6, 1), "66W"},          {12345, Code(7, 2), "12E345"},
        {12345, Code(8, 0), "N12W345"}, {123456, Code(9, 3), "S12E3456"}, {1234567, Code(10, 4), "E12S34567"},
        {1234, Code(11, 0), "12-34"},   {12005, Code(12, 0), "12-005"},   {120001, Code(13, 0), "12-0001"},
        {7, Code(14, 0), "007"},        {123, Code(14, 0), "0123"},       {12345, Code(14, 0), "12345"},
        {53042, Code(15, 0), "2B42"},   {26042, Code(16, 0), "BA42"},     {26042, Code(16, 1), "BA-42"},
        {703042, Code(16, 2), "BBB42"}, {703042, Code(16, 3), "BBB-42"},  {26042, Code(16, 4), ""},
        {42, Code(17, 0), ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Formatted(c.number, c.code), c.text) << int{c.code};
}

TEST(NumberLabels, AreCutToTheBuffer)
{
    // The size counts the terminator: four bytes leave room for "N12" of "N12W345", and one byte
    // for no character at all.
    EXPECT_EQ(Formatted(12345, Code(8, 0), 4), "N12");
    EXPECT_EQ(Formatted(12345, Code(0, 0), 1), "");
}

TEST(HouseNumbers, RangesFitTheirStyle)
{
    const struct {
        std::int32_t start, end;
        std::uint32_t style;
        std::int32_t low, high;
    } cases[] = {
        {10, 1, 2, 3, 9},  // reversed, odd: the exclusive end moves first
        {1, 22, 2, 1, 21}, // odd
        {1, 22, 1, 2, 20}, // even
        {1, 22, 3, 1, 21}, // all
        {1, 22, 0, 0, 0},  // none
        {5, 5, 3, 5, 5},
    };
    for (const auto& c : cases) {
        std::int32_t start = c.start, end = c.end;
        // The end is passed before the start, and both are rewritten in place, hence the copies.
        // For 1..22 the exclusive end becomes 21, which style 2 keeps and style 1 lowers to 20.
        MDB_fix_range_parity(&end, &start, c.style);
        EXPECT_EQ(start, c.low) << c.start << ".." << c.end << " style " << c.style;
        EXPECT_EQ(end, c.high) << c.start << ".." << c.end << " style " << c.style;
    }
}

TEST(HouseNumbers, InterpolateAlongAStretch)
{
    EXPECT_EQ(MDB_interpolate_number(21, 50, 100, 1, 2), 11);
    EXPECT_EQ(MDB_interpolate_number(1, 50, 100, 21, 2), 11);
    // The fourth argument is the number at distance 0 and the first the one at full length: 21 -
    // 20 * 25 / 100 = 16, which has the wrong parity for style 2, so 17 is expected.
    EXPECT_EQ(MDB_interpolate_number(1, 25, 100, 21, 2), 17); // measured from the other end
    EXPECT_EQ(MDB_interpolate_number(20, 100, 100, 2, 1), 20);
    // 1 + 9 * 30 / 100 = 3.7, and style 3 takes either parity, so 4.
    EXPECT_EQ(MDB_interpolate_number(10, 30, 100, 1, 3), 4);
    EXPECT_EQ(MDB_interpolate_number(21, 30, 0, 1, 2), 1);
    EXPECT_EQ(MDB_interpolate_number(21, 30, 100, 1, 0), 0);
    // A distance past the stretch's length goes on beyond its end in either direction.
    EXPECT_EQ(MDB_interpolate_number(21, 150, 100, 1, 2), 31);
    EXPECT_EQ(MDB_interpolate_number(1, 150, 100, 21, 2), -9);
}

TEST(HouseNumbers, APackedItemOfKindThreeGivesSideBItsOwnValue)
{
    // Run 1 and kind 3 in the first byte, least significant bits first; then side B's value in `width` bytes. A
    // map without ZIP codes or cities stores such values in no bits at all: they are 0.
    const struct {
        std::uint16_t width;
        std::uint32_t sideB;
    } cases[] = {{1, 0x2A}, {2, 0x012A}, {0, 0}};
    for (const auto& c : cases) {
        const std::uint8_t bytes[8] = {3 << 5, 0x2A, 0x01};
        const MDB_memory_block_type block{bytes, sizeof bytes};
        MDB_bit_reader_type reader;
        ASSERT_EQ(MDB_bits_start_memory(&block, 0, 0, &reader), MDB_ok);
        MDB_side_item_type item;
        // The width is an input and must be set before the call. Side A has no value in the bits
        // and takes the 77 passed in.
        item.width = c.width;
        ASSERT_EQ(MDB_next_packed_side_item(&item, &reader, 77), MDB_ok) << c.width;
        EXPECT_EQ(item.values[0], 77u) << c.width;
        EXPECT_EQ(item.values[1], c.sideB) << c.width;
        EXPECT_EQ(item.remaining, 1 + c.width) << c.width;
    }
}

} // namespace
