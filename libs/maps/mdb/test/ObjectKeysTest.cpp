/*
 * Builds found objects of many kinds, turns each into a compact object key and compares the key's
 * fields with expected values. Objects come either from the MDB_found_ helpers or, for the kinds
 * with special layouts, from raw writes at byte offsets. The kind given to MDB_make_object_key
 * decides which parts of the object are packed and where they land in the flags, bytes and values.
 */
#include "mdb/ObjectKeys.h"
#include "mdb/Geometry.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(ObjectKeys, PointsKeepTheirMapAndIndex)
{
    const auto object = MDB_found_indexed_object(0x01020304, 77);
    // These kinds share one layout: the index goes whole into the flags and the position values
    // stay 0.
    for (const std::uint8_t kind : {5, 8, 18, 20, 32}) {
        MDB_object_key_type key;
        ASSERT_EQ(MDB_make_object_key(kind, &key, &object), MDB_ok);
        EXPECT_EQ(key.identifier, 0x01020304u);
        EXPECT_EQ(key.flags, 77u);
        EXPECT_EQ(key.kind, kind);
        EXPECT_EQ(key.values[0], 0);
    }
}

TEST(ObjectKeys, PlacedObjectsKeepTheirPositionWithoutItsLowByte)
{
    // The latitude splits into 0x12 and 0x3456, and its low byte 0x78 is lost. The negative
    // longitude is packed as its unsigned pattern 0xFEDCBA99, giving 0xFE and 0xDCBA.
    const scposn_type position{0x12345678, -0x1234567};
    const auto object = MDB_found_placed_object(9, position, 41, 3);
    MDB_object_key_type area;
    ASSERT_EQ(MDB_make_object_key(3, &area, &object), MDB_ok);
    EXPECT_EQ(area.flags, 41u);
    EXPECT_EQ(area.bytes[0], 0x12);
    EXPECT_EQ(area.values[0], 0x3456);
    const auto lon = static_cast<std::uint32_t>(-0x1234567);
    EXPECT_EQ(area.bytes[1], lon >> 24);
    EXPECT_EQ(area.values[1], (lon >> 8) & 0xFFFF);

    // A key of another spot differs; an intersection is kind 15 also when asked as 30, with the level.
    const auto elsewhere = MDB_found_placed_object(9, {0x12345778, -0x1234567}, 41);
    MDB_object_key_type other;
    MDB_make_object_key(3, &other, &elsewhere);
    EXPECT_NE(area, other);
    auto crossing = object;
    crossing.levelBits = 5;
    MDB_object_key_type intersection;
    ASSERT_EQ(MDB_make_object_key(30, &intersection, &crossing), MDB_ok);
    EXPECT_EQ(intersection.kind, 15);
    // The level 5 fills the upper nibble and the 3 given when the object was made the lower one.
    // On a special map the level is left out, which leaves 0x03.
    EXPECT_EQ(intersection.bytes[2], 0x53);
    crossing.specialMap = true;
    MDB_make_object_key(15, &intersection, &crossing);
    EXPECT_EQ(intersection.bytes[2], 0x03);
}

TEST(ObjectKeys, AddressesPackSideFormatAndNumber)
{
    const auto object = MDB_found_address(4, 0x00ABCDEF, 1, 0x10000123, 2, 0x0506);
    MDB_object_key_type key;
    ASSERT_EQ(MDB_make_object_key(1, &key, &object), MDB_ok);
    EXPECT_EQ(key.flags, 0x00ABCDEFu);
    // The kind byte shares its bits: the asked kind 1 lies in the low five and the format 2 above
    // them, 0x41 in all. The 16-bit value 0x0506 is stored low byte first, and the number is split
    // into 0x0123 and 0x1000.
    EXPECT_EQ(key.kind, 1 | 2 << 5);
    EXPECT_EQ(key.bytes[1], 0x06);
    EXPECT_EQ(key.bytes[2], 0x05);
    EXPECT_EQ(key.values[0] | key.values[1] << 16, 0x10000123);
}

TEST(ObjectKeys, AnUnknownKindGivesAnEmptyKey)
{
    const auto object = MDB_found_indexed_object(4, 5);
    MDB_object_key_type key;
    // A stale kind is set first, so that the zero expected below shows that a refused call still
    // overwrites the key.
    key.kind = 9;
    EXPECT_EQ(MDB_make_object_key(2, &key, &object), 1u);
    EXPECT_EQ(key.identifier, 0u);
    EXPECT_EQ(key.flags, 0xFFFFFFFFu);
    EXPECT_EQ(key.kind, 0);
}

TEST(ObjectKeys, FlagsAndFieldsOfTheOtherKinds)
{
    // One raw write into a found object, so that a case sets just the fields its kind reads.
    struct Field_t {
        std::size_t at;
        int size; ///< 1, 2 or 4 bytes
        std::uint32_t value;
    };
    // For kind 31 the coordinate 0x123456FF rounds up to 0x123457, stored as 0x12 and 0x3457,
    // while 0x7F in the kind 33 case rounds down to 0. For kind 45 a byte 2 takes the low nibble
    // of 0xE5 above it and gives 0x52; a byte 3 stays as it is. Kind 44 keeps the upper half of
    // 0xABCD1234 and takes 0x5678 as the lower one.
    const struct {
        const char* what;
        std::uint8_t kind;
        std::vector<Field_t> fields;
        MDB_object_key_type key;
    } cases[] = {
        {"a numbered object", 12, {{4, 4, 0x1234}}, {7, 0x1234, 12, {}, {}}},
        {"a numbered object of the other kind", 14, {{4, 4, 0x1234}}, {7, 0x1234, 14, {}, {}}},
        // Bit 22 for the number, 23 and 25 for the options set, 28-31 the class, 27 and 30 for the first form;
        // the coordinate rounded to 24 bits.
        {"the first form with a number",
         31,
         {{4, 4, 0xFFC12345}, {8, 2, 3}, {12, 1, 1}, {14, 1, 9}, {16, 1, 5}, {20, 4, 0x123456FF}},
         {7, 0x5AC12345, 31, {0x12, 0, 0}, {0x3457, 0}}},
        // No bit 22 for kind 33; 29 and 31 for the second form.
        {"the second form",
         33,
         {{4, 4, 0xFFC12345}, {8, 2, 3}, {12, 1, 1}, {14, 1, 9}, {16, 1, 5}, {17, 1, 1}, {20, 4, 0x7F}},
         {7, 0xF2812345, 33, {0, 0, 0}, {0, 0}}},
        {"bytes 12 to 14 in the high flag bits",
         43,
         {{4, 4, 0xFFFFFFFF},
          {8, 2, 0x1122},
          {10, 1, 0x55},
          {12, 1, 0x3F},
          {13, 1, 0x0A},
          {14, 1, 3},
          {16, 2, 0x3344},
          {18, 1, 0x66}},
         {7, 0x57FFFFFF, 43, {0x55, 0x66, 0}, {0x1122, 0x3344}}},
        {"a low half of its own",
         44,
         {{4, 4, 0xABCD1234}, {10, 2, 0x5678}, {16, 4, 0x01020304}, {20, 1, 0x77}, {24, 4, 0xAB1200}, {28, 4, 0x3400}},
         {7, 0xABCD5678, 44, {0x77, 0x12, 0x34}, {0x0304, 0x0102}}},
        {"byte 2 with a nibble",
         45,
         {{4, 4, 0x99}, {8, 1, 2}, {12, 4, 0xCAFEBABE}, {16, 1, 0xE5}},
         {7, 0x99, 45, {0x52, 0, 0}, {0xBABE, 0xCAFE}}},
        {"byte 3 alone", 45, {{4, 4, 0x99}, {8, 1, 3}, {16, 1, 0xE5}}, {7, 0x99, 45, {3, 0, 0}, {0, 0}}},
    };
    for (const auto& c : cases) {
        MDB_found_object_type object;
        // The long at offset 0 becomes the key's identifier, which is why every expected key
        // starts with 7.
        object.SetLong(0, 7);
        for (const auto& f : c.fields) {
            if (f.size == 1)
                object.SetByte(f.at, static_cast<std::uint8_t>(f.value));
            else if (f.size == 2)
                object.SetWord(f.at, static_cast<std::uint16_t>(f.value));
            else
                object.SetLong(f.at, f.value);
        }
        MDB_object_key_type key;
        ASSERT_EQ(MDB_make_object_key(c.kind, &key, &object), MDB_ok) << c.what;
        // The flags are compared on their own first, so that a wrong bit is reported by itself and
        // not just as an unequal key.
        EXPECT_EQ(key.flags, c.key.flags) << c.what;
        EXPECT_EQ(key, c.key) << c.what;
    }
}

} // namespace
