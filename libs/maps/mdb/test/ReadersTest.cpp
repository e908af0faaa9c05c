/*
 * Checks, on small byte strings made by hand, the readers that take bytes and bit fields from a
 * file or a memory block, then the range search and the fixed-point arithmetic. File tests wrap
 * their bytes in an engine file whose page size is often tiny, so that fields straddle pages.
 * Within a test the reads build on one another: each starts where the last one left the cursor, so
 * adding, dropping or reordering a read changes the figures expected after it. The search and
 * arithmetic tests need no file and compare results with figures worked out by hand.
 */
#include "mdb/Readers.h"
#include "mdb/Arith.h"

#include "mpl/MdbFile.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

/// An open engine file over bytes, handed out in pages of `pageSize`.
struct File_t {
    explicit File_t(std::string bytes, std::uint32_t pageSize = 4096)
    {
        mpl::MdbFileAdopt(&handle,
                          mpl::MakeMemorySource(std::make_shared<const std::string>(std::move(bytes)), pageSize));
    }
    ~File_t() { mpl::MdbFileClose(&handle); }
    // The destructor closes `handle`, so a copy would close the same handle a second time.
    File_t(const File_t&) = delete;
    File_t& operator=(const File_t&) = delete;

    MDB_file_type handle = nullptr;
};

// Takes numbers rather than a literal so that zero bytes are kept; a string built from a plain
// literal would end at the first one.
std::string Bytes(std::initializer_list<unsigned> values)
{
    std::string bytes;
    for (auto v : values)
        bytes.push_back(static_cast<char>(v));
    return bytes;
}

TEST(ByteReader, FillsTheWindowAtItsEndAndFailsPastTheFile)
{
    File_t file{"0123456789"};
    std::uint8_t window[8] = {};
    MDB_byte_reader_type reader;
    // Only two bytes remain from offset 8, and they are expected at the end of the window, indexes
    // 6 and 7, not at its start.
    ASSERT_EQ(MDB_byte_reader_init(&reader, file.handle, 8, window, 8), MDB_ok);
    char got[2] = {};
    ASSERT_EQ(MDB_byte_reader_read(&reader, got, 2), MDB_ok);
    EXPECT_EQ(std::string(got, 2), "89");
    EXPECT_EQ(window[6], '8');
    EXPECT_EQ(window[7], '9');
    EXPECT_EQ(MDB_byte_reader_read(&reader, got, 1), MDB_error);

    // A seek into what the window holds only moves the cursor; one before the valid bytes refills.
    MDB_byte_reader_seek(&reader, 9);
    ASSERT_EQ(MDB_byte_reader_read(&reader, got, 1), MDB_ok);
    EXPECT_EQ(got[0], '9');
    MDB_byte_reader_seek(&reader, 3);
    char five[5] = {};
    ASSERT_EQ(MDB_byte_reader_read(&reader, five, 5), MDB_ok);
    EXPECT_EQ(std::string(five, 5), "34567");

    MDB_byte_reader_type closed;
    EXPECT_EQ(MDB_byte_reader_init(&closed, nullptr, 0, window, 8), MDB_error);
}

class BitReaderPages : public testing::TestWithParam<std::uint32_t> {};

// The expected bytes come from a packer written out here, so the reader is not checked against its
// own logic. The first two fields give 5 | 17 << 3 = 0x8D as the first byte.
TEST_P(BitReaderPages, ReadsFieldsLeastSignificantFirstAcrossPageEnds)
{
    // Fields of 3, 5, 12, 32, 1 and 11 bits, packed from the least significant bit up.
    const std::vector<std::pair<std::uint32_t, std::uint32_t>> fields = {
        {5, 3}, {17, 5}, {0xABC, 12}, {0xDEADBEEF, 32}, {1, 1}, {0x5A5, 11}, {0x12345678, 32}, {3, 2}};
    std::string bytes;
    // Up to 7 bits can be left over when a 32-bit field is added, 39 in all, so the accumulator
    // must be wider than 32 bits.
    std::uint64_t acc = 0;
    std::uint32_t have = 0;
    for (auto [value, width] : fields) {
        acc |= std::uint64_t{value} << have;
        have += width;
        while (have >= 8) {
            bytes.push_back(static_cast<char>(acc & 0xFF));
            acc >>= 8;
            have -= 8;
        }
    }
    // The widths add up to 98 bits: twelve whole bytes and 2 bits over, which go into a thirteenth
    // byte of value 3.
    if (have)
        bytes.push_back(static_cast<char>(acc & 0xFF));

    // Two filler bytes put the data at offset 2, so a start offset that was ignored would show at
    // once.
    File_t file{"xx" + bytes, GetParam()};
    MDB_bit_reader_type reader;
    ASSERT_EQ(MDB_bits_start_file(file.handle, 2, 0, &reader), MDB_ok);
    for (auto [value, width] : fields) {
        std::uint32_t got = 0;
        ASSERT_EQ(MDB_bits_read(&reader, &got, width), MDB_ok);
        EXPECT_EQ(got, value) << width;
    }
}

// The small sizes make fields span several pages, down to one page for each byte; with 4096 the
// whole file lies in a single page.
INSTANTIATE_TEST_SUITE_P(PageSizes, BitReaderPages, testing::Values(1u, 2u, 3u, 5u, 4096u));

// The first word is 0xF80000FF, and from bit 27 on it has five bits left, all ones. The other 27
// come from the low end of 0x87654321, shifted up by 5, which gives 0xECA8643F.
TEST(BitReader, ReadsThirtyTwoBitsWithFiveLeft)
{
    const std::string bytes = Bytes({0xFF, 0x00, 0x00, 0xF8, 0x21, 0x43, 0x65, 0x87});
    const MDB_memory_block_type block{reinterpret_cast<const std::uint8_t*>(bytes.data()), 8};
    MDB_bit_reader_type reader;
    ASSERT_EQ(MDB_bits_start_memory(&block, 0, 27, &reader), MDB_ok);
    std::uint32_t got = 0;
    ASSERT_EQ(MDB_bits_read(&reader, &got, 32), MDB_ok);
    EXPECT_EQ(got, 0x1Fu | ((0x87654321u & 0x7FFFFFF) << 5));
}

// Three bytes do not fill a 32-bit word, so eight zero bits follow the data and read without
// error. A caller therefore cannot take the first failure as the exact end of the data. An empty
// block fails already at the start.
TEST(BitReader, PadsTheLastWordWithZerosAndThenFails)
{
    const std::string bytes = Bytes({1, 2, 3});
    const MDB_memory_block_type block{reinterpret_cast<const std::uint8_t*>(bytes.data()), 3};
    MDB_bit_reader_type reader;
    ASSERT_EQ(MDB_bits_start_memory(&block, 0, 0, &reader), MDB_ok);
    std::uint32_t got = 0;
    ASSERT_EQ(MDB_bits_read(&reader, &got, 24), MDB_ok);
    EXPECT_EQ(got, 0x030201u);
    ASSERT_EQ(MDB_bits_read(&reader, &got, 8), MDB_ok);
    EXPECT_EQ(got, 0u);
    EXPECT_EQ(MDB_bits_read(&reader, &got, 1), MDB_error);

    MDB_bit_reader_type empty;
    const MDB_memory_block_type none{reinterpret_cast<const std::uint8_t*>(bytes.data()), 0};
    EXPECT_EQ(MDB_bits_start_memory(&none, 0, 0, &empty), MDB_error);
}

TEST(BitReader, DecodesPrefixedNumbersAndTypeCodes)
{
    struct Case_t {
        std::string bytes;
        std::uint32_t value;
    };
    // The lowest set bit of the first byte tells the length, and the value lies above it. 0x0B is
    // 1011 in binary: one byte, 0x0B >> 1 = 5. 0x02 0x01 is 0x0102: two bytes, 0x0102 >> 2 = 64.
    // With the low three bits all zero the number takes four bytes and is still shifted by 3 only.
    const Case_t cases[] = {{Bytes({0x0B}), 5},
                            {Bytes({0x02, 0x01}), 64},
                            {Bytes({0x04, 0x01, 0x00}), 1u << 5},
                            {Bytes({0x00, 0xFF, 0xFF, 0xFF}), 0xFFFFFFu << 5}};
    for (const auto& c : cases) {
        // The bytes after the number show that the offset moves past the number alone and not to
        // the end of the file.
        File_t file{c.bytes + "pad", 1};
        MDB_bit_reader_type reader;
        ASSERT_EQ(MDB_bits_start_file(file.handle, 0, 0, &reader), MDB_ok);
        std::uint32_t got = 0;
        ASSERT_EQ(MDB_bits_read_prefixed(&reader, &got), MDB_ok);
        EXPECT_EQ(got, c.value);

        std::int32_t offset = 0;
        ASSERT_EQ(MDB_read_prefixed_at(file.handle, &offset, &got), MDB_ok);
        EXPECT_EQ(got, c.value);
        EXPECT_EQ(offset, static_cast<std::int32_t>(c.bytes.size()));
    }
    std::int32_t offset = 0;
    std::uint32_t got = 0;
    // A first byte of 0 calls for four bytes, but the file has two.
    File_t cut{Bytes({0x00, 0xFF})};
    EXPECT_EQ(MDB_read_prefixed_at(cut.handle, &offset, &got), MDB_error);

    // 0x2A: one byte, type 5, subtype 1; 0x0D 0x77: two bytes; 0x07 0x45 0x23: three bytes.
    File_t codes{Bytes({0x2A, 0x0D, 0x77, 0x07, 0x45, 0x23})};
    MDB_bit_reader_type reader;
    ASSERT_EQ(MDB_bits_start_file(codes.handle, 0, 0, &reader), MDB_ok);
    // The width is the number of subtype bits. In 0x0D the low bits 01 leave 3 as a six-bit
    // subtype, and the next byte is the type. In 0x07 the low bits 11 leave 1, and the following
    // 0x2345 gives type 0x234 and four more subtype bits, 5, placed above the first six: 6 + 4 =
    // 10.
    std::uint32_t type = 0, subtype = 0, width = 0;
    ASSERT_EQ(MDB_bits_read_type_code(&reader, &type, &subtype, &width), MDB_ok);
    EXPECT_EQ(std::vector<std::uint32_t>({type, subtype, width}), std::vector<std::uint32_t>({5, 1, 2}));
    ASSERT_EQ(MDB_bits_read_type_code(&reader, &type, &subtype, &width), MDB_ok);
    EXPECT_EQ(std::vector<std::uint32_t>({type, subtype, width}), std::vector<std::uint32_t>({0x77, 3, 6}));
    ASSERT_EQ(MDB_bits_read_type_code(&reader, &type, &subtype, &width), MDB_ok);
    EXPECT_EQ(std::vector<std::uint32_t>({type, subtype, width}),
              std::vector<std::uint32_t>({0x234, 1 + (5 << 6), 10}));
}

TEST(BitReader, ReadsSizedValuesAndBytesAfterBits)
{
    File_t file{Bytes({0xAA, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09}), 3};
    MDB_bit_reader_type reader;
    ASSERT_EQ(MDB_bits_start_file(file.handle, 0, 0, &reader), MDB_ok);
    std::uint32_t got = 0;
    ASSERT_EQ(MDB_bits_read(&reader, &got, 8), MDB_ok);
    // 0x10000 needs three bytes, so three are read, low byte first; 0xFF below needs one.
    ASSERT_EQ(MDB_bits_read_sized(&reader, 0x10000, &got), MDB_ok);
    EXPECT_EQ(got, 0x030201u);
    std::uint16_t u16 = 0;
    ASSERT_EQ(MDB_bits_read_sized_and_u16(0xFF, &u16, &reader, &got), MDB_ok);
    EXPECT_EQ(got, 4u);
    EXPECT_EQ(u16, 0x0605);
    std::uint8_t rest[3] = {};
    ASSERT_EQ(MDB_bits_read_bytes(&reader, rest, 3), MDB_ok);
    EXPECT_EQ(rest[2], 9);
    EXPECT_EQ(MDB_bits_read_bytes(&reader, rest, 1), MDB_error);
    // Whole bytes can be read only from a byte boundary, and this start leaves the cursor at bit
    // 3.
    ASSERT_EQ(MDB_bits_start_file(file.handle, 0, 3, &reader), MDB_ok);
    EXPECT_EQ(MDB_bits_read_bytes(&reader, rest, 1), MDB_error) << "off a byte boundary";
}

TEST(BitReader, PushedBackBitsComeNext)
{
    const std::string bytes = Bytes({0x34, 0x12, 0x78, 0x56, 0xBC, 0x9A});
    const MDB_memory_block_type block{reinterpret_cast<const std::uint8_t*>(bytes.data()), 6};
    MDB_bit_reader_type reader;
    ASSERT_EQ(MDB_bits_start_memory(&block, 0, 0, &reader), MDB_ok);
    std::uint32_t got = 0;
    ASSERT_EQ(MDB_bits_read(&reader, &got, 12), MDB_ok);
    // Twelve bits in, the upper half of the byte 0x12 is still unread. The push-back drops it and
    // keeps whole bytes only, so 0x5678 follows the pushed bits; had the half byte stayed, the
    // next 16 bits would be 0x6781.
    ASSERT_EQ(MDB_bits_push_back(&reader, 0x5, 3), MDB_ok);
    ASSERT_EQ(MDB_bits_read(&reader, &got, 3), MDB_ok);
    EXPECT_EQ(got, 5u);
    // The two whole unread bytes of the word (0x78 0x56) were given back.
    ASSERT_EQ(MDB_bits_read(&reader, &got, 16), MDB_ok);
    EXPECT_EQ(got, 0x5678u);
}

TEST(BitReader, ReadsMostSignificantFirstWhenSwapped)
{
    File_t file{Bytes({0xB0, 0x12, 0x34, 0x56, 0x78, 0x9A}), 2};
    MDB_bit_reader_type reader;
    ASSERT_EQ(MDB_bits_start_file(file.handle, 0, 0, &reader), MDB_ok);
    // Swapping comes after the start and before the first swapped read. 0xB0 is 1011 0000 in
    // binary, so the first three bits give 5 and the fourth 1; the 32-bit read then begins in the
    // middle of that byte.
    MDB_bits_make_swapped(&reader);
    std::uint32_t got = 0;
    ASSERT_EQ(MDB_bits_read_swapped(&reader, &got, 3), MDB_ok);
    EXPECT_EQ(got, 5u);
    ASSERT_EQ(MDB_bits_read_swapped(&reader, &got, 1), MDB_ok);
    EXPECT_EQ(got, 1u);
    ASSERT_EQ(MDB_bits_read_swapped(&reader, &got, 32), MDB_ok);
    EXPECT_EQ(got, 0x01234567u);
    ASSERT_EQ(MDB_bits_read_swapped(&reader, &got, 12), MDB_ok);
    EXPECT_EQ(got, 0x89Au);
}

TEST(BitReader, WalksBackwardFromTheTopBitOfTheStart)
{
    // From offset 6 down: 0x9A 0x78 0x56 0x34 0x12 0xB0 0xFF.
    File_t file{Bytes({0xFF, 0xB0, 0x12, 0x34, 0x56, 0x78, 0x9A}), 3};
    MDB_bit_reader_type reader;
    // The 4 skips the top four bits of 0x9A, so the first read gives its low half, 0xA. Later
    // bytes come from falling offsets, and a read below offset 0 fails.
    ASSERT_EQ(MDB_bits_start_backward(file.handle, 6, 4, &reader), MDB_ok);
    std::uint32_t got = 0;
    ASSERT_EQ(MDB_bits_read_backward(&reader, &got, 4), MDB_ok);
    EXPECT_EQ(got, 0xAu);
    ASSERT_EQ(MDB_bits_read_backward(&reader, &got, 24), MDB_ok);
    EXPECT_EQ(got, 0x785634u);
    std::uint8_t bytes[3] = {};
    ASSERT_EQ(MDB_bits_read_bytes_backward(&reader, bytes, 3), MDB_ok);
    EXPECT_EQ(bytes[0], 0x12);
    EXPECT_EQ(bytes[1], 0xB0);
    EXPECT_EQ(bytes[2], 0xFF);
    EXPECT_EQ(MDB_bits_read_bytes_backward(&reader, bytes, 1), MDB_error);

    // Read downward, the byte that tells the length lies at the highest offset of its number: 0x0B
    // first, then 0x02 with 0x01 below it.
    File_t numbers{Bytes({0x01, 0x02, 0x0B}), 1};
    ASSERT_EQ(MDB_bits_start_backward(numbers.handle, 2, 0, &reader), MDB_ok);
    ASSERT_EQ(MDB_bits_read_prefixed_backward(&reader, &got), MDB_ok);
    EXPECT_EQ(got, 5u);
    ASSERT_EQ(MDB_bits_read_prefixed_backward(&reader, &got), MDB_ok);
    EXPECT_EQ(got, 64u);
}

// Returns 0 when the key equals the entry, 1 when it sorts before it and 2 when it sorts after.
// `index` is not checked, so the search must stay within the bounds it was given.
std::uint32_t CompareWith(void* context, std::int32_t index)
{
    const auto& [entries, key] = *static_cast<std::pair<std::vector<int>, int>*>(context);
    return key == entries[index] ? 0 : key < entries[index] ? 1 : 2;
}

// Both bounds are inclusive, so 0 to 4 covers five entries. Key 4 is absent and would go before
// the 7, at index 4. A range whose last index is below its first is empty and gives the first
// index back.
TEST(SearchRange, CountsEqualEntriesOrGivesTheInsertionIndex)
{
    std::pair<std::vector<int>, int> context{{1, 3, 3, 3, 7}, 3};
    std::int32_t first = -1;
    EXPECT_EQ(MDB_search_range(CompareWith, &context, 0, 4, &first), 3);
    EXPECT_EQ(first, 1);
    context.second = 4;
    EXPECT_EQ(MDB_search_range(CompareWith, &context, 0, 4, &first), 0);
    EXPECT_EQ(first, 4);
    context.first = {2, 2, 2, 2, 2, 2, 2};
    context.second = 2;
    EXPECT_EQ(MDB_search_range(CompareWith, &context, 0, 6, &first), 7);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(MDB_search_range(CompareWith, &context, 3, 2, &first), 0);
    EXPECT_EQ(first, 3);
}

TEST(Arith, MatchesTheWorkedFigures)
{
    std::uint8_t width = 0;
    MDB_byte_width(0, &width);
    EXPECT_EQ(width, 1);
    MDB_byte_width(256, &width);
    EXPECT_EQ(width, 2);
    // The width is that needed to tell so many values apart: four values, 0 to 3, fit in 2 bits.
    // The count below is for writing the number itself: 4 is 100 in binary, 3 bits, and 0 still
    // takes one.
    EXPECT_EQ(MDB_bit_width(4), 2u);
    EXPECT_EQ(MDB_bit_width(5), 3u);
    EXPECT_EQ(MDB_bit_count(4), 3u);
    EXPECT_EQ(MDB_bit_count(0), 1u);

    // A full turn is 2^32 units, so 0x40000000 is 90 degrees. Results are scaled by 2^31, and 1.0
    // comes out as about 0x7FFFFFFF because 2^31 does not fit in a signed 32-bit number.
    EXPECT_NEAR(MDB_sin(0x40000000), 0x7FFFFFFF, 1);
    EXPECT_NEAR(MDB_cos(static_cast<std::int32_t>(0x80000000u)), -0x7FFFFFFF, 1);
    EXPECT_NEAR(MDB_sin(0x15555555) / 2147483648.0, 0.5, 1e-6) << "30 degrees";
    EXPECT_NEAR(MDB_cos(0x15555555) / 2147483648.0, 0.8660254, 1e-6);

    // Halves round toward positive infinity, not away from zero: 7.5 gives 8 and -7.5 gives -7.
    EXPECT_EQ(MDB_muldiv_round(3, 5, 2), 8);
    EXPECT_EQ(MDB_muldiv_round(-3, 5, 2), -7);

    // The angle is measured from the axis of the first argument toward that of the second, so (0,
    // -5) is minus a quarter turn and (2, 1) is the arctangent of 1/2.
    EXPECT_EQ(MDB_atan2(1, 1), 0x20000000);
    EXPECT_EQ(MDB_atan2(-1, 0), static_cast<std::int32_t>(0x80000001u));
    EXPECT_EQ(MDB_atan2(0, -5), static_cast<std::int32_t>(0xC0000000u));
    EXPECT_NEAR(MDB_atan2(2, 1), 0x12E4051D, 4096) << "atan(1/2)";
    EXPECT_NEAR(MDB_atan2(1000, 577) / 4294967296.0 * 360, 29.9845, 0.01);
    // A quotient of 1.0 is held at the largest value, while -1.0 fits exactly.
    EXPECT_EQ(MDB_div_q31(5, 5), 0x7FFFFFFF);
    EXPECT_EQ(MDB_div_q31(-5, 5), static_cast<std::int32_t>(0x80000000u));
    // Roots round to the nearest whole number: 2.83 gives 3 and 2.45 gives 2.
    EXPECT_EQ(MDB_isqrt64(8), 3u);
    EXPECT_EQ(MDB_isqrt64(6), 2u);
    EXPECT_EQ(MDB_isqrt64(0xFFFFFFFE00000001ull), 0xFFFFFFFFu);
    // Roots that round up to 2^32 keep the largest root there is rather than wrapping to 0.
    EXPECT_EQ(MDB_isqrt64(0xFFFFFFFF00000001ull), 0xFFFFFFFFu);
    EXPECT_EQ(MDB_isqrt64(0xFFFFFFFFFFFFFFFFull), 0xFFFFFFFFu);
    EXPECT_EQ(MDB_cathetus(5, 3), 4u);

    // An array, since the text is changed in place.
    char text[] = "O'Neil (St. #5)";
    MDB_remove_separators(text);
    EXPECT_STREQ(text, "ONeilSt5");
    EXPECT_FLOAT_EQ(MDB_pow_int(2, -3), 0.125f);
    // The last two values have the top bit set; they are in order only when compared as unsigned.
    const std::uint32_t sorted[] = {1, 5, 0x80000000u, 0xFFFFFFF0u};
    EXPECT_TRUE(MDB_contains_sorted(0x80000000u, sorted, 4));
    EXPECT_FALSE(MDB_contains_sorted(6, sorted, 4));
}

// Half a turn is 2^31, so `d` must be at least -180 and less than 180; 180 itself would overflow.
constexpr std::int32_t Degrees(double d)
{
    return static_cast<std::int32_t>(d / 180.0 * 2147483648.0);
}

TEST(Arith, RectanglesMayCrossTheMeridian)
{
    // The corners are given as north, east, south, west. West 170 is greater than east -170, which
    // marks a rectangle that runs 20 degrees across the meridian instead of 340 the other way.
    const MDB_rect_type across{Degrees(10), Degrees(-170), Degrees(-10), Degrees(170)};
    std::uint8_t inside = 0;
    scposn_type p{0, Degrees(179)};
    MDB_point_in_rect(&across, &p, &inside);
    EXPECT_TRUE(inside);
    p.lon = 0;
    MDB_point_in_rect(&across, &p, &inside);
    EXPECT_FALSE(inside);

    const MDB_rect_type eastOfIt{Degrees(5), Degrees(-175), Degrees(-5), Degrees(-179)};
    MDB_rect_contains(&across, &eastOfIt, &inside);
    EXPECT_TRUE(inside);
    // Its west edge lies inside, but its east edge, -160, goes beyond -170; both edges must lie
    // within.
    const MDB_rect_type outside{Degrees(5), Degrees(-160), Degrees(-5), Degrees(-179)};
    MDB_rect_contains(&across, &outside, &inside);
    EXPECT_FALSE(inside);
}

TEST(Arith, FindsTheNearestPointOfASegment)
{
    const scposn_type a{0, 0}, b{0, 1000}, p{300, 400};
    scposn_type q;
    // The foot of the perpendicular is at longitude 400, and the latitude difference of 300 is the
    // distance.
    EXPECT_EQ(MDB_nearest_on_segment(&a, &b, &p, &q, 0x7FFFFFFF), 300u);
    EXPECT_EQ(q.lat, 0);
    EXPECT_NEAR(q.lon, 400, 1);
    // The projection falls past the end of the segment, so the nearest point is held at `b`.
    const scposn_type beyond{-50, 2000};
    MDB_nearest_on_segment(&a, &b, &beyond, &q, 0x7FFFFFFF);
    EXPECT_EQ(q.lon, 1000);
}

} // namespace
