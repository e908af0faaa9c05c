/*
 * Pins the arithmetic of the filter: how many cells a bit count gives, how text is hashed, which
 * cells a name and its key mark, and how the cells are written out. The expected values are
 * literal cell numbers, so a change of the hash, the word splitting or the packing of two cells
 * into a byte shows here.
 */
#include "mic/mdr/BloomFilter.h"
#include "mic/mdr/Exception.h"

#include "glo/bin/stringstream.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace mdr {
namespace {

/// The cells that are not 0, with their values.
std::vector<std::pair<std::uint32_t, std::uint8_t>> SetCells(const bloom_filter_t& filter)
{
    std::vector<std::pair<std::uint32_t, std::uint8_t>> cells;
    // Goes through the cells in rising order, so an expected list has to be sorted by cell number.
    for (std::uint32_t i = 0; i <= filter.mask(); ++i) {
        if (filter.cell(i) != 0)
            cells.emplace_back(i, filter.cell(i));
    }
    return cells;
}

TEST(BloomFilter, SizesItsCellsByTheBits)
{
    // Two cells share a byte: 17 bits give 131072 cells in 65536 bytes. A bit count of 0 stands
    // for 23.
    EXPECT_EQ(bloom_filter_t{17}.byte_count(), 65536u);
    EXPECT_EQ(bloom_filter_t{0}.mask(), 0x7FFFFFu);
    EXPECT_EQ(bloom_filter_t{0}.byte_count(), 4194304u);
    EXPECT_EQ(bloom_filter_t{1}.byte_count(), 1u);
    try {
        const bloom_filter_t tooLarge{33};
        ADD_FAILURE();
    } catch (const Exception_t& failure) {
        EXPECT_STREQ(failure.what(), "Bloom filter bit size is too large");
    }
}

TEST(BloomFilter, HashesUnsignedBytesAndWrapsAt32Bits)
{
    // Unmasked, the hash of "abc" is 193485963; its low 17 bits are 23691, its low 23 bits 547979.
    EXPECT_EQ(bloom_filter_t{17}.hash("abc"), 23691u);
    EXPECT_EQ(bloom_filter_t{23}.hash("abc"), 547979u);
    // A byte above 0x7F counts as itself, not as a negative character.
    EXPECT_EQ(bloom_filter_t{32}.hash("\xE9"), (5381u * 33 + 0xE9));
    EXPECT_EQ(bloom_filter_t{32}.hash(std::string(20, 'z')), [] {
        std::uint32_t h = 5381;
        for (int i = 0; i < 20; ++i)
            h = h * 33 + 'z';
        return h;
    }());
}

TEST(BloomFilter, MarksTheStartsAndTheWholeOfANameAndItsKey)
{
    bloom_filter_t filter{17};
    filter.add("SAINT-DENIS", "");
    // SAINT hashes to 120708 and DENIS to 44568; their XOR, 96668, marks the whole name. 55287 is
    // the hash of SAINTDENIS, the letters without the hyphen.
    EXPECT_EQ(SetCells(filter),
              (std::vector<std::pair<std::uint32_t, std::uint8_t>>{{55287, 3}, {96668, 3}, {120708, 1}}));
    EXPECT_EQ(filter.hash("SAINT"), 120708u);

    bloom_filter_t keyed{17};
    keyed.add("ROME", "IT");
    const std::uint32_t whole = keyed.hash("ROME");
    EXPECT_EQ(keyed.cell(whole), 3);
    EXPECT_EQ(keyed.cell(whole ^ keyed.hash("IT")) & bloom_filter_t::KeyBit, bloom_filter_t::KeyBit);
    EXPECT_EQ(SetCells(keyed).size(), 2u);
}

TEST(BloomFilter, TreatsDelimitersAtTheEdgesAsNothing)
{
    bloom_filter_t trailing{17};
    trailing.add("ROME ", "");
    EXPECT_EQ(SetCells(trailing), (std::vector<std::pair<std::uint32_t, std::uint8_t>>{{trailing.hash("ROME"), 3}}));

    bloom_filter_t only{17};
    only.add(", -'/.&\\\"", "");
    EXPECT_EQ(SetCells(only), (std::vector<std::pair<std::uint32_t, std::uint8_t>>{{0, 3}}));

    // The word order does not change the cell of the whole name, and a higher level wins.
    bloom_filter_t both{17};
    both.add("NEW YORK", "");
    both.add("YORK NEW", "K");
    EXPECT_EQ(both.cell(both.hash("NEW") ^ both.hash("YORK")), 3);
    EXPECT_EQ(both.cell(both.hash("NEW")), 1);
    EXPECT_EQ(both.cell(both.hash("YORK")), 1);
}

TEST(BloomFilter, WritesItsCellsInOrder)
{
    bloom_filter_t filter{3};
    filter.add("abc", "");
    bin::stringstream stream;
    EXPECT_EQ(filter.write(stream), 4u);
    const std::uint32_t cell = filter.hash("abc");
    glo::Bytes_t expected(4, 0);
    // Under 3 bits "abc" falls on cell 3, the low half of byte 1; an even cell takes the high
    // half.
    expected[cell / 2] = cell % 2 == 0 ? 0x30 : 0x03;
    EXPECT_EQ(stream.GetBytes(), expected);
}

} // namespace
} // namespace mdr
