/*
 * Checks how found objects are packed into object keys, kind by kind. Each test builds an object
 * with one of the MDB_found functions, makes a key and compares its fields, whose meaning changes
 * with the kind.
 */
#include "mdb/ObjectKeys.h"
#include "mdb/Geometry.h"

#include <gtest/gtest.h>

namespace {

TEST(ObjectKeys, PointsKeepTheirMapAndIndex)
{
    const auto object = MDB_found_indexed_object(0x01020304, 77);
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
    const scposn_type position{0x12345678, -0x1234567};
    const auto object = MDB_found_placed_object(9, position, 41, 3);
    MDB_object_key_type area;
    ASSERT_EQ(MDB_make_object_key(3, &area, &object), MDB_ok);
    EXPECT_EQ(area.flags, 41u);
    // The latitude 0x12345678 is split into 0x12 and 0x3456, and 0x78 is dropped. The longitude is
    // 0xFEDCBA99 as unsigned, which gives 0xFE and 0xDCBA.
    EXPECT_EQ(area.bytes[0], 0x12);
    EXPECT_EQ(area.values[0], 0x3456);
    const auto lon = static_cast<std::uint32_t>(-0x1234567);
    EXPECT_EQ(area.bytes[1], lon >> 24);
    EXPECT_EQ(area.values[1], (lon >> 8) & 0xFFFF);

    // A key of another spot differs; an intersection is kind 15 also when asked as 30, with the level.
    const auto elsewhere = MDB_found_placed_object(9, {0x12345778, -0x1234567}, 41);
    MDB_object_key_type other;
    MDB_make_object_key(3, &other, &elsewhere);
    // The latitudes differ by 0x100, the smallest step that a key still tells apart.
    EXPECT_NE(area, other);
    auto crossing = object;
    crossing.levelBits = 5;
    MDB_object_key_type intersection;
    ASSERT_EQ(MDB_make_object_key(30, &intersection, &crossing), MDB_ok);
    EXPECT_EQ(intersection.kind, 15);
    // The level 5 takes the upper four bits, above the object's 3; on a special map they are 0.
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
    // The kind keeps the low five bits and the 2 sits above them, which makes 65.
    EXPECT_EQ(key.kind, 1 | 2 << 5);
    EXPECT_EQ(key.bytes[1], 0x06);
    EXPECT_EQ(key.bytes[2], 0x05);
    EXPECT_EQ(key.values[0] | key.values[1] << 16, 0x10000123);
}

TEST(ObjectKeys, AnUnknownKindGivesAnEmptyKey)
{
    const auto object = MDB_found_indexed_object(4, 5);
    MDB_object_key_type key;
    // Set beforehand to show that a refused kind clears the key instead of leaving the old one.
    key.kind = 9;
    EXPECT_EQ(MDB_make_object_key(2, &key, &object), 1u);
    EXPECT_EQ(key.identifier, 0u);
    EXPECT_EQ(key.flags, 0xFFFFFFFFu);
    EXPECT_EQ(key.kind, 0);
}

} // namespace
